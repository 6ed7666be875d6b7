/*
 * Puts a recording bridge where the platform looks for its accessibility bridges, and lists the
 * accessible items under a widget. The bridge passes each update to the one AccessibilityEvents
 * object alive, found through a pointer shared by the whole file; with none alive, updates are
 * dropped. The listing walks the accessible tree when asked and needs no recorder.
 */
#include "support/accessibility_events.h"

#include <QAccessibleBridge>
#include <QAccessibleBridgePlugin>
#include <QWidget>
#include <QtPlugin>

namespace {

// The bridge outlives every recorder, so this is null whenever no recorder is there to take
// events.
AccessibilityEvents* listening = nullptr;

class RecordingBridge : public QAccessibleBridge
{
public:
    void setRootObject(QAccessibleInterface*) override { }
    void notifyAccessibilityUpdate(QAccessibleEvent* event) override
    {
        if (listening)
            listening->record(event);
    }
};

}  // namespace

// Built into the suites as a static plugin: the platform loads it as it loads the
// accessibility bridges of a desktop.
class RecordingBridgePlugin : public QAccessibleBridgePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QAccessibleBridgeFactoryInterface_iid FILE "accessibility_events.json")

public:
    // The platform asks once and keeps it to the end without deleting it.
    QAccessibleBridge* create(const QString&) override
    {
        static RecordingBridge bridge;
        return &bridge;
    }
};

// A static plugin is found by Qt only once it is imported.
Q_IMPORT_PLUGIN(RecordingBridgePlugin)

AccessibilityEvents::AccessibilityEvents()
{
    // A second recorder would take the events away from the first.
    Q_ASSERT(!listening);
    listening = this;
}

AccessibilityEvents::~AccessibilityEvents()
{
    listening = nullptr;
}

QList<AccessibilityEvents::Event> AccessibilityEvents::of(QAccessible::Event type) const
{
    QList<Event> found;
    for (const Event& event : m_events) {
        if (event.type == type)
            found << event;
    }
    return found;
}

void AccessibilityEvents::record(QAccessibleEvent* event)
{
    Event seen{.type = event->type(), .object = event->object()};
    // Without an interface the event is still recorded, with an empty name, NoRole and no focus.
    if (QAccessibleInterface* about = event->accessibleInterface()) {
        seen.name = about->text(QAccessible::Name);
        seen.role = about->role();
        seen.focused = about->state().focused;
    }
    m_events << seen;
}

namespace {

void collect(QAccessibleInterface* item, QList<AccessibleItem>& found)
{
    if (!item || !item->isValid())
        return;
    if (item->state().invisible)
        return;
    // Null for items that offer no actions, which then count as not pressable.
    const QAccessibleActionInterface* actions = item->actionInterface();
    found << AccessibleItem{.role = item->role(),
                            .name = item->text(QAccessible::Name),
                            .pressable
                            = actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()),
                            .object = item->object()};
    for (int child = 0; child < item->childCount(); ++child)
        collect(item->child(child), found);
}

}  // namespace

QList<AccessibleItem> accessibleItems(QWidget* root)
{
    QList<AccessibleItem> found;
    // A null interface is turned away by collect, which leaves the list empty.
    collect(QAccessible::queryAccessibleInterface(root), found);
    return found;
}

#include "accessibility_events.moc"
