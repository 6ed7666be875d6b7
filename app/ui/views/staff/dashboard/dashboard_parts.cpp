/*
 * Draws the cards, icons, counts, captions and progress bars of the staff dashboard, and opens
 * other staff screens by writing to providers. The cards share one drawing routine, whose result
 * is kept through paintCached, and they leave room for their shadow inside their own rect; layout
 * margins and painting both take that room from shadowRoom(), so they stay in step. CountUp and
 * DashboardProgressBar keep a target apart from the value now shown: animation frames write the
 * shown value, painting reads it, and a new target starts from it, so a change midway does not
 * jump.
 */
#include "views/staff/dashboard/dashboard_parts.h"

#include "l10n/app_locale.h"
#include "providers/staff_lists.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "theme/screen_util.h"
#include "theme/shadows.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/paint_util.h"
#include "theme/picture_cache.h"
#include "widgets/rise_in.h"
#include "widgets/shown_animation.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr qreal cardRadius = 16;
// A card's face inside its border.
const QColor& cardFace()
{
    return AppColors::cream;
}
constexpr int countMs = 700;

const BoxShadow& cardShadow()
{
    static const BoxShadow shadow{withOpacity(AppColors::ink, 26 / 255.0), QPointF(0, 1), 2};
    return shadow;
}

// The shadow's reach on each side, rounded up to whole pixels: layout margins are integers, and
// rounding down would cut off the shadow's outermost row.
QMargins shadowRoom()
{
    const QMarginsF extent = cardShadow().extent();
    return QMargins(int(std::ceil(extent.left())), int(std::ceil(extent.top())), int(std::ceil(extent.right())),
                    int(std::ceil(extent.bottom())));
}

// Measuring in setText and drawing in paintEvent both use these options; if they differed, the
// height kept for a caption would not be the height it is drawn with.
TextBlock::Options captionLine(Qt::LayoutDirection direction)
{
    return {.wrap = false, .maxLines = 1, .direction = direction};
}

// The widget owns the animation, so it is gone with the widget. The caller sets the start and end
// values and starts it.
QVariantAnimation* easing(int durationMs, QWidget* widget)
{
    auto* animation = new QVariantAnimation(widget);
    animation->setDuration(durationMs);
    animation->setEasingCurve(easeOutCubic());
    runWhileSeen(animation, widget);
    return animation;
}

}  // namespace

void openStaffTab(ProviderContainer& container, int tab)
{
    container.set(staffNavigationIndexProvider, tab);
}

// The status is stored before the tab changes, so whatever reacts to the tab change already finds
// the new filter.
void openStaffLoans(ProviderContainer& container, const QString& status)
{
    container.set(staffLoansStatusProvider, status);
    openStaffTab(container, 2);
}

// The tab is stored before the screen is pushed, so the screen can read it as it is built. With no
// navigator above `from`, the tab is still stored but nothing opens.
void openStaffMembers(QWidget* from, ProviderContainer& container, const QString& tab)
{
    container.set(staffMembershipTabProvider, tab);
    if (Navigator* navigator = Navigator::of(from))
        navigator->pushNamed(RouteNames::staffMembers);
}

void fillWith(QWidget* owner, QWidget* child)
{
    bareColumn(owner, 0)->addWidget(child);
}

