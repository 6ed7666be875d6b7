/*
 * Builds and paints the widgets of the staff dashboard: the green-room hero band with its
 * greeting, title and figures, the attention cards, the revenue teaser with its share bar, and the
 * quick action tiles. The constructors lay everything out once; showFor, setDashboard and
 * RevenueTeaser::start bring in the values later and decide what is visible. Taps leave through
 * the openStaff functions or the Navigator. Paint events run inside runGuarded, and several draw
 * through paintCached under a text key, so a new input that changes such a picture has to join its
 * key as well.
 */
#include "views/staff/dashboard/dashboard_hero.h"

#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "providers/account_state.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "theme/screen_util.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/staff_names.h"
#include "utils/utils.h"
#include "views/staff/dashboard/dashboard_texts.h"
#include "views/staff/dashboard/revenue_sources.h"
#include "views/staff/common/staff_shared_controls.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/paint_util.h"
#include "theme/picture_cache.h"
#include "widgets/rise_in.h"
#include "widgets/shown_animation.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A pill with a text, drawn as a label with a rounded fill and border.
class Pill : public QWidget
{
public:
    // The text comes from the caller, who made it with another parent; the pill takes it over as
    // its own child, and the caller keeps a plain pointer for changing the words later. The fixed
    // size policy holds the pill to its text plus margins.
    Pill(AppLabel* text, const QColor& fill, const QColor& border, QWidget* parent)
        : QWidget(parent),
          m_fill(fill),
          m_border(border)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 3, 10, 3);
        text->setParent(this);
        row->addWidget(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("Pill::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            // An invalid QColor still reports opaque black from rgba(), so 0 stands for "no
            // border" here and keeps that picture apart from one with a black border.
            const QString look
                = QStringLiteral("pill/%1/%2").arg(m_fill.rgba()).arg(m_border.isValid() ? m_border.rgba() : 0);
            paintCached(painter, rect(), look, [&](QPainter& picture, const QRectF& box) {
                picture.setPen(m_border.isValid() ? QPen(m_border, 1) : Qt::NoPen);
                picture.setBrush(m_fill);
                picture.drawPath(roundedBox(insideStroke(box, m_border.isValid() ? 1 : 0), box.height()));
            });
        });
    }

private:
    QColor m_fill;
    QColor m_border;
};

QWidget* chevron(QWidget* parent)
{
    return new TintedIcon(AppIcon::ChevronRight, AppColors::muted, 22, Qt::transparent, 22, 0, parent);
}

}  // namespace

