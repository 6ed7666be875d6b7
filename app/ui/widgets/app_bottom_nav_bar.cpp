/*
 * Draws a bottom tab bar and carries a tap from a tab to whoever owns the bar. A tap only emits
 * tapped(); the owner answers with setCurrentIndex(), which hands the new selection to the tabs. A
 * visible tab whose selection changes then runs its animation, whose ticks do no more than ask for
 * a repaint, and the painting reads the progress back from selection(). Keyboard focus is kept
 * apart from the selection: arrow keys move focus and the tab stop, while setCurrentIndex() brings
 * the stop back to the selected tab. The variant for pushed pages answers its own taps by setting
 * the shell's index and popping the stack.
 */
#include "widgets/app_bottom_nav_bar.h"

#include "l10n/app_localizations.h"
#include "platform/haptic_feedback.h"
#include "providers/shell_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "theme/shadows.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/paint_util.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int changeMs = 260;
constexpr qreal barHeight = 66_h;
constexpr qreal cornerRadius = 20_r;
// The offset is negative, so the shadow falls above the bar. The constructor and paintEvent() both
// take the room for it from extent().
const BoxShadow barShadow{withOpacity(AppColors::ink, 0.08), QPointF(0, -2), 12};
constexpr qreal pillHeight = 30_h;
constexpr qreal pillNarrow = 40_w;
constexpr qreal pillWide = 52_w;
constexpr qreal tabIconSize = 22_r;
constexpr qreal labelSize = TypeScale::footnote;
constexpr qreal dotHeight = 3_h;
constexpr qreal dotWidth = 14_w;

TextStyle labelStyle(bool selected)
{
    return appTextStyle(labelSize,
                        {.color = selected ? AppColors::primary : AppColors::muted,
                         .fontWeight = selected ? QFont::Bold : QFont::Medium});
}

}  // namespace

// The position in this list is the index that tapped() reports: Home is 0 and Profile is 4. The
// active icon comes first in an item. A tab copies its item, so a bar keeps the labels it was
// built with.
QList<NavBarItem> defaultNavBarItems()
{
    return {
        {AppIcon::Home, AppIcon::Home, tr2(QStringLiteral("Home"), QStringLiteral("ہوم"))},
        {AppIcon::AutoStories, AppIcon::ImportContacts, tr2(QStringLiteral("My Books"), QStringLiteral("میری کتابیں"))},
        {AppIcon::LocalLibrary, AppIcon::LocalLibrary,
         tr2(QStringLiteral("My Library"), QStringLiteral("میری لائبریری"))},
        {AppIcon::Event, AppIcon::EventNote, tr2(QStringLiteral("Events"), QStringLiteral("تقریبات"))},
        {AppIcon::Person, AppIcon::PersonOutline, tr2(QStringLiteral("Profile"), QStringLiteral("پروفائل"))},
    };
}

NavBarTab::NavBarTab(const NavBarItem& item, bool selected, QWidget* parent)
    : SelectableButton(item.label, selected, parent),
      m_item(item),
      m_change(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_change->setDuration(changeMs);
    connect(m_change, &QVariantAnimation::valueChanged, this, guarded("NavBarTab change", [this] { update(); }));
}

void NavBarTab::selectionChanged()
{
    // A hidden tab skips the animation: with none running, selection() gives the final look
    // straight away.
    if (!isVisible()) {
        update();
        return;
    }
    const bool selected = isSelected();
    // Stopped first because start() does nothing on an animation that is already running. The new
    // run begins at the full opposite look, so isSelected() must already give the new state here.
    m_change->stop();
    m_change->setStartValue(selected ? 0.0 : 1.0);
    m_change->setEndValue(selected ? 1.0 : 0.0);
    m_change->start();
}

// How far the tab is into its selected look, 0 to 1.
qreal NavBarTab::selection() const
{
    // Outside a run the checked state decides, so a tab built as selected is painted in its full
    // look without animating.
    if (m_change->state() == QAbstractAnimation::Running)
        return m_change->currentValue().toReal();
    return isChecked() ? 1.0 : 0.0;
}

