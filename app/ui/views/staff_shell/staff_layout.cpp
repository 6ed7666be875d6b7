#include "views/staff_shell/staff_layout.h"

#include "toolkit/uncaught_errors.h"

#include <QEvent>
#include <QHBoxLayout>

bool isStaffWideLayout(const QWidget* widget)
{
    return widget && isStaffWideWidth(widget->window()->width());
}

StaffLayoutWatch::StaffLayoutWatch(QWidget* widget, std::function<void(bool wide)> changed)
    : QObject(widget), m_widget(widget), m_changed(std::move(changed))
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
    return runGuarded("StaffLayoutWatch::eventFilter", [&] {
        const QEvent::Type type = event->type();
        if (watched == m_widget && (type == QEvent::Show || type == QEvent::ParentChange))
            follow();
        else if (watched == m_window && type == QEvent::Resize)
            check();
        return QObject::eventFilter(watched, event);
    }, false);
}

StaffCentredPage::StaffCentredPage(QWidget* page, QWidget* parent) : QWidget(parent), m_page(page)
{
    setObjectName(QStringLiteral("staffCentredPage"));
    // The stack focuses the page it shows: the focus goes on to the page inside.
    setFocusProxy(page);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The page grows first; what it cannot take goes to both sides alike.
    row->addStretch(0);
    row->addWidget(page, 1);
    row->addStretch(0);
    new StaffLayoutWatch(this, [page](bool wide) {
        page->setMaximumWidth(wide ? maxWideWidth : QWIDGETSIZE_MAX);
    });
}
