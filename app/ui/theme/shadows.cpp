#include "theme/shadows.h"

#include "theme/picture_cache.h"

#include <QHash>
#include <QList>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>
#include <vector>

namespace {

// One pass of a box blur over the alpha channel, along rows or columns.
void boxBlur(QImage& image, int radius, bool horizontal)
{
    if (radius < 1)
        return;
    const int width = image.width();
    const int height = image.height();
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    std::vector<int> source(static_cast<size_t>(length));
    for (int line = 0; line < lines; ++line) {
        auto pixel = [&](int i) -> QRgb& {
            const int x = horizontal ? i : line;
            const int y = horizontal ? line : i;
            return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        };
        for (int i = 0; i < length; ++i)
            source[size_t(i)] = qAlpha(pixel(i));
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? source[size_t(i)] : 0;
        const int window = 2 * radius + 1;
        for (int i = 0; i < length; ++i) {
            pixel(i) = qRgba(0, 0, 0, sum / window);
            const int leaving = i - radius;
            const int entering = i + radius + 1;
            sum -= (leaving >= 0) ? source[size_t(leaving)] : 0;
            sum += (entering < length) ? source[size_t(entering)] : 0;
        }
    }
}

// The radius of each of the three box blurs that come close to the Gaussian the
// designs assume.
int blurPassRadius(qreal blurRadius)
{
    const qreal sigma = blurRadius * 0.57735 + 0.5;
    return qMax(0, int(std::lround(sigma * 0.9)));
}

// The blurred alpha mask of a rounded box, with room for the blur on every side.
QImage shadowMask(const QSize& boxSize, qreal radius, qreal blurRadius, int pad)
{
    QImage mask(boxSize + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(pad, pad, boxSize.width(), boxSize.height()), radius, radius);
        painter.fillPath(path, Qt::black);
    }
    const int passRadius = blurPassRadius(blurRadius);
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(mask, passRadius, true);
        boxBlur(mask, passRadius, false);
    }
    return mask;
}

// Along one side of the box: past the corner and the blur's reach from it, every line
// across the shadow is the same. A longer side is drawn from an image only as long as
// both ends, with the one line between them stretched over the rest.
struct ShadowSide
{
    int imageLength;  // of the box in the image
    int stretchedLine;  // in the image, or -1 when the image is the whole side
};

ShadowSide shadowSide(int boxLength, int end, int pad)
{
    const int ends = 2 * end + 1;
    if (boxLength <= ends)
        return {boxLength, -1};
    return {ends, pad + end};
}

}  // namespace

BoxShadow BoxShadow::forElevation(qreal elevation, const QColor& color)
{
    return {color, QPointF(0, elevation * 0.5), elevation * 2};
}

QMarginsF BoxShadow::extent() const
{
    const qreal spread = std::ceil(blurRadius * 1.6);
    return QMarginsF(qMax(0.0, spread - offset.x()), qMax(0.0, spread - offset.y()), qMax(0.0, spread + offset.x()),
                     qMax(0.0, spread + offset.y()));
}

int shadowEndLength(qreal cornerRadius, const BoxShadow& shadow)
{
    return int(std::ceil(cornerRadius)) + 3 * blurPassRadius(shadow.blurRadius);
}

void paintBoxShadow(QPainter& painter, const QRectF& box, qreal cornerRadius, const BoxShadow& shadow)
{
    if (!shadow.isVisible() || box.isEmpty())
        return;
    const int pad = int(std::ceil(shadow.blurRadius * 1.6));
    const QSize boxSize = box.size().toSize();
    // As the box is drawn: a radius beyond half the shorter side makes round ends.
    const qreal radius = qMin(cornerRadius, qMin(boxSize.width(), boxSize.height()) / 2.0);
    const int end = shadowEndLength(radius, shadow);
    const ShadowSide across = shadowSide(boxSize.width(), end, pad);
    const ShadowSide down = shadowSide(boxSize.height(), end, pad);
    const QSize imageBox(across.imageLength, down.imageLength);
    const QString key = QStringLiteral("%1x%2/%3/%4/%5")
                            .arg(imageBox.width())
                            .arg(imageBox.height())
                            .arg(radius)
                            .arg(shadow.blurRadius)
                            .arg(shadow.color.rgba());
    // Blurring is the costly part; a screen repaints the same few shadows.
    static QHash<QString, QImage> shadows;
    auto found = shadows.constFind(key);
    if (found == shadows.constEnd()) {
        if (shadows.size() > 64)
            shadows.clear();
        QImage image = shadowMask(imageBox, radius, shadow.blurRadius, pad);
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), shadow.color);
        tint.end();
        // Premultiplied once here: the painter blends such an image directly, where it
        // would convert every pixel of any other format on every paint.
        found = shadows.insert(key, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // Every piece on whole pixels of the device, so that the pieces meet without a seam:
    // at 125 % a logical pixel is a pixel and a quarter, and pieces meeting inside a
    // device pixel would each cover part of it.
    const QTransform toDevice = painter.deviceTransform();
    const bool snaps = toDevice.type() <= QTransform::TxScale;
    const QTransform fromDevice = toDevice.inverted();
    const auto onDevicePixels
        = [&](const QPointF& point) { return snaps ? fromDevice.map(QPointF(toDevice.map(point).toPoint())) : point; };
    const QPointF origin = box.topLeft() + shadow.offset - QPointF(pad, pad);
    for (const StretchPiece& column :
         stretchPieces(across.imageLength + 2 * pad, boxSize.width() + 2 * pad, across.stretchedLine))
        for (const StretchPiece& row :
             stretchPieces(down.imageLength + 2 * pad, boxSize.height() + 2 * pad, down.stretchedLine)) {
            const QPointF start = origin + QPointF(column.to, row.to);
            const QRectF target(onDevicePixels(start),
                                onDevicePixels(start + QPointF(column.drawnLength, row.drawnLength)));
            painter.drawImage(target, *found, QRectF(column.from, row.from, column.length, row.length));
        }
}
