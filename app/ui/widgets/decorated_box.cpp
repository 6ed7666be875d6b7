#include "widgets/decorated_box.h"

#include "toolkit/uncaught_errors.h"
#include "widgets/paint_util.h"
#include "theme/picture_cache.h"

#include <QPainter>
#include <cmath>

DecoratedBox::DecoratedBox(const BoxDecoration& decoration, const QMarginsF& padding, QWidget* parent)
    : QWidget(parent),
      m_decoration(decoration),
      m_padding(padding)
{
    setPadding(padding);
}

QMarginsF DecoratedBox::shadowRoom() const
{
    return m_decoration.shadow ? m_decoration.shadow->extent() : QMarginsF();
}

void DecoratedBox::setPadding(const QMarginsF& padding)
{
    m_padding = padding;
    const QMarginsF all = shadowRoom() + padding;
    setContentsMargins(int(std::ceil(all.left())), int(std::ceil(all.top())), int(std::ceil(all.right())),
                       int(std::ceil(all.bottom())));
}

QRectF DecoratedBox::boxRect() const
{
    const QMarginsF room = shadowRoom();
    return QRectF(rect()).marginsRemoved(
        QMarginsF(std::ceil(room.left()), std::ceil(room.top()), std::ceil(room.right()), std::ceil(room.bottom())));
}

namespace {

// Along one side of the box: the line of the picture, from the widget's edge, that every
// line between the box's two ends repeats, and the picture's length with the ends alone.
struct RepeatedLine
{
    int line = -1;
    qreal pictureLength;
};

// `before` and `after`: the room beside the box on this side, for the shadow.
RepeatedLine repeatedLine(qreal boxLength, qreal before, qreal after, qreal radius,
                          const std::optional<BoxShadow>& shadow, qreal shadowOffset)
{
    const int corner = int(std::ceil(radius));
    // The shadow repeats only its middle line; the face, any line past its corners. At a
    // fractional pixel ratio a device pixel of the repeated line takes in its neighbours,
    // so the shadow's ends keep one line more.
    const int end = shadow ? shadowEndLength(radius, *shadow) + 1 : corner + 1;
    const int ends = 2 * end + 1;
    const qreal line = (shadow ? shadowOffset : 0) + end;
    const bool whole = std::abs(line - std::round(line)) < 1e-6;
    if (boxLength <= ends || !whole || line < corner + 1 || line > ends - corner - 2)
        return {-1, before + boxLength + after};
    return {int(std::lround(before + line)), before + ends + after};
}

}  // namespace

void DecoratedBox::paintEvent(QPaintEvent*)
{
    runGuarded("DecoratedBox::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const BoxDecoration& d = m_decoration;
        const QRectF box = boxRect();
        const QMarginsF room(box.left(), box.top(), width() - box.right(), height() - box.bottom());
        const qreal radius = qMin(d.radius, qMin(box.width(), box.height()) / 2);
        const QPointF offset = d.shadow ? d.shadow->offset : QPointF();
        const RepeatedLine across = repeatedLine(box.width(), room.left(), room.right(), radius, d.shadow, offset.x());
        const RepeatedLine down = repeatedLine(box.height(), room.top(), room.bottom(), radius, d.shadow, offset.y());
        const QSizeF picture(across.pictureLength, down.pictureLength);

        QString look = QStringLiteral("decoratedBox/%1,%2,%3,%4/%5/%6/%7")
                           .arg(room.left())
                           .arg(room.top())
                           .arg(picture.width())
                           .arg(picture.height())
                           .arg(d.fill.rgba())
                           .arg(d.border.isValid() ? d.border.rgba() : 0u)
                           .arg(d.borderWidth);
        look += QStringLiteral("/%1").arg(d.radius);
        if (d.shadow)
            look += QStringLiteral("/%1,%2,%3,%4")
                        .arg(d.shadow->color.rgba())
                        .arg(d.shadow->offset.x())
                        .arg(d.shadow->offset.y())
                        .arg(d.shadow->blurRadius);
        // Cards repaint the same face on every frame: drawn once, then copied. Past its
        // corners and its shadow's reach every line of a box is the same, so only the
        // ends are kept and the line between them is stretched.
        paintStretched(painter, rect(), picture, QPoint(across.line, down.line), look,
                       [&](QPainter& painter, const QRectF& area) {
                           const QRectF face = area.marginsRemoved(room);
                           if (d.shadow)
                               paintBoxShadow(painter, face, d.radius, *d.shadow);
                           if (d.border.isValid() && d.borderWidth > 0) {
                               painter.setPen(QPen(d.border, d.borderWidth));
                               painter.setBrush(d.fill);
                               painter.drawPath(roundedBox(insideStroke(face, d.borderWidth),
                                                           qMax(0.0, d.radius - d.borderWidth / 2)));
                           } else {
                               painter.fillPath(roundedBox(face, d.radius), d.fill);
                           }
                       });
    });
}