AppLabel* oneLineLabel(const QString& text, const TextStyle& style, QWidget* parent)
{
    auto* label = new AppLabel(text, style, parent);
    // The text's own width is ignored by the layout: a long text takes the width it is given and
    // does not push its neighbours or widen the card.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

TextStyle dashboardHeading(qreal size)
{
    return displayTextStyle(size, AppColors::ink);
}

TextStyle dashboardMuted(qreal size)
{
    return appTextStyle(size, {.color = AppColors::muted});
}

QMargins dashboardCardShadowRoom()
{
    return shadowRoom();
}

TintedIcon::TintedIcon(AppIcon icon, const QColor& iconColor, qreal iconSize, const QColor& fill, qreal tileSize,
                       qreal radius, QWidget* parent)
    : QWidget(parent),
      m_icon(icon),
      m_iconColor(iconColor),
      m_iconSize(iconSize),
      m_fill(fill),
      m_tileSize(tileSize),
      m_radius(radius)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TintedIcon::sizeHint() const
{
    const int side = int(std::ceil(m_tileSize));
    return QSize(side, side);
}

void TintedIcon::paintEvent(QPaintEvent*)
{
    runGuarded("TintedIcon::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(QPointF(0, 0), QSizeF(m_tileSize, m_tileSize));
        const Qt::LayoutDirection direction = layoutDirection();
        // The key under which the picture is kept. It must name everything that changes the look,
        // or two different icons would share one image; the tile's size is not in it because it
        // goes in with the rectangle. Direction counts because paintIcon draws by it.
        const QString look = QStringLiteral("tintedIcon/%1/%2/%3/%4/%5/%6")
                                 .arg(int(m_icon))
                                 .arg(m_iconColor.rgba())
                                 .arg(m_iconSize)
                                 .arg(m_fill.rgba())
                                 .arg(m_radius)
                                 .arg(int(direction));
        paintCached(painter, tile, look, [&](QPainter& picture, const QRectF& box) {
            if (m_fill.alpha() > 0)
                picture.fillPath(roundedBox(box, m_radius), m_fill);
            // A tile without an icon is a swatch (legends).
            if (m_iconSize > 0 && m_iconColor.alpha() > 0)
                paintIcon(picture, box, m_icon, m_iconSize, m_iconColor, direction);
        });
    });
}

namespace {

// Draws the card uncached: shadow, then corners, then edges and face. `box` is the card's outline
// without the shadow, which falls outside it, so the caller must leave that room.
void drawDashboardCard(QPainter& painter, const QRectF& box)
{
    paintBoxShadow(painter, box, cardRadius, cardShadow());
    // The border is the card's outline showing round its face. Only the corners are
    // drawn as curves (quarter discs round the same centres); the rest are plain
    // rectangles, which the painter fills at once where a shape of many rows goes line
    // by line. The dashboard draws many cards.
    const qreal corner = qMin(cardRadius, qMin(box.width(), box.height()) / 2);
    // A pie slice: arcTo joins the centre to the arc's start, and closing the path leads back to
    // the centre. Qt counts angles counterclockwise from three o'clock, so a start of 90 covers
    // the top left quarter and 270 the bottom right.
    const auto quarter = [](const QPointF& centre, qreal radius, qreal startAngle) {
        QPainterPath path(centre);
        path.arcTo(QRectF(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius)), startAngle, 90);
        path.closeSubpath();
        return path;
    };
    // The four disc centres are this rectangle's corners. A box of 200 by 100 has corners of 16
    // and centres at x 16 and 184, y 16 and 84; in a box of 20 by 20 the corner is limited to 10
    // and all four centres meet in the middle.
    const QRectF centres = box.adjusted(corner, corner, -corner, -corner);
    const std::pair<QPointF, qreal> corners[]
        = {{centres.topLeft(), 90}, {centres.topRight(), 0}, {centres.bottomRight(), 270}, {centres.bottomLeft(), 180}};
    // The face's disc is one pixel smaller than the outline's and lies over it, which leaves a
    // ring one pixel wide. Drawn in the other order, the outline would cover the face.
    for (const auto& [centre, angle] : corners) {
        painter.fillPath(quarter(centre, corner, angle), AppColors::outline);
        painter.fillPath(quarter(centre, corner - 1, angle), cardFace());
    }
    // `middle` spans the full width between the upper and lower corners, `between` the full height
    // between the left and right ones. Together they form a cross that leaves out just the corner
    // squares, already filled by the discs. Each is pulled in by one pixel where it meets the
    // edge, to spare the border.
    const QRectF middle = box.adjusted(0, corner, 0, -corner);
    const QRectF between = box.adjusted(corner, 0, -corner, 0);
    painter.fillRect(QRectF(between.left(), box.top(), between.width(), 1), AppColors::outline);
    painter.fillRect(QRectF(between.left(), box.bottom() - 1, between.width(), 1), AppColors::outline);
    painter.fillRect(QRectF(box.left(), middle.top(), 1, middle.height()), AppColors::outline);
    painter.fillRect(QRectF(box.right() - 1, middle.top(), 1, middle.height()), AppColors::outline);
    painter.fillRect(between.adjusted(0, 1, 0, -1), cardFace());
    painter.fillRect(middle.adjusted(1, 0, -1, 0), cardFace());
}

}  // namespace

