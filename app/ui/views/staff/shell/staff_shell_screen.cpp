/*
 * Frames the staff area: a sidebar or a bottom bar around one inner Navigator, whose first page
 * holds the tabs. The selected tab lives in staffNavigationIndexProvider; the bars write it, and
 * the watch on it calls showTab, which brings the tabs and both bars into line. Routes pushed on
 * the inner stack pass through makePage, which adds the column frame and the back gestures.
 * applyLayout sets what is visible whenever the current page changes, the area is shown or its
 * width crosses the breakpoint.
 */
#include "views/staff/shell/staff_shell_screen.h"

#include "models/staff/staff_route_args.h"
#include "providers/shell_state.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/uncaught_errors.h"
#include "views/common/busy_overlay.h"
#include "views/staff/common/staff_barcode_listener.h"
#include "views/staff/common/staff_layout.h"
#include "views/staff/common/staff_scan_taker.h"
#include "views/staff/shell/staff_sidebar.h"
#include "views/staff/shell/staff_tabs.h"
#include "widgets/app_bottom_nav_bar.h"
#include "widgets/back_gestures.h"
#include "widgets/bare_layout.h"
#include "widgets/loading_widget.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// In the inner stack the splash route name stands for the tabs page. makePage builds StaffTabs for
// it, and selectFromSidebar pops down to it.
bool isTabArea(const RouteSettings& settings)
{
    return settings.name == RouteNames::splash;
}

}  // namespace

PageKind StaffShellScreen::pageKindOf(const QString& route)
{
    // A route not listed here gets the area's wide column, so a new form page has to be added to
    // get the readable width.
    static const QStringList centred{
        RouteNames::staffScan,
        RouteNames::staffIssue,
        RouteNames::staffAddCopy,
        RouteNames::staffLibraryForm,
        RouteNames::staffPlaceForm,
        RouteNames::staffProfile,
        RouteNames::staffSendNotification,
        RouteNames::changePassword,
    };
    return centred.contains(route) ? PageKind::Readable : PageKind::AreaWide;
}

StaffShellScreen::StaffShellScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_routes(container),
      m_busy(addBusyOverlay(container, this)),
      m_sidebar(new StaffSidebar(container, 0, this)),
      m_content(new QWidget(this)),
      m_pages(new Navigator([this](const RouteSettings& settings) { return makePage(settings); }, m_content)),
      m_bottomBar(new AppBottomNavBar(staffTabItems(), 0, m_content)),
      m_scanner(new StaffBarcodeListener(this, m_busy)),
      m_guard([this] { sendAwayWithoutStaffAccess(); })
{
    setObjectName(QStringLiteral("staffShell"));
    m_content->setObjectName(QStringLiteral("staffContent"));
    m_content->setAutoFillBackground(true);
    QPalette sand = m_content->palette();
    sand.setColor(QPalette::Window, AppColors::sand);
    m_content->setPalette(sand);
    m_pages->setObjectName(QStringLiteral("staffPages"));

    // Left to right: under Urdu the row mirrors and the sidebar stands at the right.
    auto* row = bareRow(this, 0);
    row->addWidget(m_sidebar);
    row->addWidget(m_content, 1);
    auto* column = bareColumn(m_content, 0);
    // The pages have the only stretch, so they take the whole width up to their maximum. What is
    // left beyond it goes to the two empty stretches and centres the column.
    auto* centre = new QHBoxLayout;
    centre->addStretch(0);
    centre->addWidget(m_pages, 1);
    centre->addStretch(0);
    column->addLayout(centre, 1);
    column->addWidget(m_bottomBar);
    // The overlay was made before its siblings, which Qt therefore stacks above it; raising it
    // lets it cover them.
    m_busy->raise();

    m_sidebar->setPages(m_pages);
    connect(m_sidebar, &StaffSidebar::tabPressed, this,
            guarded("StaffShell sidebar", [this](int index) { selectFromSidebar(index); }));
    connect(m_bottomBar, &AppBottomNavBar::tapped, this, guarded("StaffShell bottom bar", [this](int index) {
                m_container.set(staffNavigationIndexProvider, index);
            }));
    connect(m_pages, &Navigator::currentChanged, this, guarded("StaffShell pages", [this] { applyLayout(); }));
    m_scanner->onScan = [this](const QString& code) { scanned(code); };
    m_scanner->onEscape = [this] { return escape(); };

    // The tabs page has to be pushed first: makePage sets m_tabs while building it, and showTab
    // uses that pointer.
    m_pages->pushNamed(RouteNames::splash);
    m_tab = container.watch(staffNavigationIndexProvider, this, [this](int index) { showTab(index); });
    showTab(container.read(staffNavigationIndexProvider));
    // From here on resizeEvent may call applyLayout. The call below sets the first layout, with
    // the scanner still off because the shell is not visible yet.
    m_built = true;
    applyLayout();
}