// The count starts at 0 and the accessible name is the bare label until setValue brings the first
// figure.
HeroKpi::HeroKpi(const QString& label, std::function<void()> onTap, QWidget* parent)
    : KitInteraction(parent),
      m_label(label),
      m_count(new CountUp(
          0, appTextStyle(TypeScale::heading, {.color = AppColors::onPrimary, .fontWeight = QFont::Bold}), this))
{
    setAccessibleName(label);
    connect(this, &QAbstractButton::clicked, this, guarded("HeroKpi tap", std::move(onTap)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(2);
    column->addWidget(m_count);
    column->addWidget(
        oneLineLabel(label, appTextStyle(TypeScale::note, {.color = withOpacity(AppColors::onPrimary, 0.8)}), this));
    // The stretch takes the height that a taller neighbour forces on this tile, so number and
    // label stay at the top.
    column->addStretch(1);
    // As tall as the row: an Urdu label's letters set its height, and the tiles of a
    // row line up, their numbers on one line.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The accessible name is rebuilt from m_label, so a second call replaces the figure instead of
// adding to it: "Books: 5" becomes "Books: 6".
void HeroKpi::setValue(qint64 value)
{
    m_count->setValue(value);
    setAccessibleName(m_label + QStringLiteral(": ") + Utils::formatCount(value));
}

void HeroKpi::paintEvent(QPaintEvent*)
{
    runGuarded("HeroKpi::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Interaction shows as extra opacity on the 0.11 of the resting tile. The resulting colour
        // is in the picture's key, so a hovered or pressed tile does not get the resting picture;
        // the border is the same in all states and needs no place there.
        const QColor fill = withOpacity(AppColors::onPrimary, 0.11 + stateLayerOpacity());
        paintCached(painter, rect(), QStringLiteral("heroKpi/%1").arg(fill.rgba()),
                    [&](QPainter& picture, const QRectF& box) {
                        picture.setPen(QPen(withOpacity(AppColors::onPrimary, 0.16), 1));
                        picture.setBrush(fill);
                        picture.drawPath(roundedBox(insideStroke(box, 1), 14));
                    });
    });
}

DashboardHero::DashboardHero(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_role(new AppLabel(
          QString(), appTextStyle(TypeScale::footnote, {.color = AppColors::amberPale, .fontWeight = QFont::DemiBold}),
          this)),
      m_greeting(oneLineLabel(QString(),
                              appTextStyle(TypeScale::body, {.color = withOpacity(AppColors::amberPale, 0.9)}), this)),
      m_title(new AppLabel(QString(), displayTextStyle(TypeScale::headlineLarge, AppColors::onPrimary), this)),
      m_switcher(new StaffLibrarySwitcher(container, true, this)),
      m_kpiRow(new QWidget(this))
{
    setObjectName(QStringLiteral("dashboardHero"));
    m_greeting->setObjectName(QStringLiteral("dashboardGreeting"));
    m_title->setObjectName(QStringLiteral("dashboardTitle"));
    m_title->setWordWrap(true);
    m_title->setMaxLines(2);
    // An ignored width keeps a long title from widening the hero: the layout disregards the
    // label's own width wishes, and the text wraps into what it is given, up to two lines.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 22);
    // Gaps are added one by one because they differ. They are items of their own and don't hide
    // with a neighbour: the 14 pixels under the title remain when showFor hides the switcher.
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new TintedIcon(AppIcon::MenuBook, AppColors::amberPale, 20, Qt::transparent, 22, 0, this));
    header->addWidget(new AppLabel(
        QStringLiteral("ZARVO"),
        appTextStyle(TypeScale::label, {.color = AppColors::amberPale, .fontWeight = QFont::Bold, .letterSpacing = 3}),
        this));
    header->addStretch(1);
    header->addWidget(new Pill(m_role, withOpacity(AppColors::gold, 0.22), withOpacity(AppColors::gold, 0.55), this));
    column->addLayout(header);
    column->addSpacing(18);
    column->addWidget(m_greeting);
    column->addSpacing(4);
    column->addWidget(m_title);
    column->addSpacing(14);
    m_switcher->setObjectName(QStringLiteral("dashboardLibrarySwitcher"));
    column->addWidget(m_switcher, 0, Qt::AlignLeading);

    auto* kpis = new QHBoxLayout(m_kpiRow);
    // The gap above the figures is a margin inside the row, so it goes away together with the row
    // when that is hidden and keeps no place.
    kpis->setContentsMargins(0, 16, 0, 0);
    kpis->setSpacing(10);
    // The equal stretch gives the tiles the same share of the width, whatever their labels'
    // lengths.
    const auto add = [&](const char* name, const QString& label, std::function<void()> onTap) {
        auto* kpi = new HeroKpi(label, std::move(onTap), m_kpiRow);
        kpi->setObjectName(QString::fromLatin1(name));
        kpis->addWidget(kpi, 1);
        m_kpis << kpi;
    };
    // The order of these calls fixes the order in m_kpis, which showFor fills by index: 0 loans, 1
    // books, 2 members. A tile put between them shifts the figures behind it.
    add("kpiOnLoan", tr2(QStringLiteral("On loan"), QStringLiteral("جاری قرض")),
        [this] { openStaffTab(m_container, 2); });
    add("kpiBooks", tr2(QStringLiteral("Books"), QStringLiteral("کتابیں")), [this] { openStaffTab(m_container, 1); });
    add("kpiMembers", tr2(QStringLiteral("Members"), QStringLiteral("اراکین")),
        [this] { openStaffMembers(this, m_container, QStringLiteral("active")); });
    column->addWidget(m_kpiRow);
}

// User and selected library are read once, at the call, so the caller has to call again after
// either changes. Without a profile the library list is empty, which hides both the switcher and
// the figures; the switcher needs at least two libraries to choose from.
void DashboardHero::showFor(const std::optional<StaffDashboard>& dashboard, const std::optional<StaffProfile>& profile)
{
    const QList<StaffLibrary> libraries = profile ? profile->libraries : QList<StaffLibrary>();
    m_role->setText(staffRoleLabel(profile));
    m_greeting->setText(dashboardGreeting(Clock::now().time(), staffFirstName(m_container.read(currentUserProvider))));
    m_title->setText(dashboardTitle(libraries, m_container.read(selectedStaffLibraryProvider)));
    m_switcher->setVisible(libraries.size() >= 2);
    // Figures need a loaded dashboard and at least one library. When either is missing the tiles
    // keep their last values, but the whole row is hidden.
    const bool numbers = dashboard && !libraries.isEmpty();
    m_kpiRow->setVisible(numbers);
    if (numbers) {
        m_kpis[0]->setValue(dashboard->activeLoans);
        m_kpis[1]->setValue(dashboard->copies);
        m_kpis[2]->setValue(dashboard->members);
    }
}

// With keep set, a hidden figures row still takes its space in the column, so what lies below
// doesn't move when the figures appear. sizePolicy() returns a copy, which is why the changed
// policy is set back.
void DashboardHero::keepNumbersPlace(bool keep)
{
    QSizePolicy policy = m_kpiRow->sizePolicy();
    policy.setRetainSizeWhenHidden(keep);
    m_kpiRow->setSizePolicy(policy);
}

QString DashboardHero::greeting() const
{
    return m_greeting->text();
}
QString DashboardHero::title() const
{
    return m_title->text();
}

namespace {

// The band: a gradient with its corners rounded, the tree mark partly cut off at its top
// end corner.
void drawHeroBand(QPainter& painter, const QRectF& band, Qt::LayoutDirection direction)
{
    QLinearGradient gradient(band.topLeft(), band.bottomRight());
    gradient.setColorAt(0, AppColors::primary);
    gradient.setColorAt(1, AppColors::primaryDeep);
    QPainterPath shape;
    const qreal radius = 28;
    // Each corner is one quadratic curve with the band's own corner as control point: the outline
    // leaves the edge 28 pixels before the corner and meets the next edge 28 pixels after it. The
    // straight parts between need a band at least 56 pixels wide and high.
    shape.moveTo(band.left() + radius, band.top());
    shape.lineTo(band.right() - radius, band.top());
    shape.quadTo(band.topRight(), QPointF(band.right(), band.top() + radius));
    shape.lineTo(band.right(), band.bottom() - radius);
    shape.quadTo(band.bottomRight(), QPointF(band.right() - radius, band.bottom()));
    shape.lineTo(band.left() + radius, band.bottom());
    shape.quadTo(band.bottomLeft(), QPointF(band.left(), band.bottom() - radius));
    shape.lineTo(band.left(), band.top() + radius);
    shape.quadTo(band.topLeft(), QPointF(band.left() + radius, band.top()));
    shape.closeSubpath();
    painter.fillPath(shape, gradient);
    // The clip cuts the mark along the rounded corner. It stays set on the painter afterwards, so
    // anything drawn later would be clipped as well.
    painter.setClipPath(shape);
    const qreal side = 210;
    // The mark hangs 36 pixels over the end edge. In a band 400 wide, start is 400 - 210 + 36 =
    // 226 and the mark runs from 226 to 436; under right-to-left x is 400 - 226 - 210 = -36, the
    // same overhang on the left.
    const qreal start = band.width() - side + 36;
    const qreal x = direction == Qt::RightToLeft ? band.width() - start - side : start;
    paintIcon(painter, QRectF(x, -6, side, side), AppIcon::Park, side, withOpacity(AppColors::onPrimary, 0.09));
}

}  // namespace

void DashboardHero::paintEvent(QPaintEvent*)
{
    runGuarded("DashboardHero::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The tree is a large glyph, drawn as a shape every time: the band is kept whole.
        const Qt::LayoutDirection direction = layoutDirection();
        // The direction decides which side the tree stands on, so each direction has its own kept
        // picture.
        paintCached(painter, rect(), QStringLiteral("dashboardHero/%1").arg(int(direction)),
                    [&](QPainter& picture, const QRectF& band) { drawHeroBand(picture, band, direction); });
    });
}

namespace {

// The halo grows from the tile's 34 to 1.45 times it while it fades out from 20 %:
// each step moves its edge under a pixel and its strength by five levels in 255, finer
// than the eye follows in so faint a shape, at 7 frames a second. A frame costs what a
// bare Qt widget's repaint costs (a wake-up and a flush to the display), so the
// number of frames is what the pulse costs: this one is under half a percent of a core.
constexpr int pulseCycleMs = 1400;
// The side of the solid tile in pixels, and the halo's size at step 0.
constexpr qreal tileSide = 34;

// The halo's square for a step, centred in the widget. Step 0 gives 34, halfway through the cycle
// 34 * 1.225 = 41.65, and the full cycle would give 34 * 1.45 = 49.3, which the 50 of sizeHint has
// room for. Painting and the repaint area both use it, so they agree on where the halo ends.
QRectF haloBox(const QRectF& widget, int step)
{
    const qreal side = tileSide * (1 + 0.45 * step / qreal(PulseIcon::steps));
    return QRectF(widget.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
}

}  // namespace

// An inactive icon returns before a timer is made. paintEvent and isPulsing test m_frames, so such
// an icon draws no halo and reports that it isn't pulsing.
PulseIcon::PulseIcon(AppIcon icon, const QColor& color, bool active, QWidget* parent)
    : QWidget(parent),
      m_icon(icon),
      m_color(color),
      m_active(active)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (!active)
        return;
    m_frames = new SeenTimer(this);
    connect(m_frames, &SeenTimer::timeout, this, guarded("PulseIcon frame", [this] { advance(); }));
    // The steps share the 1400 ms of a cycle evenly, so changing their number alters the
    // smoothness and the cost of the pulse but hardly its speed.
    m_frames->start(pulseCycleMs / steps);
}

// WA_OpaquePaintEvent promises Qt that this widget fills all its pixels, so Qt need not paint what
// lies behind it for a frame. paintEvent keeps that promise by painting the card's face first. The
// card is held as a plain pointer and has to live as long as the icon paints on it; null ends the
// arrangement.
void PulseIcon::standOn(const SpineCard* card)
{
    m_card = card;
    setAttribute(Qt::WA_OpaquePaintEvent, card != nullptr);
}

bool PulseIcon::isPulsing() const
{
    return m_frames && m_frames->isTicking();
}

void PulseIcon::advance()
{
    // The previous step is kept because on the jump back to 0 the old halo is the larger one, and
    // its outer ring has to be cleared too. The extra pixel on each side takes in the softened
    // edge.
    const int before = m_step;
    // The last step's halo would be wholly faded, which is what the jump back shows.
    m_step = (m_step + 1) % steps;
    // Only the halo's square changes; after the widest step it starts small again.
    // Painted at once: the tick is the frame, so no second wake-up asks for it.
    repaint(haloBox(rect(), std::max(before, m_step)).toAlignedRect().adjusted(-1, -1, 1, 1));
}

QSize PulseIcon::sizeHint() const
{
    // Room for the halo at its widest (1.45 times the tile).
    return QSize(50, 50);
}

void PulseIcon::paintEvent(QPaintEvent*)
{
    runGuarded("PulseIcon::paintEvent", [&] {
        QPainter painter(this);
        // This has to come first and cover the whole rect: under the opaque attribute the pixels
        // are not cleared beforehand, and translucent halos would pile up frame after frame.
        if (m_card)
            m_card->paintFace(painter, rect());
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        if (m_frames) {
            // Each step a kept picture.
            const int step = m_step;
            // The key holds colour and step but not the icon, so icons of one colour can share
            // their halo pictures.
            paintCached(painter, rect(), QStringLiteral("pulseHalo/%1/%2").arg(m_color.rgba()).arg(step),
                        [&](QPainter& picture, const QRectF& box) {
                            // v is the share of the cycle done, from 0 to just under 1. At step 0
                            // the halo has the tile's size and corner of 11 with opacity 0.2; at v
                            // = 0.5 the corner is 14 and the opacity 0.1.
                            const qreal v = step / qreal(steps);
                            picture.fillPath(roundedBox(haloBox(box, step), 11 + 6 * v),
                                             withOpacity(m_color, (1 - v) * 0.2));
                        });
        }
        // The tile goes over the halo, and its own fill is only 12 % strong, so the halo shows
        // through it. The direction is passed on to paintIcon and therefore stands in the key.
        const QRectF tile(centre - QPointF(tileSide / 2, tileSide / 2), QSizeF(tileSide, tileSide));
        const Qt::LayoutDirection direction = layoutDirection();
        const QString look
            = QStringLiteral("pulseTile/%1/%2/%3").arg(int(m_icon)).arg(m_color.rgba()).arg(int(direction));
        paintCached(painter, tile, look, [&](QPainter& picture, const QRectF& box) {
            picture.fillPath(roundedBox(box, 11), withOpacity(m_color, 0.12));
            paintIcon(picture, box, m_icon, 20, m_color, direction);
        });
    });
}

namespace {

// All widgets are measured before the first is changed, then fixed to the largest hint or minimum
// height. The height is set once, so a text or font changed later doesn't adjust it; an empty list
// does nothing.
void shareTallestHeight(const QList<QWidget*>& widgets)
{
    int tallest = 0;
    for (const QWidget* widget : widgets)
        tallest = std::max({tallest, widget->sizeHint().height(), widget->minimumHeight()});
    for (QWidget* widget : widgets)
        widget->setFixedHeight(tallest);
}

}  // namespace

// All cards are built here and left hidden; setDashboard later decides which of them show.
DashboardAttention::DashboardAttention(ProviderContainer& container, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardAttention"));
    const QMargins room = dashboardCardShadowRoom();
    // A card's widget reaches past its drawn face by the shadow room, so the spacing gives that
    // room back. With 3 pixels above and 4 below, the spacing would be 1, and 4 + 1 + 3 leaves 8
    // between two faces. The header takes the side room as margins to line up with the faces.
    auto* column = bareColumn(this, 8 - room.top() - room.bottom());

    auto* header = new QHBoxLayout;
    header->setContentsMargins(room.left(), 0, room.right(), 8);
    // Its own gap: the column's spacing is taken back by the cards' shadow room.
    header->setSpacing(8);
    header->addWidget(
        new AppLabel(tr2(QStringLiteral("Needs attention"), QStringLiteral("توجہ طلب")), dashboardHeading(), this));
    m_pillText = new AppLabel(
        QString(), appTextStyle(TypeScale::caption, {.color = AppColors::onPrimary, .fontWeight = QFont::Bold}), this);
    m_pill = new Pill(m_pillText, AppColors::error, QColor(), this);
    m_pill->setObjectName(QStringLiteral("attentionTotal"));
    header->addWidget(m_pill);
    header->addStretch(1);
    column->addLayout(header);

    struct Item
    {
        const char* name;
        AppIcon icon;
        QString title;
        QString subtitle;
        QColor colour;
        bool pulse;
        std::function<void()> onTap;
    };
    // The taps run long after this constructor, so they hold a pointer to the container, which has
    // to outlive this widget.
    ProviderContainer* c = &container;
    // The order is shared with the counts in setDashboard: overdue, returns, memberships. m_items,
    // m_titles, m_counts and m_entered are filled side by side in it, so an entry added or moved
    // here needs the same change there.
    const QList<Item> items{
        {"attentionOverdue", AppIcon::Schedule, tr2(QStringLiteral("Overdue"), QStringLiteral("تاخیر شدہ")),
         tr2(QStringLiteral("Books past their due date"), QStringLiteral("مقررہ تاریخ گزر چکی کتابیں")),
         AppColors::error, true, [c] { openStaffLoans(*c, QStringLiteral("overdue")); }},
        {"attentionReturns", AppIcon::AssignmentReturn,
         tr2(QStringLiteral("Return requests"), QStringLiteral("واپسی کی درخواستیں")),
         tr2(QStringLiteral("Waiting for you to confirm"), QStringLiteral("آپ کی تصدیق کی منتظر")), AppColors::amber,
         false, [c] { openStaffLoans(*c, QStringLiteral("return_requested")); }},
        {"attentionMemberships", AppIcon::HowToReg,
         tr2(QStringLiteral("Membership requests"), QStringLiteral("رکنیت کی درخواستیں")),
         tr2(QStringLiteral("Members waiting for approval"), QStringLiteral("منظوری کے منتظر اراکین")),
         AppColors::primary, false, [this, c] { openStaffMembers(this, *c, QStringLiteral("pending")); }},
    };
    QList<QWidget*> titleLabels;
    QList<QWidget*> subtitleLabels;
    for (const Item& item : items) {
        auto* content = new QWidget;
        auto* row = bareRow(content, 12);
        auto* pulse = new PulseIcon(item.icon, item.colour, item.pulse, content);
        row->addWidget(pulse);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(oneLineLabel(
            item.title, appTextStyle(TypeScale::rowTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}),
            content));
        texts->addWidget(oneLineLabel(item.subtitle, dashboardMuted(TypeScale::caption), content));
        // Both labels are fetched back from the layout by position, title at 0 and subtitle at 1;
        // a widget added before them would shift both.
        titleLabels << texts->itemAt(0)->widget();
        subtitleLabels << texts->itemAt(1)->widget();
        row->addLayout(texts, 1);
        TextStyle countStyle = displayTextStyle(TypeScale::headline, item.colour);
        countStyle.height = 1.0;
        auto* count = new CountUp(0, countStyle, content);
        row->addWidget(count);
        row->addWidget(chevron(content));
        auto* card = new SpineCard(item.colour, content, item.onTap, this);
        // The card is made from the content that already holds the icon, so the icon can learn of
        // its card only now.
        pulse->standOn(card);
        card->setObjectName(QString::fromLatin1(item.name));
        // The 68 pixels are meant for the face, so the shadow room is added on top.
        // shareTallestHeight counts this minimum as well.
        card->setMinimumHeight(68 + room.top() + room.bottom());
        card->setAccessibleName(item.title);
        card->hide();
        column->addWidget(card);
        m_items << card;
        m_titles << item.title;
        m_counts << count;
        // Turns true when the card first shows, so its entrance plays once and not at each
        // refresh.
        m_entered << false;
    }
    // Urdu words reach as far up and down as their letters do: every title and every
    // subtitle takes the tallest one's height, and every card the tallest card's, so the
    // cards stand equally tall and set their texts alike.
    shareTallestHeight(titleLabels);
    // Labels come before cards, because a card's own height depends on the heights fixed for the
    // labels inside it.
    shareTallestHeight(subtitleLabels);
    shareTallestHeight({m_items.begin(), m_items.end()});

    auto* caughtUp = new QWidget;
    auto* row = bareRow(caughtUp, 12);
    row->addWidget(new TintedIcon(AppIcon::CheckCircle, AppColors::success, 24, withOpacity(AppColors::success, 0.12),
                                  44, 12, caughtUp));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new AppLabel(tr2(QStringLiteral("All caught up"), QStringLiteral("سب کچھ مکمل ہے")),
                                  dashboardHeading(TypeScale::cardTitle), caughtUp));
    auto* note = new AppLabel(tr2(QStringLiteral("No overdue loans or waiting requests."),
                                  QStringLiteral("کوئی تاخیر شدہ قرض یا زیرِ التوا درخواست نہیں۔")),
                              dashboardMuted(TypeScale::label), caughtUp);
    note->setWordWrap(true);
    texts->addWidget(note);
    row->addLayout(texts, 1);
    m_allCaughtUp = new SpineCard(AppColors::success, caughtUp, {}, this);
    m_allCaughtUp->setObjectName(QStringLiteral("attentionAllCaughtUp"));
    // Hidden until counts arrive, so the dashboard doesn't claim that nothing is waiting before it
    // knows.
    m_allCaughtUp->hide();
    column->addWidget(m_allCaughtUp);
}