void paintDashboardCard(QPainter& painter, const QRectF& box)
{
    // A screen of cards repaints the same few sizes: they are copied from kept images.
    const QMarginsF room(shadowRoom());
    // The kept picture covers the box and its shadow; the drawing takes the same room off again to
    // find the card. A picture of the box alone would lose the shadow.
    paintCached(painter, box.marginsAdded(room), QStringLiteral("dashboardCard"),
                [&](QPainter& picture, const QRectF& area) { drawDashboardCard(picture, area.marginsRemoved(room)); });
}

// Paints one slice of a tall card split over several rows: `first` closes the top, `last` the
// bottom, and a middle row has neither. `part` is the row's whole rect, shadow room included. With
// both set it is an ordinary card at its exact height.
void paintDashboardCardPart(QPainter& painter, const QRectF& part, bool first, bool last)
{
    // The card runs on past an open end, far enough that neither its corners nor its
    // shadow's show there; its height is rounded up so that rows of many heights share
    // a few kept pictures.
    const QMarginsF room(shadowRoom());
    const qreal reach = cardRadius + room.top() + room.bottom();
    // A closed end is drawn in by the shadow's room so the shadow fits in the row; an open end is
    // pushed out by `reach`, beyond what the clip lets through.
    const qreal top = first ? part.top() + room.top() : part.top() - reach;
    const qreal bottom = last ? part.bottom() - room.bottom() : part.bottom() + reach;
    qreal height = bottom - top;
    if (!first || !last)
        height = std::ceil(height / 64) * 64;
    // The rounding must add its extra height at an open end. A last row is therefore placed from
    // its bottom and grows upwards, while the others keep their top and grow downwards. A height
    // of 130 becomes 192, and the 62 extra pixels fall outside the clip.
    const QRectF box(part.left() + room.left(), last && !first ? bottom - height : top,
                     part.width() - room.left() - room.right(), height);
    painter.save();
    // Intersecting keeps a clip the caller has already set; replacing it could paint outside the
    // area being repainted.
    painter.setClipRect(part, Qt::IntersectClip);
    paintDashboardCard(painter, box);
    painter.restore();
}

// Both `trailing` and `content` may be null. Those given are added to the card's layout, which
// makes the card their parent and owner.
DashboardCard::DashboardCard(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* content,
                             QWidget* parent)
    : QWidget(parent),
      m_title(new AppLabel(title, dashboardHeading(), this)),
      m_subtitle(new AppLabel(subtitle, dashboardMuted(TypeScale::note), this))
{
    m_title->setWordWrap(true);
    m_subtitle->setWordWrap(true);
    // A hidden label takes no room in the layout, so a card without a subtitle has no empty line
    // under its title; setSubtitle keeps to the same rule.
    m_subtitle->setVisible(!subtitle.isEmpty());
    auto* column = new QVBoxLayout(this);
    // The padding of 16 is counted from the painted face, not from the widget's edge, which lies
    // further out by the shadow's room.
    column->setContentsMargins(shadowRoom() + QMargins(16, 16, 16, 16));
    column->setSpacing(14);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    if (trailing)
        header->addWidget(trailing, 0, Qt::AlignTop);
    column->addLayout(header);
    if (content)
        column->addWidget(content);
}

void DashboardCard::setSubtitle(const QString& subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QString DashboardCard::title() const
{
    return m_title->text();
}
QString DashboardCard::subtitle() const
{
    return m_subtitle->text();
}

void DashboardCard::paintEvent(QPaintEvent*)
{
    runGuarded("DashboardCard::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintDashboardCard(painter, QRectF(rect()).marginsRemoved(QMarginsF(shadowRoom())));
    });
}

