#include "views/common/proof_preview.h"

#include "theme/app_colors.h"
#include "toolkit/uncaught_errors.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The prepared proof is at most 2000 pixels wide; the preview never needs more than
// this, so a large picture is decoded small.
constexpr int previewWidth = 1000;

QImage readPreview(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && size.width() > previewWidth)
        reader.setScaledSize(QSize(previewWidth, std::max(1, size.height() * previewWidth / size.width())));
    return reader.read();
}

}  // namespace

ProofPreview::ProofPreview(const QString& path, qreal height, qreal radius, QWidget* parent)
    : QWidget(parent), m_path(path), m_picture(readPreview(path)), m_radius(radius)
{
    setObjectName(QStringLiteral("proofPreview"));
    setAccessibleName(QStringLiteral("Payment proof"));
    setFixedHeight(int(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProofPreview::paintEvent(QPaintEvent*)
{
    runGuarded("ProofPreview::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box(rect());
        QPainterPath shape;
        shape.addRoundedRect(box, m_radius, m_radius);
        painter.fillPath(shape, AppColors::sage);
        if (m_picture.isNull())
            return;
        painter.setClipPath(shape);
        // Cover: the picture fills the box, its middle kept.
        const QSizeF picture = m_picture.size();
        const qreal scale = std::max(box.width() / picture.width(), box.height() / picture.height());
        const QSizeF drawn = picture * scale;
        const QRectF target(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                            drawn.height());
        painter.drawImage(target, m_picture);
    });
}
