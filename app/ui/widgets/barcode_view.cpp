/*
 * Encodes a text with zint into a grid of dark and light modules and draws that grid as sharp
 * pixels. The view encodes once, when it is built, and afterwards works only from the stored
 * modules. On painting, imageAt() renders them into an image at the target's device resolution and
 * keeps it until the size or pixel ratio changes. The quiet zone enters both the minimum size and
 * the module size, so the two have to agree on it.
 */
#include "widgets/barcode_view.h"

#include "theme/app_colors.h"
#include "toolkit/uncaught_errors.h"

#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

struct SymbolDeleter
{
    // Owning the symbol through unique_ptr frees it on every return path of encodeBarcode(),
    // refusals included.
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

int symbologyOf(BarcodeKind kind)
{
    return kind == BarcodeKind::QrCode ? BARCODE_QRCODE : BARCODE_CODE128;
}

bool moduleSet(const zint_symbol& symbol, int row, int column)
{
    // Modules are packed eight to a byte, lowest bit first: column 10 is bit 2 of byte 1.
    return (symbol.encoded_data[row][column / 8] >> (column % 8)) & 1;
}

}  // namespace

std::optional<BarcodeModules> encodeBarcode(BarcodeKind kind, const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return std::nullopt;
    symbol->symbology = symbologyOf(kind);
    // UTF-8 in: zint turns it into Latin-1 where it can, for QR with an ECI where it
    // cannot, and refuses it for Code 128.
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    if (kind == BarcodeKind::QrCode)
        symbol->option_1 = 1;  // level L
    const QByteArray bytes = text.toUtf8();
    // The length is passed explicitly, so a null character within the text does not end it.
    const int result
        = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
    // Results below ZINT_ERROR are warnings that still leave a usable symbol; only real errors
    // count as a refusal.
    if (result >= ZINT_ERROR || symbol->rows <= 0 || symbol->width <= 0)
        return std::nullopt;
    BarcodeModules modules{.columns = symbol->width, .rows = symbol->rows};
    // Stored row after row, as isDark() reads it: with 21 columns, row 2, column 3 is at 2 * 21 +
    // 3 = 45.
    modules.dark.resize(std::size_t(modules.columns) * std::size_t(modules.rows));
    for (int row = 0; row < modules.rows; ++row)
        for (int column = 0; column < modules.columns; ++column)
            modules.dark[std::size_t(row) * std::size_t(modules.columns) + std::size_t(column)]
                = moduleSet(*symbol, row, column);
    return modules;
}

int quietZoneModules(BarcodeKind kind)
{
    return kind == BarcodeKind::QrCode ? 4 : 10;
}

BarcodeView::BarcodeView(BarcodeKind kind, const QString& text, const QSizeF& size, QWidget* parent)
    : QWidget(parent),
      m_kind(kind),
      m_text(text),
      m_size(size),
      m_modules(encodeBarcode(kind, text))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

int BarcodeView::modulePixels(BarcodeKind kind, const BarcodeModules& modules, const QSize& deviceSize)
{
    // The margin lies on both sides, hence twice. A QR code of 21 columns needs 21 + 8 = 29
    // modules; in 200 × 300 device pixels the shorter side gives 200 / 29 = 6 pixels each. The
    // division rounds down so that the whole symbol fits.
    const int quiet = 2 * quietZoneModules(kind);
    const int across
        = kind == BarcodeKind::QrCode ? std::min(deviceSize.width(), deviceSize.height()) : deviceSize.width();
    return std::max(1, across / (modules.columns + quiet));
}

QSize BarcodeView::sizeHint() const
{
    return minimumSizeHint().expandedTo(QSize(qRound(m_size.width()), qRound(m_size.height())));
}

// Room for the symbol and its quiet zone at one logical pixel a module at least.
QSize BarcodeView::minimumSizeHint() const
{
    // A refused text still takes up the requested area, so the layout around it stays the same.
    if (!m_modules)
        return QSize(qRound(m_size.width()), qRound(m_size.height()));
    const int span = m_modules->columns + 2 * quietZoneModules(m_kind);
    const int height = m_kind == BarcodeKind::QrCode ? span : qRound(m_size.height());
    return QSize(span, height).expandedTo(QSize(1, 1));
}

const QImage& BarcodeView::imageAt(qreal devicePixelRatio) const
{
    // Rounded down so that the image never exceeds the view: 150 logical pixels at a ratio of 1.25
    // are 187.5, and the image gets 187.
    const QSize deviceSize(int(std::floor(width() * devicePixelRatio)), int(std::floor(height() * devicePixelRatio)));
    if (!m_image.isNull() && m_image.size() == deviceSize && m_image.devicePixelRatio() == devicePixelRatio)
        return m_image;
    // A collapsed view would give an empty size and so a null image, which has no pixels to fill.
    m_image = QImage(deviceSize.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // With the ratio set, drawImage() maps each image pixel to one device pixel instead of scaling
    // it.
    m_image.setDevicePixelRatio(devicePixelRatio);
    m_image.fill(Qt::white);
    if (!m_modules)
        return m_image;
    const BarcodeModules& modules = *m_modules;
    const int module = modulePixels(m_kind, modules, deviceSize);
    const int symbolWidth = modules.columns * module;
    const bool square = m_kind == BarcodeKind::QrCode;
    const int symbolHeight = square ? modules.rows * module : deviceSize.height();
    // In 187 pixels, 21 modules of 6 take 126, leaving 30 on the left. A symbol wider than the
    // view starts at 0 and is cut off at the far edge.
    const int left = std::max(0, (deviceSize.width() - symbolWidth) / 2);
    const int top = std::max(0, (deviceSize.height() - symbolHeight) / 2);
    const int rowHeight = square ? module : symbolHeight;
    // Filled on the raw pixels: no transform or smoothing can blur an edge.
    const QRgb black = AppColors::shade.rgb();
    for (int row = 0; row < modules.rows; ++row) {
        for (int column = 0; column < modules.columns; ++column) {
            if (!modules.isDark(row, column))
                continue;
            const int x0 = left + column * module;
            const int y0 = top + row * rowHeight;
            // Both loops stop at the image's edge: modules are at least one pixel wide, so in a
            // tiny view the symbol can be larger than the image, and writing on would leave its
            // memory.
            for (int y = y0; y < std::min(y0 + rowHeight, m_image.height()); ++y) {
                // The cast relies on Format_RGB32, which stores one 32-bit QRgb per pixel.
                auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
                for (int x = x0; x < std::min(x0 + module, m_image.width()); ++x)
                    line[x] = black;
            }
        }
    }
    return m_image;
}

void BarcodeView::paintEvent(QPaintEvent* event)
{
    runGuarded("BarcodeView::paintEvent", [&] {
        Q_UNUSED(event);
        if (!m_modules)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // The ratio of the pixels painted into: when the view is rendered or grabbed
        // into an image, that image's, not the screen's.
        const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
        painter.drawImage(QPointF(0, 0), imageAt(target ? target->devicePixelRatioF() : devicePixelRatioF()));
    });
}
