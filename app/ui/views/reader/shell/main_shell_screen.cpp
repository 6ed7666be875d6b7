/*
 * Hosts the reader's five tabs above a bottom bar, with an extra bar for staff who look at the
 * reader area. The tab choice lives in navigationIndexProvider: taps, links and the back action
 * write it there, and the watch answers with select, which builds a tab on its first visit and
 * brings the stack and the bottom bar into line. A change of account goes through followUser,
 * which rebuilds the two tabs that differ for staff. On first show a queued start step either
 * sends staff to their own area or opens a waiting link.
 */
#include "views/reader/shell/main_shell_screen.h"

#include "l10n/app_localizations.h"
#include "providers/area_state.h"
#include "providers/shell_state.h"
#include "route/app_requests.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "widgets/back_gestures.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/staff_view.h"
#include "views/reader/events/events_screen.h"
#include "views/reader/home/home_screen.h"
#include "views/reader/my_books/my_books_screen.h"
#include "views/reader/my_libraries/my_libraries_screen.h"
#include "views/account/profile/profile_screen.h"
#include "widgets/app_bottom_nav_bar.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/icon_view.h"
#include "widgets/staff_reader_notice.h"

#include <QBoxLayout>
#include <QPainter>
#include <QStackedLayout>

namespace {

// These numbers are at once the stack slots, the values of navigationIndexProvider and the
// positions in the bottom bar, so a change of order has to be made in all of them together.
constexpr int homeTab = 0;
constexpr int myBooksTab = 1;
constexpr int myLibraryTab = 2;
constexpr int eventsTab = 3;
constexpr int profileTab = 4;

}  // namespace

// --- MemberViewBar

MemberViewBar::MemberViewBar(QWidget* parent) : KitInteraction<QAbstractButton>(parent)
{
    setObjectName(QStringLiteral("memberViewBar"));
    const QString back = tr2(QStringLiteral("Back to staff area"), QStringLiteral("اسٹاف ایریا پر واپس جائیں"));
    // The label further down takes its wording from text(), so the text is set before that label
    // is built.
    setLabelText(tr2(QStringLiteral("Member preview"), QStringLiteral("رکن کا پیش منظر")));
    setAccessibleDescription(back);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(16_w), int(8_h), int(12_w), int(8_h));
    row->setSpacing(int(10_w));
    row->addWidget(new IconView(AppIcon::LocalLibrary, 20_r, AppColors::onPrimary, this), 0, Qt::AlignVCenter);
    auto* label = new AppLabel(
        text(), appTextStyle(TypeScale::bodySmall, {.color = AppColors::onPrimary, .fontWeight = QFont::DemiBold}),
        this);
    label->setObjectName(QStringLiteral("memberViewText"));
    label->setWordWrap(true);
    label->setMaxLines(2);
    row->addWidget(label, 1, Qt::AlignVCenter);
    auto* pill = new PillBadge(back, PillTone::Outline, {.icon = AppIcon::Dashboard}, this);
    pill->setObjectName(QStringLiteral("memberViewBack"));
    row->addWidget(pill, 0, Qt::AlignVCenter);
    // The bar is one button, so clicks on its icon, label and pill have to fall through to it. The
    // search covers the children that exist at this moment, so it must come after the last one is
    // added.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The size follows the row layout with its margins, so the bar has room for its label and pill.
// Both size methods need the layout made in the constructor.
QSize MemberViewBar::sizeHint() const
{
    return layout()->sizeHint();
}

QSize MemberViewBar::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void MemberViewBar::paintEvent(QPaintEvent*)
{
    runGuarded("MemberViewBar::paintEvent", [&] {
        QPainter painter(this);
        painter.fillRect(rect(), AppColors::primary);
        // The interaction tint is laid over the primary fill; at zero opacity there is nothing to
        // add.
        if (const qreal tint = stateLayerOpacity(); tint > 0)
            painter.fillRect(rect(), withOpacity(AppColors::onPrimary, tint));
    });
}

// --- MainShellScreen