StaffShellScreen::~StaffShellScreen() = default;

NavigatorPage StaffShellScreen::makePage(const RouteSettings& settings)
{
    if (isTabArea(settings)) {
        auto tabs = std::make_unique<StaffTabs>(m_container);
        // The stack owns the page; this plain pointer is kept for showTab and for telling in
        // applyLayout whether the tabs are on top.
        m_tabs = tabs.get();
        return NavigatorPage{settings, std::move(tabs)};
    }
    const RouteDescription route = m_routes.generateRoute(settings);
    NavigatorPage page = m_routes.makePage(route);
    // Only routes of kind Screen get the column frame; other kinds go on as generated. release()
    // hands the page to the frame as a plain pointer, and the frame takes its place in
    // page.widget. scanned relies on this wrapping to reach the page inside.
    if (route.kind == RouteDescription::Kind::Screen && page.widget)
        page.widget = std::make_unique<StaffPageFrame>(page.widget.release(), pageKindOf(route.name));
    // The desktop's back gestures reach every page pushed here, also from inside a
    // field that would keep such a key to itself: Alt+Left and the mouse's back button
    // are the area's back request, Escape closes the page.
    if (page.widget) {
        // The handlers check this QPointer on each call, so a gesture that arrives after the shell
        // is gone does nothing.
        const QPointer<StaffShellScreen> shell(this);
        new BackGestures(
            page.widget.get(),
            [shell] {
                if (shell)
                    shell->goBack();
            },
            [shell] {
                if (shell)
                    shell->escape();
            });
    }
    return page;
}

void StaffShellScreen::applyLayout()
{
    m_wide = isStaffWideLayout(this);
    m_sidebar->setVisible(m_wide);
    // QWIDGETSIZE_MAX is Qt's value for no limit, so a narrow layout lifts the cap that the wide
    // one set.
    m_pages->setMaximumWidth(m_wide ? listColumnWidth : QWIDGETSIZE_MAX);
    // Narrow, a page opened over the tabs covers the bar as well.
    m_bottomBar->setVisible(!m_wide && m_pages->currentPage() == m_tabs);
    // The visibility test keeps the listener off while the area is built but not shown; showEvent
    // runs applyLayout again to turn it on.
    m_scanner->setActive(m_wide && isVisible());
}

// Only shows the index and does not write it to the provider. Code that wants another tab sets the
// provider instead, or the bars and the stored index would drift apart.
void StaffShellScreen::showTab(int index)
{
    m_tabs->select(index);
    m_sidebar->setSelectedIndex(index);
    m_bottomBar->setCurrentIndex(index);
}

void StaffShellScreen::selectFromSidebar(int index)
{
    // Every page above the tabs closes first, also for the tab already selected.
    m_pages->popUntil(isTabArea);
    m_container.set(staffNavigationIndexProvider, index);
}

