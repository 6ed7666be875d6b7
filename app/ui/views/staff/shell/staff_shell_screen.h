#pragma once

#include "route/route_generator.h"
#include "toolkit/after_first_frame.h"
#include "toolkit/provider.h"
#include "widgets/page_scaffolds.h"

#include <QWidget>

class AppBottomNavBar;
class LoadingWidget;
class Navigator;
class StaffBarcodeListener;
class StaffSidebar;
class StaffTabs;

// The staff area, the page of "/staff_home": the five tabs and the pages the staff
// screens open, in one page stack that both layouts share. Wide (900 logical pixels
// or more), the sidebar stands beside the pages (at the right under Urdu) and the
// scanner listener is on; narrow, a bottom bar lies under the tabs. Crossing the
// breakpoint changes only this frame: every open page, its typed text, focus,
// scroll position and awaited results stay as they were.
//
// The mouse's back button and Alt+Left go back: an open page closes, any tab but
// the Dashboard gives way to it, and only the Dashboard lets the area be left.
class StaffShellScreen : public QWidget
{
    Q_OBJECT

public:
    explicit StaffShellScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~StaffShellScreen() override;

    // The kind of a page pushed here, which sets its column's width: the scan, issue
    // and form pages take the readable width, every other page the area's column.
    static PageKind pageKindOf(const QString& route);

    Navigator* pages() const { return m_pages; }
    StaffTabs* tabs() const { return m_tabs; }
    StaffSidebar* sidebar() const { return m_sidebar; }
    AppBottomNavBar* bottomBar() const { return m_bottomBar; }
    StaffBarcodeListener* scanner() const { return m_scanner; }
    LoadingWidget* busyOverlay() const { return m_busy; }
    bool isWide() const { return m_wide; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    NavigatorPage makePage(const RouteSettings& settings);
    void applyLayout();
    void showTab(int index);
    void selectFromSidebar(int index);
    void scanned(const QString& code);
    bool escape();
    void goBack();
    void sendAwayWithoutStaffAccess();

    // Set once every member below is made: a resize may arrive while they are made.
    bool m_built = false;
    ProviderContainer& m_container;
    RouteGenerator m_routes;
    LoadingWidget* m_busy;
    StaffSidebar* m_sidebar;
    QWidget* m_content;
    Navigator* m_pages;
    StaffTabs* m_tabs = nullptr;
    AppBottomNavBar* m_bottomBar;
    StaffBarcodeListener* m_scanner;
    bool m_wide = true;
    Subscription m_tab;
    AfterFirstFrame m_guard;
};