// With a callback the card is a button. Without one it takes no focus and lets the mouse through
// to what lies behind it; Qt applies that to its children too, so widgets inside such a card get
// no clicks either.
SpineCard::SpineCard(const QColor& spine, QWidget* content, std::function<void()> onTap, QWidget* parent)
    : KitInteraction(parent),
      m_spine(spine),
      m_onTap(std::move(onTap))
{
    if (m_onTap) {
        connect(this, &QAbstractButton::clicked, this, guarded("SpineCard tap", [this] { m_onTap(); }));
    } else {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(shadowRoom() + QMargins(9 + 14, 12, 14, 12));
    row->addWidget(content);
}

QSize SpineCard::sizeHint() const
{
    return layout()->sizeHint();
}
QSize SpineCard::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void SpineCard::paintEvent(QPaintEvent*)
{
    runGuarded("SpineCard::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QMarginsF room(shadowRoom());
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        // The spine's colour and side are part of the key because they are in the picture. The
        // hover and press tint is not: it changes often and is painted over the kept picture
        // below.
        const QString look = QStringLiteral("spineCard/%1/%2").arg(m_spine.rgba()).arg(int(rightToLeft));
        paintCached(painter, rect(), look, [&](QPainter& picture, const QRectF& area) {
            const QRectF box = area.marginsRemoved(room);
            drawDashboardCard(picture, box);
            // The spine at the start edge, inside the card's rounded outline: the outline
            // filled within the spine's strip (a clip rectangle costs far less than a clip path).
            const qreal spineWidth = 9;
            const qreal x = rightToLeft ? box.right() - spineWidth : box.left();
            // The clip stays on for the bands as well. It is set on the picture's painter, so the
            // tint drawn later is not limited to the strip.
            picture.setClipRect(QRectF(x, box.top(), spineWidth, box.height()));
            picture.fillPath(roundedBox(box, cardRadius), m_spine);
            // In a box 90 high whose top is at 0, the bands start at 29.25 and 59.25, rounded to
            // rows 29 and 59.
            const QColor band = withOpacity(AppColors::amberPale, 0.7);
            // The book's two bands start on a whole pixel: one clean line each, not a
            // smear over three rows.
            for (const qreal share : {1.0 / 3, 2.0 / 3})
                picture.fillRect(QRectF(x, std::round(box.top() + box.height() * share - 0.75), spineWidth, 1.5), band);
        });
        if (const qreal tint = stateLayerOpacity(); tint > 0)
            painter.fillPath(roundedBox(QRectF(rect()).marginsRemoved(room), cardRadius), withOpacity(m_spine, tint));
    });
}

// Lets a widget lying on the card repaint its own background without repainting the card. It has
// to give the same colours as paintEvent, tint included, or the widget would stand out as a patch.
// `area` must keep clear of the border and the spine, which this would cover.
void SpineCard::paintFace(QPainter& painter, const QRectF& area) const
{
    // Inside the border the face is one colour, and the tint lies evenly over it.
    painter.fillRect(area, cardFace());
    if (const qreal tint = stateLayerOpacity(); tint > 0)
        painter.fillRect(area, withOpacity(m_spine, tint));
}

// Nothing runs yet: the count starts with the first showEvent, or is skipped by finish(). The
// accessible name holds the final value from the start, so a screen reader does not hear the
// figures in between.
CountUp::CountUp(qint64 value, const TextStyle& style, QWidget* parent)
    : QWidget(parent),
      m_value(value),
      m_style(style),
      m_count(easing(countMs, this))
{
    setAccessibleName(Utils::formatCount(value));
    connect(m_count, &QVariantAnimation::valueChanged, this, guarded("CountUp frame", [this](const QVariant& shown) {
                m_shown = shown.toReal();
                update();
            }));
    // Counted down from a larger figure, it gives back the room that one took.
    connect(m_count, &QVariantAnimation::finished, this, guarded("CountUp end", [this] {
                m_from = 0;
                updateGeometry();
            }));
}

// Before the first show only the target changes, and the count later runs to it from 0. After that
// it goes on from the figure on screen: at 20 on the way to 50, a new value of 10 counts down from
// 20. An unchanged value returns early and leaves a running count alone.
void CountUp::setValue(qint64 value)
{
    if (value == m_value)
        return;
    m_value = value;
    setAccessibleName(Utils::formatCount(value));
    updateGeometry();
    if (m_started)
        run(m_shown);
}

// Above 2^53 a double skips whole numbers: 9007199254740993 is stored as 9007199254740992.
// Comparing as doubles and then returning m_value gives the exact figure at the end. A negative
// value shows as 0.
qint64 CountUp::shownValue() const
{
    // A double holds no large count exactly: at its end the count is the value itself.
    if (m_shown == double(m_value))
        return std::max<qint64>(m_value, 0);
    return Utils::countOf(m_shown);
}

