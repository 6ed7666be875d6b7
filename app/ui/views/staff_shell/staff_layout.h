#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// The staff area has two layouts: wide (a sidebar beside the pages) from a window
// width of 900 logical pixels, narrow (a bottom bar under them) below.
constexpr qreal staffWideBreakpoint = 900;

inline bool isStaffWideWidth(qreal windowWidth)
{
    return windowWidth >= staffWideBreakpoint;
}

// Whether the window that holds widget is in the wide staff layout now.
bool isStaffWideLayout(const QWidget* widget);

// Follows the layout of the window that holds a widget: calls back once the widget
// is first shown and again whenever the window crosses the breakpoint, so that a
// page follows a resize without being rebuilt. Lives as long as the widget.
class StaffLayoutWatch : public QObject
{
    Q_OBJECT

public:
    StaffLayoutWatch(QWidget* widget, std::function<void(bool wide)> changed);

    // The layout last told; none before the widget was first shown.
    std::optional<bool> isWide() const { return m_wide; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void check();

    QWidget* m_widget;
    QPointer<QWidget> m_window;
    std::function<void(bool)> m_changed;
    std::optional<bool> m_wide;
};

// A page of a form or a scan centred at most 720 logical pixels wide in the wide
// layout, and as wide as the window in the narrow one.
class StaffCentredPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxWideWidth = 720;

    // Takes the page over.
    explicit StaffCentredPage(QWidget* page, QWidget* parent = nullptr);

    QWidget* page() const { return m_page; }

private:
    QWidget* m_page;
};