// A card shows while its count is above zero. A card whose count falls to zero is hidden with its
// last number still in it, and the card for nothing waiting takes the place when none is left.
void DashboardAttention::setDashboard(const StaffDashboard& dashboard)
{
    const QList<qint64> counts{dashboard.overdueLoans, dashboard.pendingReturns, dashboard.pendingMemberships};
    qint64 total = 0;
    int shown = 0;
    for (int i = 0; i < counts.size(); ++i) {
        const bool show = counts[i] > 0;
        if (show) {
            // The sum stops at the largest qint64 instead of overflowing. Comparing with what is
            // left below the limit avoids doing the addition first: with 2 left and a count of 3,
            // total becomes the limit. total is never negative here, so the subtraction can't
            // overflow either.
            total = counts[i] > std::numeric_limits<qint64>::max() - total ? std::numeric_limits<qint64>::max()
                                                                           : total + counts[i];
            m_counts[i]->setValue(counts[i]);
            if (!m_entered[i]) {
                m_entered[i] = true;
                // The second argument counts the cards shown above, not the index: 0, 90, 180 for
                // three cards, but 0 and 90 for overdue and memberships when there are no returns.
                riseIn(m_items[i], 90 * shown, 420, 14);
            }
            ++shown;
        }
        m_items[i]->setVisible(show);
    }
    for (int i = 0; i < counts.size(); ++i)
        m_items[i]->setAccessibleName(m_titles[i] + QStringLiteral(": ") + Utils::formatCount(counts[i]));
    m_pill->setVisible(total > 0);
    m_pillText->setText(Utils::formatCount(total));
    m_allCaughtUp->setVisible(shown == 0);
}