void StaffShellScreen::scanned(const QString& code)
{
    // A sheet or picker over the pages keeps the scan from opening anything.
    if (const OverlayHost* host = OverlayHost::find(this); host && host->hasOpenOverlay())
        return;
    // The page on top gets the code first. If it is no StaffScanTaker, or takeScan returns false,
    // the scan page opens with the code. With the tabs on top the first cast already gives null,
    // so a scan there opens the scan page.
    if (const auto* frame = qobject_cast<StaffPageFrame*>(m_pages->currentPage()))
        if (auto* taker = dynamic_cast<StaffScanTaker*>(frame->page()); taker && taker->takeScan(code))
            return;
    m_pages->pushNamed(
        RouteNames::staffScan,
        QVariant::fromValue(StaffScanArgs{.mode = StaffScanMode::Copy, .intent = StaffScanIntent::Any, .code = code}));
}

// False means that nothing was closed here, and keyPressEvent then passes the key on. With a sheet
// or picker open the pages beneath it stay as they are.
bool StaffShellScreen::escape()
{
    if (const OverlayHost* host = OverlayHost::find(this); host && host->hasOpenOverlay())
        return false;
    return m_pages->maybePop();
}

void StaffShellScreen::goBack()
{
    bool refused = false;
    if (m_pages->maybePop())
        refused = true;
    if (m_container.read(staffNavigationIndexProvider) != 0) {
        m_container.set(staffNavigationIndexProvider, 0);
        refused = true;
    }
    // Reached with refused still false only if no page closed and the first tab was already
    // selected. Navigator::of(this) then looks outward from the shell, so this is the stack that
    // holds the area and not m_pages.
    if (!refused)
        if (Navigator* stack = Navigator::of(this))
            stack->maybePop();
}

// Sends home a signed-in user who has no staff profile. With a profile the area stays open, and
// with no user at all this check leaves the page alone.
void StaffShellScreen::sendAwayWithoutStaffAccess()
{
    if (m_container.read(staffProfileProvider) || !m_container.read(currentUserProvider))
        return;
    // The root stack comes first, the enclosing one is the fallback. All pages are removed along
    // with the area, so going back cannot return to it.
    if (Navigator* root = Navigator::root() ? Navigator::root() : Navigator::of(this))
        root->pushNamedAndRemoveAll(RouteNames::home);
}

void StaffShellScreen::showEvent(QShowEvent* event)
{
    runGuarded("StaffShellScreen::showEvent", [&] {
        QWidget::showEvent(event);
        applyLayout();
        m_guard.shown(this);
    });
}

void StaffShellScreen::hideEvent(QHideEvent* event)
{
    runGuarded("StaffShellScreen::hideEvent", [&] {
        QWidget::hideEvent(event);
        // A hidden area must not react to scans; the next showEvent decides anew whether the
        // listener runs.
        m_scanner->setActive(false);
    });
}

void StaffShellScreen::resizeEvent(QResizeEvent* event)
{
    runGuarded("StaffShellScreen::resizeEvent", [&] {
        QWidget::resizeEvent(event);
        // Acts only on crossing the breakpoint: with the limit at 900, going from 1000 to 950 does
        // nothing, and from 950 to 850 switches to the narrow layout.
        if (m_built && isStaffWideLayout(this) != m_wide)
            applyLayout();
    });
}

void StaffShellScreen::mousePressEvent(QMouseEvent* event)
{
    runGuarded("StaffShellScreen::mousePressEvent", [&] {
        // Catches back clicks that no child took, for example outside the pages, where no
        // BackGestures is attached. Accepting the event keeps it from travelling on to the parent
        // widget.
        if (event->button() == Qt::BackButton) {
            goBack();
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    });
}

void StaffShellScreen::keyPressEvent(QKeyEvent* event)
{
    runGuarded("StaffShellScreen::keyPressEvent", [&] {
        if (isBackKey(event)) {
            goBack();
            event->accept();
            return;
        }
        // Escape that no page took (the focus outside the pages, in the narrow layout
        // where no listener judges keys) closes the top page.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !event->isAutoRepeat()
            && escape()) {
            // escape() stands last in the condition, so it runs only for a plain first press.
            // Auto-repeat is left out so that holding the key closes one page and not the whole
            // stack.
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    });
}
