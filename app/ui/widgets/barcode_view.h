#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <vector>

// The symbols the application draws for scanners at a desk.
enum class BarcodeKind
{
    QrCode,  // error correction level L
    Code128,  // code sets as the encoder chooses them, not GS1
};

// A symbol as its grid of modules; a linear code has one row, each dark module a bar
// one module wide.
struct BarcodeModules
{
    int columns = 0;
    int rows = 0;
    std::vector<bool> dark{};

    bool isDark(int row, int column) const
    {
        return dark[std::size_t(row) * std::size_t(columns) + std::size_t(column)];
    }
};

// The symbol of text, exactly as given (UTF-8 to the encoder, no text of its own);
// none when the encoder refuses it, such as Code 128 for a character beyond Latin-1.
std::optional<BarcodeModules> encodeBarcode(BarcodeKind kind, const QString& text);

// The white margin scanners need around a symbol, in modules: 4 around a QR code, 10
// on either side of a Code 128 barcode.
int quietZoneModules(BarcodeKind kind);

// A symbol drawn for scanning: every module the same whole number of device pixels,
// as large as fits in the view with its quiet zone, centred, on white, with no
// smoothing. A QR code stays square; Code 128 bars fill the view's height. Without a
// symbol (a text the encoder refused) it draws nothing at all.
class BarcodeView : public QWidget
{
    Q_OBJECT

public:
    // size: the area in logical pixels, already scaled.
    BarcodeView(BarcodeKind kind, const QString& text, const QSizeF& size, QWidget* parent = nullptr);

    BarcodeKind kind() const { return m_kind; }
    QString text() const { return m_text; }
    bool hasSymbol() const { return m_modules.has_value(); }
    const std::optional<BarcodeModules>& modules() const { return m_modules; }

    // The device pixels one module takes in a view of that many device pixels (at
    // least 1).
    static int modulePixels(BarcodeKind kind, const BarcodeModules& modules, const QSize& deviceSize);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The view's pixels at a device pixel ratio, kept until the size or ratio changes.
    const QImage& imageAt(qreal devicePixelRatio) const;

    BarcodeKind m_kind;
    QString m_text;
    QSizeF m_size;
    std::optional<BarcodeModules> m_modules;
    mutable QImage m_image;
};