MainShellScreen::MainShellScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_tabsHost(new QWidget(this)),
      m_tabs(new QStackedLayout(m_tabsHost)),
      m_memberBar(new MemberViewBar(this)),
      m_bottomBar(new AppBottomNavBar(0, this)),
      m_start([this] { start(); })
{
    setObjectName(QStringLiteral("mainShell"));
    setFocusPolicy(Qt::ClickFocus);
    new BackGestures(this, [this] { goBack(); });
    // A plain widget fills itself with the palette's Window colour only when auto fill is on, so
    // the sand colour needs both settings.
    setAutoFillBackground(true);
    QPalette sand = palette();
    sand.setColor(QPalette::Window, AppColors::sand);
    setPalette(sand);
    m_bottomBar->setObjectName(QStringLiteral("readerTabBar"));

    // Every tab has its slot from the start; a slot holds an empty box until its tab
    // is first selected.
    for (int index = 0; index < tabCount; ++index) {
        auto* empty = new QWidget;
        empty->setFixedSize(0, 0);
        m_tabs->addWidget(empty);
        // m_content runs parallel to the stack slots. A null entry means that the slot still holds
        // its empty box, and tab() passes that null on.
        m_content.append(nullptr);
    }
    auto* column = bareColumn(this, 0);
    column->addWidget(m_tabsHost, 1);
    column->addWidget(m_memberBar);
    column->addWidget(m_bottomBar);

    // A tap only writes the index; the stack and the bar move when the watch below calls select.
    connect(m_bottomBar, &AppBottomNavBar::tapped, this,
            guarded("MainShell tab bar", [this](int index) { m_container.set(navigationIndexProvider, index); }));
    connect(m_memberBar, &QAbstractButton::clicked, this,
            guarded("MainShell member view bar", [this] { StaffView::toStaff(m_container); }));

    // The tabs show only from the shell's first show on, after its start step is
    // queued: the start step then runs before any tab's own first-frame work, so a
    // waiting link is on its tab when that tab looks for it.
    m_tabsHost->hide();
    // Records the role before any tab is built, since followUser compares against it to decide
    // whether tabs 1 and 2 are out of date.
    m_builtForStaff = isStaff();
    m_memberBar->setVisible(m_builtForStaff);
    m_index = container.watch(navigationIndexProvider, this, [this](int index) { select(index); });
    m_user = container.watch(currentUserProvider, this, [this](const auto&) { followUser(); });
    // Opens the tab for the index held now. Selecting the same tab twice builds nothing new, so it
    // does no harm if the watch has already reported this index.
    select(container.read(navigationIndexProvider));
}

// Gives null for an index out of range and for a tab that has not been visited yet.
QWidget* MainShellScreen::tab(int index) const
{
    return index >= 0 && index < tabCount ? m_content[index].data() : nullptr;
}

// Reads the account afresh on each call; with nobody signed in the answer is false.
bool MainShellScreen::isStaff() const
{
    const std::optional<User> user = m_container.read(currentUserProvider);
    return user && user->isStaff();
}

// The role is read at the moment of building, so a tab first opened after a change of account
// comes out right without a rebuild. The widget has no parent yet; placeTab puts it into the
// stack, which gives it one.
QWidget* MainShellScreen::buildTab(int index)
{
    const bool staff = isStaff();
    switch (index) {
    case homeTab:
        return new HomeScreen(m_container);
    case myBooksTab:
        if (staff)
            return new StaffReaderNotice(m_container, tr2(QStringLiteral("My Books"), QStringLiteral("میری کتابیں")));
        return new MyBooksScreen(m_container);
    case myLibraryTab:
        if (staff)
            return new StaffReaderNotice(m_container,
                                         tr2(QStringLiteral("My Library"), QStringLiteral("میری لائبریری")));
        return new MyLibrariesScreen(m_container);
    case eventsTab:
        return new EventsScreen(m_container);
    case profileTab:
        return new ProfileScreen(m_container);
    }
    return nullptr;
}

// Swaps the content of one slot and leaves the other slots where they were. The new widget goes in
// first and pushes the old one along: replacing slot 1 moves the old page to 2 and My Library to
// 3, and taking the old page out brings My Library back to 2.
void MainShellScreen::placeTab(int index, QWidget* content)
{
    QWidget* previous = m_tabs->widget(index);
    m_tabs->insertWidget(index, content);
    m_tabs->removeWidget(previous);
    // Removing a widget from the stack neither hides nor deletes it, so both are done here. The
    // delayed delete lets a call still running inside the old page finish first.
    previous->hide();
    previous->deleteLater();
    m_content[index] = content;
}

void MainShellScreen::select(int index)
{
    // An index out of range opens Home: a stored 7 gives tab 0. The provider keeps its value; only
    // m_current and the views use the corrected one.
    if (index < 0 || index >= tabCount)
        index = homeTab;
    if (!m_visited.contains(index)) {
        // Marked before the build, so a select of the same tab made during the build does not
        // build it a second time.
        m_visited.insert(index);
        placeTab(index, buildTab(index));
    }
    m_current = index;
    m_tabs->setCurrentIndex(index);
    m_bottomBar->setCurrentIndex(index);
}

