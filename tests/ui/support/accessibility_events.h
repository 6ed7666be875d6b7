#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>

class QWidget;

// What the application tells assistive technology while this lives: each event's kind
// and the item it is about, its name, role and focus read when the event is sent (a
// list's row may be gone by the time the test looks). The events are taken where the
// platform hands them to its accessibility bridges, so they are what a screen reader
// would get. One at a time.
class AccessibilityEvents
{
public:
    struct Event
    {
        QAccessible::Event type;
        QPointer<QObject> object;  // what sent it
        QString name;
        QAccessible::Role role = QAccessible::NoRole;
        bool focused = false;
    };

    AccessibilityEvents();
    ~AccessibilityEvents();
    AccessibilityEvents(const AccessibilityEvents&) = delete;
    AccessibilityEvents& operator=(const AccessibilityEvents&) = delete;

    QList<Event> events() const { return m_events; }
    // The events of one kind, oldest first.
    QList<Event> of(QAccessible::Event type) const;
    void clear() { m_events.clear(); }

    // Called by the bridge for each event.
    void record(QAccessibleEvent* event);

private:
    QList<Event> m_events;
};

// What a screen reader finds under a widget (itself included), depth first: each item's
// role, name and whether it can be pressed. Items marked invisible are left out, with
// what they hold.
struct AccessibleItem
{
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    bool pressable = false;
    QPointer<QObject> object;
};
QList<AccessibleItem> accessibleItems(QWidget* root);
