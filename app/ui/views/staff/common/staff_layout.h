#pragma once

#include "widgets/page_scaffolds.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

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

// The one frame of every page pushed in the staff area. The page fills the frame; in
// the wide layout what it shows keeps to its kind's column width, centred, so that its
// header and its rows share the column's edge, while its scroll bar stays at the
// frame's edge, outside the column. Narrow, the column is as wide as the window.
class StaffPageFrame : public QWidget
{
    Q_OBJECT

public:
    // Takes the page over.
    StaffPageFrame(QWidget* page, PageKind kind, QWidget* parent = nullptr);

    QWidget* page() const { return m_page; }
    PageKind kind() const { return m_kind; }
    // The column, in the frame's coordinates.
    QRect column() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeColumn();

    QWidget* m_page;
    PageKind m_kind;
    bool m_wide = false;
};