// isHidden() asks whether the card itself was hidden, so the answer holds even while the window or
// a parent is not on screen, where isVisible() would be false for all cards.
QStringList DashboardAttention::shownItems() const
{
    QStringList titles;
    for (SpineCard* item : m_items) {
        if (!item->isHidden())
            titles << m_titles[int(m_items.indexOf(item))];
    }
    return titles;
}

// The number is read back from the pill's text: "1,234" loses its comma and becomes 1234. This
// depends on how Utils::formatCount groups digits; text that toLongLong can't parse would give 0.
// A hidden pill means no total.
std::optional<qint64> DashboardAttention::total() const
{
    return m_pill->isHidden() ? std::nullopt
                              : std::optional<qint64>(m_pillText->text().remove(QLatin1Char(',')).toLongLong());
}

RevenueShareBar::RevenueShareBar(qreal height, bool membershipsWhite, QWidget* parent)
    : QWidget(parent),
      m_height(height),
      m_membershipsWhite(membershipsWhite)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The weights are kept and turned into pixels at paint time, so a resize needs no new report. No
// weights hides the bar. update() is needed because a bar that is already visible doesn't repaint
// through setVisible.
void RevenueShareBar::setReport(const StaffRevenue& report)
{
    m_weights = ChartGeometry::shareWeights(revenueAmounts(report.totals), report.total);
    setVisible(!m_weights.isEmpty());
    update();
}

