#include "theme/shadows.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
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
    for (int line = 0; line < lines; ++line)
    {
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
        for (int i = 0; i < length; ++i)
        {
            pixel(i) = qRgba(0, 0, 0, sum / window);
            const int leaving = i - radius;
            const int entering = i + radius + 1;
            sum -= (leaving >= 0) ? source[size_t(leaving)] : 0;
            sum += (entering < length) ? source[size_t(entering)] : 0;
        }
    }
}

// The blurred alpha mask of a rounded box, with room for the blur on every side.
QImage shadowMask(const QSize& boxSize, qreal cornerRadius, qreal blurRadius, int pad)
{
    QImage mask(boxSize + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        // As the box is drawn: a radius beyond half the shorter side makes round ends.
        const qreal radius = qMin(cornerRadius, qMin(boxSize.width(), boxSize.height()) / 2.0);
        QPainterPath path;
        path.addRoundedRect(QRectF(pad, pad, boxSize.width(), boxSize.height()), radius, radius);
        painter.fillPath(path, Qt::black);
    }
    // Three box blurs come close to the Gaussian the designs assume.
    const qreal sigma = blurRadius * 0.57735 + 0.5;
    const int radius = qMax(0, int(std::lround(sigma * 0.9)));
    for (int pass = 0; pass < 3; ++pass)
    {
        boxBlur(mask, radius, true);
        boxBlur(mask, radius, false);
    }
    return mask;
}

} // namespace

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

void paintBoxShadow(QPainter& painter, const QRectF& box, qreal cornerRadius, const BoxShadow& shadow)
{
    if (!shadow.isVisible() || box.isEmpty())
        return;
    const int pad = int(std::ceil(shadow.blurRadius * 1.6));
    const QSize boxSize = box.size().toSize();
    const QString key = QStringLiteral("%1x%2/%3/%4/%5")
                            .arg(boxSize.width())
                            .arg(boxSize.height())
                            .arg(cornerRadius)
                            .arg(shadow.blurRadius)
                            .arg(shadow.color.rgba());
    // Blurring is the costly part; a screen repaints the same few shadows.
    static QHash<QString, QImage> shadows;
    auto found = shadows.constFind(key);
    if (found == shadows.constEnd())
    {
        if (shadows.size() > 64)
            shadows.clear();
        QImage image = shadowMask(boxSize, cornerRadius, shadow.blurRadius, pad);
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), shadow.color);
        tint.end();
        // Premultiplied once here: the painter blends such an image directly, where it
        // would convert every pixel of any other format on every paint.
        found = shadows.insert(key, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    painter.drawImage(box.topLeft() + shadow.offset - QPointF(pad, pad), *found);
}
