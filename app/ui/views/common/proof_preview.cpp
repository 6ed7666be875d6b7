/*
 * Reads the picture once, in the constructor, and paints from that copy in memory. The file is not
 * opened again when painting, so a preview already on screen stays the same if the file goes away.
 * A new choice of picture needs a new widget.
 */
#include "views/common/proof_preview.h"

#include "theme/app_colors.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/local_picture.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The prepared proof is at most 2000 pixels wide; the preview never needs more than
// this, so a large picture is decoded small.
constexpr int previewWidth = 1000;

}  // namespace

ProofPreview::ProofPreview(const QString& path, qreal height, qreal radius, QWidget* parent)
    : QWidget(parent),
      m_path(path),
      m_picture(readLocalPicture(path, QSize(previewWidth, 1))),
      m_radius(radius)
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
        // This leaves only the lambda. The pale shape is already filled by now, so it is what
        // remains on screen without a picture.
        if (m_picture.isNull())
            return;
        // The clip is the same path as the fill, so the picture takes the same rounded corners.
        painter.setClipPath(shape);
        drawCovering(painter, box, m_picture);
    });
}
