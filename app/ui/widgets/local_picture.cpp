/*
 * Decodes an image file, at a reduced size when a box is given, and paints an image scaled to
 * cover a rectangle.
 */
#include "widgets/local_picture.h"

#include <QImageReader>
#include <QPainter>

QImage readLocalPicture(const QString& path, QSize pixelBox)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && !pixelBox.isEmpty()) {
        const QSize covering = full.scaled(pixelBox, Qt::KeepAspectRatioByExpanding);
        // For a 200x200 box a 4000x3000 photo is decoded at 266x200, while a 100x80 one keeps its
        // size.
        if (covering.width() < full.width())
            reader.setScaledSize(covering);
    }
    return reader.read();
}

void drawCovering(QPainter& painter, const QRectF& box, const QImage& picture)
{
    if (picture.isNull())
        return;
    const QSizeF drawn = QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), picture);
}