// A fractional height is rounded up so the bar fits, and paintEvent centres the exact height
// inside: 6.5 asks for 7 and leaves a quarter pixel above and below.
QSize RevenueShareBar::sizeHint() const
{
    return QSize(100, int(std::ceil(m_height)));
}

void RevenueShareBar::paintEvent(QPaintEvent*)
{
    runGuarded("RevenueShareBar::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bar(0, (height() - m_height) / 2, width(), m_height);
        // The spans are plain rectangles; the clip alone gives the bar its round ends.
        painter.setClipPath(roundedBox(bar, m_height / 2));
        const auto spans = ChartGeometry::shareSpans(m_weights, bar.width());
        for (int i = 0; i < spans.size(); ++i) {
            // Spans run parallel to m_weights, but a place in that list is not a source: index
            // leads back into revenueSources, and the colour follows from there.
            const auto source = revenueSources[size_t(m_weights[i].index)];
            const QColor colour = m_membershipsWhite && source == RevenueSource::Memberships
                ? AppColors::onPrimary
                : revenueSourceLook(source).color;
            // Sources run from the start edge; a hairline still gets a pixel.
            const qreal span = std::max<qreal>(spans[i].second, 1);
            painter.fillRect(QRectF(visualX(this, spans[i].first, span), bar.top(), span, bar.height()), colour);
        }
    });
}

