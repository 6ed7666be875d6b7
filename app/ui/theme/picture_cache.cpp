#include "theme/picture_cache.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

// In kibibytes: a wide window's cards and tiles several times over.
constexpr qsizetype budgetKiB = 48 * 1024;

QCache<QString, QImage>& pictures()
{
    static QCache<QString, QImage> cache(budgetKiB);
    return cache;
}

bool isWhole(qreal value) { return std::abs(value - std::round(value)) < 1e-6; }

qreal ratioOf(const QPainter& painter) { return painter.device() ? painter.device()->devicePixelRatio() : 1.0; }

}  // namespace

bool liesOnWholePixels(const QPainter& painter, const QRectF& box)
{
    const QTransform& transform = painter.worldTransform();
    const qreal ratio = ratioOf(painter);
    const QPointF origin = transform.map(box.topLeft()) * ratio;
    const QSizeF pixels = box.size() * ratio;
    return transform.type() <= QTransform::TxTranslate && isWhole(origin.x()) && isWhole(origin.y()) &&
           isWhole(pixels.width()) && isWhole(pixels.height());
}

void paintCached(QPainter& painter, const QRectF& box, const QString& look,
                 const std::function<void(QPainter& painter, const QRectF& box)>& draw)
{
    if (box.isEmpty())
        return;
    const qreal ratio = ratioOf(painter);
    const QSizeF pixels = box.size() * ratio;
    if (!liesOnWholePixels(painter, box)) {
        painter.save();
        painter.translate(box.topLeft());
        draw(painter, QRectF(QPointF(0, 0), box.size()));
        painter.restore();
        return;
    }
    const QSize size(int(std::lround(pixels.width())), int(std::lround(pixels.height())));
    const QImage image = keptImage(size, ratio, look, [&](QImage& made) {
        QPainter picture(&made);
        picture.setRenderHints(painter.renderHints());
        draw(picture, QRectF(QPointF(0, 0), box.size()));
    });
    painter.drawImage(box.topLeft(), image);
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