void CountUp::finish()
{
    // Marked as started so that a later first show does not run the count from 0 again.
    m_started = true;
    m_count->stop();
    m_shown = double(m_value);
    // Stopping an animation by hand does not emit finished(), so the room kept for a larger
    // starting figure is given back here.
    m_from = 0;
    updateGeometry();
    update();
}

void CountUp::run(qreal from)
{
    // start() does nothing on a running animation, so it is stopped first to begin again from its
    // first frame.
    m_count->stop();
    // Set before updateGeometry, because sizeHint reads it to reserve room for the larger end of
    // the run.
    m_from = Utils::countOf(from);
    updateGeometry();
    m_count->setStartValue(from);
    m_count->setEndValue(double(m_value));
    m_shown = from;
    m_count->start();
}

// Only the first show starts the count; hiding and showing the widget again does not replay it.
void CountUp::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        run(0);
    }
}

QSize CountUp::sizeHint() const
{
    // Room for every figure on the way: the count's larger end, each digit as wide as the
    // widest (in proportional figures a 0 is wider than a 9, so "20" is wider than "29").
    const QFontMetricsF metrics(m_style.font);
    QChar widestDigit;
    qreal widestAdvance = -1;
    for (int digit = 0; digit <= 9; ++digit) {
        // The digit is taken from the formatted count, so the one measured is the one that will be
        // drawn, whatever digits the format uses.
        const QChar shown = Utils::formatCount(digit).front();
        if (const qreal advance = metrics.horizontalAdvance(shown); advance > widestAdvance) {
            widestAdvance = advance;
            widestDigit = shown;
        }
    }
    // Counting down from 120 to 90 needs three digits until the end, hence the larger of the two.
    // Only digits are swapped for the widest one; any separators keep their own width.
    QString widest = Utils::formatCount(qMax(m_value, m_from));
    for (QChar& c : widest) {
        if (c.isDigit())
            c = widestDigit;
    }
    return QSize(int(std::ceil(metrics.horizontalAdvance(widest))) + 2, int(std::ceil(lineBoxHeight(m_style))));
}

void CountUp::paintEvent(QPaintEvent*)
{
    runGuarded("CountUp::paintEvent", [&] {
        QPainter painter(this);
        painter.setFont(m_style.font);
        painter.setPen(m_style.color);
        painter.drawText(rect(), int(Qt::AlignVCenter | Qt::AlignLeading), Utils::formatCount(shownValue()));
    });
}

// The part of the track to fill. Zero, negative and non-finite fractions give 0.015, so an empty
// bar still shows a sliver; 0.4 stays 0.4 and 1.7 becomes 1. The finite test comes first because
// clamping NaN would return NaN.
qreal progressFill(qreal fraction)
{
    const qreal clamped = std::isfinite(fraction) ? std::clamp<qreal>(fraction, 0, 1) : 0;
    return clamped == 0 ? 0.015 : clamped;
}

// The caption takes whatever width it is given and fixes its own height, which starts at one line
// of the style and can only grow.
CrossFadeCaption::CrossFadeCaption(const TextStyle& style, QWidget* parent)
    : QWidget(parent),
      m_style(style),
      m_height(int(std::ceil(lineBoxHeight(style)))),
      m_fade(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_fade->setDuration(180);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, guarded("caption fade", [this] { update(); }));
    runWhileSeen(m_fade, this);
}

void CrossFadeCaption::setText(const QString& text)
{
    if (text == m_text)
        return;
    // A fade cut short goes on from the text that was coming in.
    m_before = m_text;
    m_text = text;
    setAccessibleName(text);
    // With no earlier text there is nothing to fade from: the fade stays stopped, and
    // fadeProgress() then reports 1, so the first caption appears at once. Clearing the text fades
    // the old one out to nothing.
    m_fade->stop();
    if (!m_before.isEmpty())
        m_fade->start();
    // Nastaliq reaches far above and below a line of English: an Urdu caption is as
    // tall as its letters need. The line keeps the tallest it has held, so what lies
    // under it does not jump as one caption follows another.
    const int height = AppLabel::naturalSize(text, m_style, captionLine(layoutDirection())).height();
    if (height > m_height) {
        m_height = height;
        updateGeometry();
    }
    update();
}