// Builds the card and hides itself; no report is asked for until start is called.
RevenueTeaser::RevenueTeaser(ProviderContainer& container, QWidget* parent) : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("revenueTeaser"));
    auto* content = new QWidget;
    auto* column = bareColumn(content, 10);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new TintedIcon(AppIcon::Payments, AppColors::amber, 22, AppColors::amberPale, 40, 12, content));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(oneLineLabel(tr2(QStringLiteral("Revenue · last 30 days"), QStringLiteral("آمدنی · پچھلے 30 دن")),
                                  dashboardMuted(TypeScale::note), content));
    m_amount = oneLineLabel(QString(), dashboardHeading(TypeScale::pageTitle), content);
    m_amount->setObjectName(QStringLiteral("teaserAmount"));
    texts->addWidget(m_amount);
    row->addLayout(texts, 1);
    row->addWidget(chevron(content));
    column->addLayout(row);
    m_shareBar = new RevenueShareBar(6, false, content);
    m_shareBar->setObjectName(QStringLiteral("teaserShareBar"));
    column->addWidget(m_shareBar);

    m_card = new SpineCard(
        AppColors::gold, content,
        [this] {
            // The navigator is looked up at the tap, when the teaser stands in its final place
            // among the widgets. Without one the tap does nothing.
            if (Navigator* navigator = Navigator::of(this))
                navigator->pushNamed(RouteNames::staffRevenue);
        },
        this);
    m_card->setObjectName(QStringLiteral("revenueTeaserCard"));
    fillWith(this, m_card);
    hide();
}

