#include "theme/picture_cache.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// In kibibytes: a wide window's cards and tiles several times over.
constexpr qsizetype budgetKiB = 48 * 1024;

QCache<QString, QImage>& pictures()
{
    static QCache<QString, QImage> cache(budgetKiB);
    return cache;
}

bool isWhole(qreal value)
{
    return std::abs(value - std::round(value)) < 1e-6;
}

// The box's size in device pixels where it starts and ends on whole ones under a plain
// move (see liesOnWholePixels); none elsewhere.
std::optional<QSize> wholePixels(const QPainter& painter, const QRectF& box, qreal ratio)
{
    if (!liesOnWholePixels(painter, box))
        return std::nullopt;
    const QSizeF pixels = box.size() * ratio;
    return QSize(int(std::lround(pixels.width())), int(std::lround(pixels.height())));
}

// The kept picture of `size` logical pixels for `look`, drawn with `draw` if it is not
// kept yet.
QImage keptPicture(QPainter& painter, const QSize& pixels, qreal ratio, const QSizeF& size, const QString& look,
                   const std::function<void(QPainter& painter, const QRectF& box)>& draw)
{
    return keptImage(pixels, ratio, look, [&](QImage& made) {
        QPainter picture(&made);
        picture.setRenderHints(painter.renderHints());
        draw(picture, QRectF(QPointF(0, 0), size));
    });
}

void drawDirectly(QPainter& painter, const QRectF& box,
                  const std::function<void(QPainter& painter, const QRectF& box)>& draw)
{
    painter.save();
    painter.translate(box.topLeft());
    draw(painter, QRectF(QPointF(0, 0), box.size()));
    painter.restore();
}

}  // namespace

qreal devicePixelRatioOf(const QPainter& painter)
{
    // What the engine paints on: a widget rendered into an image of another ratio paints
    // at the image's.
    if (const QPaintEngine* engine = painter.paintEngine(); engine && engine->paintDevice())
        return engine->paintDevice()->devicePixelRatio();
    return painter.device() ? painter.device()->devicePixelRatio() : 1.0;
}

QList<StretchPiece> stretchPieces(qreal pictureLength, qreal drawnLength, int stretched)
{
    if (stretched < 0)
        return {{0, pictureLength, 0, pictureLength}};
    const qreal line = stretched;
    const qreal grown = drawnLength - pictureLength + 1;
    const qreal rest = pictureLength - line - 1;
    return {{0, line, 0, line}, {line, 1, line, grown}, {line + 1, rest, line + grown, rest}};
}

bool liesOnWholePixels(const QPainter& painter, const QRectF& box)
{
    const QTransform& transform = painter.worldTransform();
    const qreal ratio = devicePixelRatioOf(painter);
    const QPointF origin = transform.map(box.topLeft()) * ratio;
    const QSizeF pixels = box.size() * ratio;
    return transform.type() <= QTransform::TxTranslate && isWhole(origin.x()) && isWhole(origin.y())
        && isWhole(pixels.width()) && isWhole(pixels.height());
}

void paintCached(QPainter& painter, const QRectF& box, const QString& look,
                 const std::function<void(QPainter& painter, const QRectF& box)>& draw)
{
    if (box.isEmpty())
        return;
    const qreal ratio = devicePixelRatioOf(painter);
    const std::optional<QSize> pixels = wholePixels(painter, box, ratio);
    if (!pixels) {
        drawDirectly(painter, box, draw);
        return;
    }
    painter.drawImage(box.topLeft(), keptPicture(painter, *pixels, ratio, box.size(), look, draw));
}

void paintStretched(QPainter& painter, const QRectF& box, const QSizeF& compact, const QPoint& stretched,
                    const QString& look, const std::function<void(QPainter& painter, const QRectF& box)>& draw)
{
    if (box.isEmpty())
        return;
    const qreal ratio = devicePixelRatioOf(painter);
    const QRectF compactBox(box.topLeft(), compact);
    const std::optional<QSize> pixels = wholePixels(painter, compactBox, ratio);
    if (!pixels || !wholePixels(painter, box, ratio)) {
        drawDirectly(painter, box, draw);
        return;
    }
    const QImage image = keptPicture(painter, *pixels, ratio, compact, look, draw);
    // Cut in device pixels: at 125 % a logical line is a pixel and a quarter, and pieces
    // cut between device pixels would each cover part of one, which shows as a seam.
    // The line stretched is the device pixel under the middle of the logical one.
    const QSize boxPixels = *wholePixels(painter, box, ratio);
    const auto devicePixel = [&](int logical) { return logical < 0 ? -1 : int(std::floor((logical + 0.5) * ratio)); };
    const QPoint line(devicePixel(stretched.x()), devicePixel(stretched.y()));
    // Where both lines cross, the picture is one colour: an opaque one is filled, which
    // costs far less than stretching an image over the box's middle.
    const bool opaqueMiddle = line.x() >= 0 && line.y() >= 0 && qAlpha(image.pixel(line)) == 255;
    for (const StretchPiece& column : stretchPieces(pixels->width(), boxPixels.width(), line.x()))
        for (const StretchPiece& row : stretchPieces(pixels->height(), boxPixels.height(), line.y())) {
            const QRectF target(box.x() + column.to / ratio, box.y() + row.to / ratio, column.drawnLength / ratio,
                                row.drawnLength / ratio);
            if (opaqueMiddle && column.from == line.x() && row.from == line.y())
                painter.fillRect(target, QColor::fromRgb(image.pixel(line)));
            else
                painter.drawImage(target, image, QRectF(column.from, row.from, column.length, row.length));
        }
}

QImage keptImage(const QSize& pixels, qreal ratio, const QString& look, const std::function<void(QImage& image)>& make)
{
    const QString key = QStringLiteral("%1x%2@%3/").arg(pixels.width()).arg(pixels.height()).arg(ratio) + look;
    if (const QImage* kept = pictures().object(key))
        return *kept;
    auto made = std::make_unique<QImage>(pixels, QImage::Format_ARGB32_Premultiplied);
    made->setDevicePixelRatio(ratio);
    made->fill(Qt::transparent);
    make(*made);
    const QImage image = *made;
    const qsizetype costKiB = qMax<qsizetype>(1, made->sizeInBytes() / 1024);
    // A picture larger than the whole budget is made once and not kept.
    if (costKiB <= pictures().maxCost())
        pictures().insert(key, made.release(), costKiB);
    return image;
}