// Tabs 1 and 2 switch between the reader's screens and the staff notice when the
// account changes; the member preview bar follows.
void MainShellScreen::followUser()
{
    const bool staff = isStaff();
    m_memberBar->setVisible(staff);
    // Account updates that leave the role alone stop here, so the open tabs keep their state.
    if (staff == m_builtForStaff)
        return;
    m_builtForStaff = staff;
    for (int index : {myBooksTab, myLibraryTab}) {
        // A tab not yet visited needs no swap: select will build it for the role that holds by
        // then.
        if (!m_visited.contains(index))
            continue;
        placeTab(index, buildTab(index));
        // Taking out the page on show makes the stack move on to another one, so the slot has to
        // be selected again.
        if (index == m_current)
            m_tabs->setCurrentIndex(index);
    }
}

// Readers, and staff who chose the member view, go on to the waiting link; other staff are sent to
// their own area.
void MainShellScreen::start()
{
    if (isStaff() && !m_container.read(staffMemberViewProvider)) {
        // A pending link stays for the reader area of another time.
        m_container.read(appRequestsProvider)->restartAt(RouteNames::staffHome);
        return;
    }
    openPendingLink();
}

// Handles the waiting link by its kind. Kinds finished here clear it first, while Library and
// Event leave it in the provider for their tab to pick up, so clearing it there would lose the
// target.
void MainShellScreen::openPendingLink()
{
    // This is a copy, so the city's id and name can still be read after clear() has emptied the
    // provider.
    const std::optional<DeepLinkTarget> link = m_container.read(pendingDeepLinkProvider);
    if (!link)
        return;
    Navigator* stack = Navigator::of(this);
    const auto clear = [this] { m_container.set(pendingDeepLinkProvider, std::nullopt); };
    switch (link->kind) {
    case DeepLinkKind::LibraryDirectory:
        clear();
        // Home is chosen before the push, so it is the tab underneath when the directory is left.
        m_container.set(navigationIndexProvider, homeTab);
        if (stack)
            stack->pushNamed(RouteNames::libraryDirectory);
        return;
    case DeepLinkKind::CityLibraries:
        clear();
        m_container.set(navigationIndexProvider, homeTab);
        // The area first, so that the directory's first request is for the city.
        if (link->id) {
            // The area id is built from the city id: 42 gives "city:42". Without an id this step
            // is skipped and the directory opens with the area already selected.
            const Area city{.id = QStringLiteral("city:%1").arg(*link->id),
                            .cityId = link->id,
                            .name = link->name,
                            .librariesCount = 0};
            m_container.set(selectedAreaProvider, m_container.read(selectedAreaProvider).withArea(city));
        }
        if (stack)
            stack->pushNamed(RouteNames::libraryDirectory);
        return;
    case DeepLinkKind::Library:
        // Home opens it.
        m_container.set(navigationIndexProvider, homeTab);
        return;
    case DeepLinkKind::NearbyLibraries:
        clear();
        m_container.set(navigationIndexProvider, homeTab);
        return;
    case DeepLinkKind::Events:
        clear();
        m_container.set(navigationIndexProvider, eventsTab);
        return;
    case DeepLinkKind::Event:
        // The Events tab opens it.
        m_container.set(navigationIndexProvider, eventsTab);
        return;
    }
}

// Goes back one level at a time. Staff on the Events tab first come to Home and only with the next
// step to the staff area; a reader on Home leaves it to the navigator whether there is anything to
// pop.
void MainShellScreen::goBack()
{
    const bool staff = isStaff();
    if (m_current != homeTab) {
        m_container.set(navigationIndexProvider, homeTab);
        return;
    }
    if (staff) {
        StaffView::toStaff(m_container);
        return;
    }
    if (Navigator* stack = Navigator::of(this))
        stack->maybePop();
}

void MainShellScreen::showEvent(QShowEvent* event)
{
    runGuarded("MainShellScreen::showEvent", [&] {
        QWidget::showEvent(event);
        // Comes before the tabs are shown, which is the order the constructor's hidden host relies
        // on.
        m_start.shown(this);
        // Only the first show reveals the tabs; later show events leave the host as it is.
        if (!m_shown) {
            m_shown = true;
            m_tabsHost->show();
        }
    });
}