// Further calls return at once, so the provider is watched a single time.
void RevenueTeaser::start()
{
    if (m_started)
        return;
    m_started = true;
    const auto follow = [this](const AsyncValue<StaffRevenue>& value) {
        // Only the selected library's report shows: hidden while another loads, and
        // after a failure.
        const bool current = value.hasValue() && !value.hasError() && !value.isReloading();
        if (current)
            showReport(*value.value());
        setVisible(current);
    };
    // The same function handles later changes and, in the call right below, the state that is
    // there already, so a report loaded earlier shows without waiting for a change.
    m_revenue = m_container.watch(staffRevenue30Provider, this, follow);
    follow(m_container.read(staffRevenue30Provider));
}

void RevenueTeaser::showReport(const StaffRevenue& report)
{
    m_amount->setText(Utils::formatAmount(report.total, report.currency));
    // The constructor put a RevenueShareBar into m_shareBar, and the unchecked cast relies on
    // that.
    static_cast<RevenueShareBar*>(m_shareBar)->setReport(report);
    // The name takes the amount from the label, so the label has to be set first.
    m_card->setAccessibleName(tr2(QStringLiteral("Revenue · last 30 days"), QStringLiteral("آمدنی · پچھلے 30 دن"))
                              + QStringLiteral(": ") + m_amount->text());
}

