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

}  // namespace

void paintCached(QPainter& painter, const QRectF& box, const QString& look,
                 const std::function<void(QPainter& painter, const QRectF& box)>& draw)
{
    if (box.isEmpty())
        return;
    const QTransform& transform = painter.worldTransform();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QPointF origin = transform.map(box.topLeft()) * ratio;
    const QSizeF pixels = box.size() * ratio;
    if (transform.type() > QTransform::TxTranslate || !isWhole(origin.x()) || !isWhole(origin.y()) ||
        !isWhole(pixels.width()) || !isWhole(pixels.height())) {
        painter.save();
        painter.translate(box.topLeft());
        draw(painter, QRectF(QPointF(0, 0), box.size()));
        painter.restore();
        return;
    }
    const QSize size(int(std::lround(pixels.width())), int(std::lround(pixels.height())));
    const QString key = QStringLiteral("%1x%2@%3/").arg(size.width()).arg(size.height()).arg(ratio) + look;
    QImage* image = pictures().object(key);
    if (!image) {
        auto made = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
        made->setDevicePixelRatio(ratio);
        made->fill(Qt::transparent);
        {
            QPainter picture(made.get());
            picture.setRenderHints(painter.renderHints());
            draw(picture, QRectF(QPointF(0, 0), box.size()));
        }
        const qsizetype costKiB = qMax<qsizetype>(1, made->sizeInBytes() / 1024);
        // A picture larger than the whole budget is drawn once and not kept.
        if (costKiB > pictures().maxCost()) {
            painter.drawImage(box.topLeft(), *made);
            return;
        }
        image = made.get();
        pictures().insert(key, made.release(), costKiB);
    }
    painter.drawImage(box.topLeft(), *image);
}