QSize NavBarTab::sizeHint() const
{
    // Measured in the bold style whether selected or not, so the hint stays the same when the
    // selection changes. The sum below must match `total` in paintEvent().
    const qreal label = lineBoxHeight(labelStyle(true));
    return QSize(int(pillWide + 8_w), int(pillHeight + 4_h + label + 4_h + dotHeight));
}

QSize NavBarTab::minimumSizeHint() const
{
    return QSize(int(pillNarrow), sizeHint().height());
}

void NavBarTab::paintEvent(QPaintEvent*)
{
    runGuarded("NavBarTab::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal t = selection();
        // The curve overshoots: near t = 0.58 it gives about 1.1, so the pill reaches about 40 +
        // 12 * 1.1 = 53.2 units before it settles at 52. Only the pill's width uses it; the fades
        // and the dot follow t.
        const qreal grown = QEasingCurve(QEasingCurve::OutBack).valueForProgress(t);
        const qreal label = lineBoxHeight(labelStyle(true));
        const qreal total = pillHeight + 4_h + label + 4_h + dotHeight;
        const qreal top = (height() - total) / 2;
        const qreal cx = width() / 2.0;

        // The hover or press tint has the full pill width at any t and is drawn first, so the sage
        // pill lies over it.
        const qreal opacity = stateLayerOpacity();
        if (opacity > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(AppColors::primary, opacity));
            painter.drawPath(roundedBox(QRectF(cx - pillWide / 2, top, pillWide, pillHeight), pillHeight / 2));
        }
        if (t > 0) {
            const qreal pill = pillNarrow + (pillWide - pillNarrow) * grown;
            painter.setPen(Qt::NoPen);
            // The pill fades in faster than the rest: 60 % at t = 0.4 and full from t = 2/3.
            painter.setBrush(withOpacity(AppColors::sage, qMin(1.0, t * 1.5)));
            painter.drawPath(roundedBox(QRectF(cx - pill / 2, top, pill, pillHeight), pillHeight / 2));
        }
        const QRectF iconBox(cx - tabIconSize / 2, top + (pillHeight - tabIconSize) / 2, tabIconSize, tabIconSize);
        // The two icons cross-fade in the same box: at t = 0.5 both are drawn at half strength.
        if (t < 1)
            paintIcon(painter, iconBox, m_item.icon, tabIconSize, withOpacity(AppColors::muted, 1 - t),
                      layoutDirection());
        if (t > 0) {
            // The selected icon fades in and grows from 70 %.
            painter.setOpacity(t);
            paintIcon(painter, iconBox, m_item.activeIcon, tabIconSize * (0.7 + 0.3 * t), AppColors::primary,
                      layoutDirection());
            painter.setOpacity(1);
        }

        // Weight and colour cannot blend here, so the label switches once, halfway through the
        // change.
        const TextStyle style = labelStyle(t >= 0.5);
        TextBlock text(m_item.label, style,
                       {.wrap = false, .alignment = Qt::AlignHCenter, .direction = layoutDirection()});
        // The block centres its line within the width it is laid out in.
        text.layout(width() - 4);
        const qreal labelTop = top + pillHeight + 4_h;
        // The 2 pixels on the left match the 4 taken off the layout width. The line is centred in
        // the height of a bold label, so a change of weight does not move the parts around it.
        text.draw(painter, QPointF(2, labelTop + (label - text.size().height()) / 2));

        if (t > 0) {
            const qreal dot = dotWidth * t;
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppColors::gold);
            painter.drawPath(roundedBox(QRectF(cx - dot / 2, labelTop + label + 4_h, dot, dotHeight), dotHeight / 2));
        }
    });
}

AppBottomNavBar::AppBottomNavBar(int currentIndex, QWidget* parent)
    : AppBottomNavBar(defaultNavBarItems(), currentIndex, parent)
{ }