QString RevenueTeaser::amountText() const
{
    return m_amount->text();
}

namespace {

// An icon over a label of up to two lines. At rest it paints no background, so the card drawn by
// DashboardQuickActions shows through; hover or press adds a tint. Aligning the text to the top
// lets one-line and two-line labels start level across the row.
class QuickActionTile : public KitInteraction<QAbstractButton>
{
public:
    QuickActionTile(AppIcon icon, const QString& label, std::function<void()> onTap, QWidget* parent)
        : KitInteraction(parent)
    {
        setAccessibleName(label);
        connect(this, &QAbstractButton::clicked, this, guarded("quick action", std::move(onTap)));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(4, 8, 4, 8);
        column->setSpacing(8);
        column->addWidget(new TintedIcon(icon, AppColors::primary, 24, AppColors::sage, 48, 14, this), 0,
                          Qt::AlignHCenter);
        auto* text = new AppLabel(
            label, appTextStyle(TypeScale::caption, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), this);
        text->setWordWrap(true);
        text->setMaxLines(2);
        text->setEvenBaseline(true);
        text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        column->addWidget(text);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("QuickActionTile::paintEvent", [&] {
            const qreal tint = stateLayerOpacity();
            if (tint <= 0)
                return;
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(roundedBox(rect(), 12), withOpacity(AppColors::primary, tint));
        });
    }
};

}  // namespace

DashboardQuickActions::DashboardQuickActions(ProviderContainer& container, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardQuickActions"));
    auto* row = new QHBoxLayout(this);
    // The layout keeps clear of the shadow room that paintEvent takes off the card, then 8 pixels
    // more, so the tiles stay inside the drawn face.
    row->setContentsMargins(dashboardCardShadowRoom() + QMargins(8, 8, 8, 8));
    row->setSpacing(4);
    ProviderContainer* c = &container;
    const auto add = [&](const char* name, AppIcon icon, const QString& label, std::function<void()> onTap) {
        auto* tile = new QuickActionTile(icon, label, std::move(onTap), this);
        tile->setObjectName(QString::fromLatin1(name));
        row->addWidget(tile, 1);
    };
    add("quickScan", AppIcon::QrCodeScanner, tr2(QStringLiteral("Scan"), QStringLiteral("اسکین")), [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->pushNamed(RouteNames::staffScan);
    });
    add("quickAddBooks", AppIcon::Add, tr2(QStringLiteral("Add books"), QStringLiteral("کتابیں شامل کریں")), [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->pushNamed(RouteNames::staffAddCopy);
    });
    // This opens the members with "pending", whereas the hero's Members figure opens them with
    // "active".
    add("quickMembers", AppIcon::Groups, tr2(QStringLiteral("Members"), QStringLiteral("اراکین")),
        [this, c] { openStaffMembers(this, *c, QStringLiteral("pending")); });
    add("quickRooms", AppIcon::ViewAgenda, tr2(QStringLiteral("Rooms & Racks"), QStringLiteral("کمرے اور ریک")),
        [c] { openStaffTab(*c, 3); });
}

void DashboardQuickActions::paintEvent(QPaintEvent*)
{
    runGuarded("DashboardQuickActions::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The card is drawn smaller than the widget by the shadow room, because a widget can't
        // paint outside its own rect and the shadow needs that strip.
        paintDashboardCard(painter, QRectF(rect()).marginsRemoved(QMarginsF(dashboardCardShadowRoom())));
    });
}
