#include "views/staff/common/staff_layout.h"

#include "toolkit/uncaught_errors.h"
#include "widgets/bare_layout.h"

#include <QEvent>
#include <QHBoxLayout>

bool isStaffWideLayout(const QWidget* widget)
{
    return widget && isStaffWideWidth(widget->window()->width());
}

StaffLayoutWatch::StaffLayoutWatch(QWidget* widget, std::function<void(bool wide)> changed)
    : QObject(widget),
      m_widget(widget),
      m_changed(std::move(changed))
{
    widget->installEventFilter(this);
    if (widget->isVisible())
        follow();
}

// The widget may move to another window (a page made before it is placed).
void StaffLayoutWatch::follow()
{
    QWidget* window = m_widget->window();
    if (window != m_window) {
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = window;
        if (window != m_widget)
            window->installEventFilter(this);
    }
    check();
}

void StaffLayoutWatch::check()
{
    const bool wide = isStaffWideLayout(m_widget);
    if (m_wide == wide)
        return;
    m_wide = wide;
    m_changed(wide);
}

bool StaffLayoutWatch::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "StaffLayoutWatch::eventFilter",
        [&] {
            const QEvent::Type type = event->type();
            if (watched == m_widget && (type == QEvent::Show || type == QEvent::ParentChange))
                follow();
            else if (watched == m_window && type == QEvent::Resize)
                check();
            return QObject::eventFilter(watched, event);
        },
        false);
}

StaffPageFrame::StaffPageFrame(QWidget* page, PageKind kind, QWidget* parent)
    : QWidget(parent),
      m_page(page),
      m_kind(kind)
{
    setObjectName(QStringLiteral("staffPageFrame"));
    // The stack focuses the page it shows: the focus goes on to the page inside.
    setFocusProxy(page);
    auto* row = bareRow(this);
    row->addWidget(page);
    // A page that changes what it holds (a loaded document in place of its spinner)
    // asks for a new layout: the new pieces keep to the column too.
    page->installEventFilter(this);
    new StaffLayoutWatch(this, [this](bool wide) {
        m_wide = wide;
        placeColumn();
    });
}

QRect StaffPageFrame::column() const
{
    const int width = m_wide ? qMin(this->width(), pageColumnWidth(m_kind)) : this->width();
    return QRect((this->width() - width) / 2, 0, width, height());
}

void StaffPageFrame::placeColumn()
{
    keepToColumn(m_page, column().left());
}

void StaffPageFrame::resizeEvent(QResizeEvent* event)
{
    runGuarded("StaffPageFrame::resizeEvent", [&] {
        QWidget::resizeEvent(event);
        placeColumn();
    });
}

bool StaffPageFrame::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "StaffPageFrame::eventFilter",
        [&] {
            if (watched == m_page && event->type() == QEvent::LayoutRequest)
                placeColumn();
            return QWidget::eventFilter(watched, event);
        },
        false);
}
