#include "theme/picture_cache.h"

#include <QCache>
#include <QImage>
#include <QPaintDevice>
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

bool isWhole(qreal value) { return std::abs(value - std::round(value)) < 1e-6; }

// The kept picture of `size` logical pixels for `look`, drawn now if it is not kept yet;
// none when it would not fit the budget (then it is drawn directly where it goes).
const QImage* keptPicture(QPainter& painter, const QSize& pixels, qreal ratio, const QSizeF& size, const QString& look,
                          const std::function<void(QPainter& painter, const QRectF& box)>& draw)
{
    const QString key = QStringLiteral("%1x%2@%3/").arg(pixels.width()).arg(pixels.height()).arg(ratio) + look;
    if (const QImage* image = pictures().object(key))
        return image;
    const qsizetype costKiB = qMax<qsizetype>(1, qsizetype(pixels.width()) * pixels.height() * 4 / 1024);
    if (costKiB > pictures().maxCost())
        return nullptr;
    auto made = std::make_unique<QImage>(pixels, QImage::Format_ARGB32_Premultiplied);
    made->setDevicePixelRatio(ratio);
    made->fill(Qt::transparent);
    {
        QPainter picture(made.get());
        picture.setRenderHints(painter.renderHints());
        draw(picture, QRectF(QPointF(0, 0), size));
    }
    const QImage* image = made.get();
    pictures().insert(key, made.release(), costKiB);
    return image;
}

// Whether the box starts and ends on whole device pixels under a plain move, so that a
// kept picture copied there gives the same pixels as drawing it there.
std::optional<QSize> wholePixels(const QPainter& painter, const QRectF& box, qreal ratio)
{
    const QTransform& transform = painter.worldTransform();
    const QPointF origin = transform.map(box.topLeft()) * ratio;
    const QSizeF pixels = box.size() * ratio;
    if (transform.type() > QTransform::TxTranslate || !isWhole(origin.x()) || !isWhole(origin.y()) ||
        !isWhole(pixels.width()) || !isWhole(pixels.height()))
        return std::nullopt;
    return QSize(int(std::lround(pixels.width())), int(std::lround(pixels.height())));
}

void drawDirectly(QPainter& painter, const QRectF& box,
                  const std::function<void(QPainter& painter, const QRectF& box)>& draw)
{
    painter.save();
    painter.translate(box.topLeft());
    draw(painter, QRectF(QPointF(0, 0), box.size()));
    painter.restore();
}

// Along one side: the stretches of the picture (in its logical pixels) and where each
// goes, the line `stretched` (none when negative) filling what the side is longer.
struct Piece
{
    qreal from;
    qreal length;
    qreal to;
    qreal drawnLength;
};

QList<Piece> pieces(qreal pictureLength, qreal boxLength, int stretched)
{
    if (stretched < 0)
        return {{0, pictureLength, 0, pictureLength}};
    const qreal grown = boxLength - pictureLength + 1;
    const qreal rest = pictureLength - stretched - 1;
    return {{0, qreal(stretched), 0, qreal(stretched)}, {qreal(stretched), 1, qreal(stretched), grown},
            {qreal(stretched) + 1, rest, stretched + grown, rest}};
}

}  // namespace

void paintCached(QPainter& painter, const QRectF& box, const QString& look,
                 const std::function<void(QPainter& painter, const QRectF& box)>& draw)
{
    if (box.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const std::optional<QSize> pixels = wholePixels(painter, box, ratio);
    const QImage* image = pixels ? keptPicture(painter, *pixels, ratio, box.size(), look, draw) : nullptr;
    if (image)
        painter.drawImage(box.topLeft(), *image);
    else
        drawDirectly(painter, box, draw);
}

void paintStretched(QPainter& painter, const QRectF& box, const QSizeF& compact, const QPoint& stretched,
                    const QString& look, const std::function<void(QPainter& painter, const QRectF& box)>& draw)
{
    if (box.isEmpty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QRectF compactBox(box.topLeft(), compact);
    const std::optional<QSize> pixels = wholePixels(painter, compactBox, ratio);
    if (!pixels || !wholePixels(painter, box, ratio)) {
        drawDirectly(painter, box, draw);
        return;
    }
    const QImage* image = keptPicture(painter, *pixels, ratio, compact, look, draw);
    if (!image) {
        drawDirectly(painter, box, draw);
        return;
    }
    // Where both lines cross, the picture is one colour: an opaque one is filled, which
    // costs far less than stretching an image over the box's middle.
    const bool opaqueMiddle = stretched.x() >= 0 && stretched.y() >= 0 &&
                              qAlpha(image->pixel(int(stretched.x() * ratio), int(stretched.y() * ratio))) == 255;
    for (const Piece& column : pieces(compact.width(), box.width(), stretched.x()))
        for (const Piece& row : pieces(compact.height(), box.height(), stretched.y())) {
            const QRectF target(box.x() + column.to, box.y() + row.to, column.drawnLength, row.drawnLength);
            if (opaqueMiddle && column.from == stretched.x() && row.from == stretched.y())
                painter.fillRect(target, QColor::fromRgb(image->pixel(int(column.from * ratio), int(row.from * ratio))));
            else
                painter.drawImage(target, *image,
                                  QRectF(column.from * ratio, row.from * ratio, column.length * ratio, row.length * ratio));
        }
}