AppBottomNavBar::AppBottomNavBar(const QList<NavBarItem>& items, int currentIndex, QWidget* parent)
    : QWidget(parent),
      m_current(currentIndex)
{
    setObjectName(QStringLiteral("bottomNavBar"));
    const QMarginsF room = barShadow.extent();
    // The widget is taller than the bar by the shadow's room, and the row's top margin keeps the
    // tabs out of that strip.
    setFixedHeight(int(barHeight + room.top()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(8_w), int(room.top()), int(8_w), 0);
    row->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* tab = new NavBarTab(items[i], i == currentIndex, this);
        tab->setObjectName(QStringLiteral("navTab%1").arg(i));
        row->addWidget(tab, 1);
        connect(tab, &QAbstractButton::clicked, this, guarded("AppBottomNavBar tap", [this, i] { tap(i); }));
        // The filter sees arrow keys before the button does, which would otherwise move the focus
        // in its own way.
        tab->installEventFilter(this);
        m_tabs.append(tab);
    }
    setTabStop(currentIndex);
}

// Emits nothing, so an owner may call it from its tapped() handler without a loop. It also takes
// the tab stop back from wherever the arrow keys left it.
void AppBottomNavBar::setCurrentIndex(int index)
{
    m_current = index;
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setSelected(i == index);
    setTabStop(index);
}

void AppBottomNavBar::tap(int index)
{
    // m_current stays as it is until the owner calls setCurrentIndex(); a tap on the current tab
    // is passed on without the haptic click.
    if (index != m_current)
        HapticFeedback::selectionClick();
    Q_EMIT tapped(index);
}

void AppBottomNavBar::setTabStop(int index)
{
    // With no tab selected, Tab stops at the first.
    const int stop = index >= 0 && index < m_tabs.size() ? index : 0;
    // The other tabs keep click focus, so the mouse and setFocus() still reach them.
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool AppBottomNavBar::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "AppBottomNavBar::eventFilter",
        [&] {
            if (event->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Left && key != Qt::Key_Right)
                return false;
            const int from = int(m_tabs.indexOf(static_cast<NavBarTab*>(watched)));
            if (from < 0)
                return false;
            // The tabs run from the start edge: under right-to-left text Right goes back.
            const bool towardsEnd = (key == Qt::Key_Right) == (layoutDirection() == Qt::LeftToRight);
            // From tab 2, Right goes to 3 under left-to-right text and to 1 under right-to-left.
            const int to = from + (towardsEnd ? 1 : -1);
            if (to >= 0 && to < m_tabs.size()) {
                // The stop moves along with the focus, so Tab leaves the bar from here instead of
                // stopping at another tab. The selection does not change until the tab is clicked.
                setTabStop(to);
                m_tabs[to]->setFocus(Qt::TabFocusReason);
            }
            // The key is consumed at the ends too: focus neither wraps round nor leaves the bar.
            return true;
        },
        false);
}

void AppBottomNavBar::paintEvent(QPaintEvent*)
{
    runGuarded("AppBottomNavBar::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal top = barShadow.extent().top();
        // Rounded at the top only: the bottom corners reach past the widget.
        const QRectF bar(0, top, width(), height() - top + cornerRadius);
        paintBoxShadow(painter, bar, cornerRadius, barShadow);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::cream);
        painter.drawPath(roundedBox(bar, cornerRadius));
    });
}

PushedScreenBottomNavBar::PushedScreenBottomNavBar(ProviderContainer& container, int currentIndex, QWidget* parent)
    : AppBottomNavBar(currentIndex, parent)
{
    connect(this, &AppBottomNavBar::tapped, this,
            guarded("PushedScreenBottomNavBar tap", [this, shell = &container](int index) {
                // The index is set before the pop, which may take away the page that holds this
                // bar. Without a navigator the tab is still selected but nothing is popped. The
                // container is kept by address and must outlive the bar.
                shell->set(navigationIndexProvider, index);
                if (Navigator* stack = Navigator::of(this))
                    stack->popUntil([](const RouteSettings& route) { return route.name == RouteNames::home; });
            }));
}