// Empty unless a fade is under way, so painting draws just the current text at rest. A paused fade
// is not stopped and still counts.
QString CrossFadeCaption::fadingText() const
{
    return m_fade->state() == QAbstractAnimation::Stopped ? QString() : m_before;
}

qreal CrossFadeCaption::fadeProgress() const
{
    return m_fade->state() == QAbstractAnimation::Stopped ? 1.0 : m_fade->currentValue().toReal();
}

QSize CrossFadeCaption::sizeHint() const
{
    return QSize(100, m_height);
}

// A minimum width of 0 lets the caption shrink with its column, while the height is never
// squeezed.
QSize CrossFadeCaption::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void CrossFadeCaption::paintEvent(QPaintEvent*)
{
    runGuarded("CrossFadeCaption::paintEvent", [&] {
        QPainter painter(this);
        const TextBlock::Options options = captionLine(layoutDirection());
        const auto drawLine = [&](const QString& text, qreal opacity) {
            if (text.isEmpty() || opacity <= 0)
                return;
            TextBlock block(text, m_style, options);
            // The block has to be laid out at the current width before its size is read for
            // centring. Centring matters when a short line follows a taller one, since the widget
            // keeps the taller height.
            block.layout(width());
            painter.setOpacity(opacity);
            block.draw(painter, QPointF(0, (height() - block.size().height()) / 2));
        };
        // The two opacities add up to 1: a quarter of the way through, the old text is drawn at
        // 0.75 and the new one at 0.25. At rest only the new text is drawn, at full opacity.
        const qreal t = fadeProgress();
        drawLine(fadingText(), 1 - t);
        drawLine(m_text, t);
    });
}

// Unlike CountUp, the bar sets its animation going on construction, from an empty track to the
// fill for `fraction`.
DashboardProgressBar::DashboardProgressBar(qreal fraction, const QColor& color, QWidget* parent)
    : QWidget(parent),
      m_target(fraction),
      m_color(color),
      m_fill(easing(countMs, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_fill, &QVariantAnimation::valueChanged, this, guarded("progress frame", [this](const QVariant& value) {
                m_shown = value.toReal();
                update();
            }));
    m_fill->setStartValue(0.0);
    m_fill->setEndValue(progressFill(fraction));
    m_fill->start();
}

// The bar moves on from where it stands, so a change from 0.3 to 0.8 does not fall back to empty
// first. The raw fraction is kept in m_target, and progressFill is applied wherever an end is
// needed.
void DashboardProgressBar::setFraction(qreal fraction)
{
    m_target = fraction;
    m_fill->stop();
    m_fill->setStartValue(m_shown);
    m_fill->setEndValue(progressFill(fraction));
    m_fill->start();
}

// Jumps to the end of the run. The shown value is set by hand because stopping leaves it at the
// last frame.
void DashboardProgressBar::finish()
{
    m_fill->stop();
    m_shown = progressFill(m_target);
    update();
}

QSize DashboardProgressBar::sizeHint() const
{
    return QSize(120, 8);
}

void DashboardProgressBar::paintEvent(QPaintEvent*)
{
    runGuarded("DashboardProgressBar::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track(0, (height() - 8) / 2.0, width(), 8);
        painter.setBrush(AppColors::track);
        painter.drawPath(roundedBox(track, 4));
        const qreal fillWidth = track.width() * m_shown;
        // With nothing shown yet, only the track is drawn. On a track 200 wide the smallest fill,
        // 0.015, is 3 pixels.
        if (fillWidth <= 0)
            return;
        // The fill grows from the start edge, which is the right one in a right-to-left layout.
        // The gradient runs from left to right in either case, so its two colours are swapped to
        // keep m_color at the growing end.
        const qreal x = visualX(this, 0, fillWidth);
        const QRectF fill(x, track.top(), fillWidth, 8);
        QLinearGradient gradient(fill.topLeft(), fill.topRight());
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        gradient.setColorAt(rtl ? 1 : 0, AppColors::secondary);
        gradient.setColorAt(rtl ? 0 : 1, m_color);
        painter.setBrush(gradient);
        painter.drawPath(roundedBox(fill, 4));
    });
}
