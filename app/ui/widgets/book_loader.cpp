/*
 * Shows a busy mark: an open book with up to three pages turning over it. A looping animation
 * supplies a progress from which BookPainter works out the whole picture anew for each frame, so
 * no state is carried between frames. turningPages() turns the progress into page shapes, and
 * paint() layers shadow, cover, resting pages, turning pages and spine in that order.
 */
#include "widgets/book_loader.h"

#include "l10n/app_localizations.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/shown_animation.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

namespace {

constexpr int loopMs = 1800;
// Fractions of the mark's height between which the pages lie; the spine ends at the lower one too.
constexpr qreal pageTop = 0.14;
constexpr qreal pageBottom = 0.87;

}  // namespace

BookPainter::BookPainter(qreal progress, const QColor& color, const QColor& pageColor)
    : m_progress(progress),
      m_color(color),
      m_pageColor(pageColor)
{ }

QList<BookPainter::Page> BookPainter::turningPages(qreal progress, const QSizeF& size)
{
    static const QEasingCurve easing(QEasingCurve::InOutCubic);
    const qreal reach = 0.45 * size.width();
    QList<Page> pages;
    for (int k = 0; k < 3; ++k) {
        // Each page turns during the first three quarters of its own cycle; the
        // three cycles start a third apart.
        qreal phase = std::fmod(progress - k / 3.0, 1.0);
        // fmod keeps the sign of its first argument, so a page whose cycle began before the loop's
        // start is moved up by one. At progress 0.5 the phases are 0.5, 0.17 and 0.83.
        if (phase < 0)
            phase += 1.0;
        const qreal p = qBound(0.0, phase / 0.75, 1.0);
        // The last quarter of a cycle is a pause. At progress 0.5 the third page has 0.83 / 0.75,
        // capped to 1, and is left out.
        if (p <= 0.0 || p >= 1.0)
            continue;
        // The angle runs from 0 to pi, so the cosine takes the width from full right through 0 to
        // full left, while lift and tint rise and fall with the sine. Halfway the page is edge-on,
        // at its highest and most tinted.
        const qreal angle = easing.valueForProgress(p) * M_PI;
        pages.append({reach * std::cos(angle), 0.08 * size.height() * std::sin(angle), 0.18 * std::sin(angle)});
    }
    return pages;
}

void BookPainter::paintPage(QPainter& painter, const QSizeF& size, const Page& page, const QColor& fill) const
{
    const qreal d = page.signedWidth;
    const qreal e = page.lift;
    // A page this close to edge-on would be a sliver, and is skipped.
    if (qAbs(d) < 0.5)
        return;
    const qreal cx = size.width() / 2;
    const qreal top = pageTop * size.height();
    const qreal bottom = pageBottom * size.height();
    const qreal g = 0.04 * (bottom - top);

    // The curves bow upwards by g even at rest. Lift raises the control points fully but the outer
    // edge by only 0.6 of it, so a turning page bends.
    QPainterPath sheet(QPointF(cx, top + g));
    sheet.quadTo(QPointF(cx + d / 2, top - g - e), QPointF(cx + d, top - 0.6 * e));
    sheet.lineTo(QPointF(cx + d, bottom - 0.6 * e));
    sheet.quadTo(QPointF(cx + d / 2, bottom - g - e), QPointF(cx, bottom));
    sheet.closeSubpath();
    painter.fillPath(sheet, fill);

    if (!drawsTextLines(d))
        return;
    QPen line(withOpacity(m_color, 0.22), qMax(1.0, 0.025 * (bottom - top)));
    line.setCapStyle(Qt::RoundCap);
    painter.setPen(line);
    // Lines run outwards from the spine on the page's own side, from 18% to 82% of its width; the
    // fourth stops at 55%, like the end of a paragraph.
    const qreal side = d < 0 ? -1 : 1;
    for (int i = 0; i < 4; ++i) {
        const qreal y = top + (0.24 + 0.17 * i) * (bottom - top) - 0.3 * e;
        const qreal end = i == 3 ? 0.55 : 0.82;
        painter.drawLine(QPointF(cx + side * qAbs(d) * 0.18, y), QPointF(cx + side * qAbs(d) * end, y));
    }
}

void BookPainter::paint(QPainter& painter, const QSizeF& size) const
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal cx = w / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // Shadow.
    painter.setBrush(withOpacity(m_color, 0.12));
    painter.drawEllipse(QPointF(cx, 0.96 * h), 0.45 * w, 0.04 * h);

    // Cover.
    QPainterPath cover(QPointF(0, 0.16 * h));
    cover.quadTo(QPointF(0.25 * w, 0.10 * h), QPointF(cx, 0.18 * h));
    cover.quadTo(QPointF(0.75 * w, 0.10 * h), QPointF(w, 0.16 * h));
    cover.lineTo(QPointF(w, 0.92 * h));
    cover.quadTo(QPointF(0.75 * w, 0.87 * h), QPointF(cx, 0.94 * h));
    cover.quadTo(QPointF(0.25 * w, 0.87 * h), QPointF(0, 0.92 * h));
    cover.closeSubpath();
    painter.fillPath(cover, m_color);

    // The resting pages, then the turning ones on top.
    const qreal reach = 0.45 * w;
    // A turn starts and ends with exactly these shapes, without lift or tint, so pages can appear
    // and vanish over them without a jump.
    paintPage(painter, size, {-reach, 0, 0}, m_pageColor);
    paintPage(painter, size, {reach, 0, 0}, m_pageColor);
    for (const Page& page : turningPages(m_progress, size))
        paintPage(painter, size, page, lerpColor(m_pageColor, m_color, page.tint));

    // Spine.
    painter.setPen(QPen(withOpacity(m_color, 0.35), qMax(1.0, 0.012 * w)));
    painter.drawLine(QPointF(cx, 0.18 * h), QPointF(cx, pageBottom * h));
    painter.restore();
}

BookLoader::BookLoader(const BookLoaderOptions& options, QWidget* parent)
    : QWidget(parent),
      m_options(options),
      m_controller(repaintingLoop(this, loopMs))
{
    // The height is rounded up: a size of 64 gives 64 × 47, from 46.08.
    setFixedSize(sizeHint());
    setAccessibleName(tr2(QStringLiteral("Refresh"), QStringLiteral("ریفریش کریں")));
}

qreal BookLoader::progress() const
{
    // A stopped loop is drawn as progress 0, which is not a closed or resting book: the second and
    // third pages are then in mid-turn.
    return m_controller->state() == QAbstractAnimation::Stopped ? 0.0 : m_controller->currentValue().toReal();
}

bool BookLoader::isRunning() const
{
    return m_controller->state() == QAbstractAnimation::Running;
}

QSize BookLoader::sizeHint() const
{
    return QSize(int(std::ceil(m_options.size)), int(std::ceil(0.72 * m_options.size)));
}

void BookLoader::paintEvent(QPaintEvent*)
{
    runGuarded("BookLoader::paintEvent", [&] {
        QPainter painter(this);
        BookPainter(progress(), m_options.color, m_options.pageColor).paint(painter, QSizeF(width(), height()));
    });
}
