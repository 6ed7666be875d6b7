/*
 * Back reaches m_onBack by two routes: a shortcut active while focus is in the page or its
 * children, and an event filter on the page itself for presses that arrive there.
 */
#include "toolkit/back_gestures.h"

#include "toolkit/uncaught_errors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>

BackGestures::BackGestures(QWidget* page, std::function<void()> onBack) : QObject(page), m_onBack(std::move(onBack))
{
    page->installEventFilter(this);
    // A scrolling view would take Alt+Left as a step sideways.
    new QShortcut(QKeySequence::Back, page, guarded("BackGestures shortcut", [this] { m_onBack(); }),
                  Qt::WidgetWithChildrenShortcut);
}

bool BackGestures::isBackGesture(const QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Escape is matched only here, not by the shortcut, so a focused child gets it first and
        // can keep it.
        return key->key() == Qt::Key_Escape || key->matches(QKeySequence::Back);
    }
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<const QMouseEvent*>(event)->button() == Qt::BackButton;
    return false;
}

bool BackGestures::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "BackGestures::eventFilter",
        [&] {
            // parent() is the page given to the constructor; returning true ends delivery, so the
            // page's own handlers never see the gesture.
            if (watched != parent() || !isBackGesture(event))
                return false;
            event->accept();
            m_onBack();
            return true;
        },
        false);
}
