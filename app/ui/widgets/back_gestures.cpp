/*
 * Turns Escape, Alt+Left, the Back key and the mouse's back button into one back action for a
 * page. A filter on the application sees each event before its receiver, passes on what is no back
 * gesture or is aimed outside the page, and hands the rest to the Escape callback or to goBack().
 * Returning true swallows the event; false lets it reach its widget.
 */
#include "widgets/back_gestures.h"

#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

bool isBackGesture(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<QMouseEvent*>(event)->button() == Qt::BackButton;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A held key repeats its press, and each repeat would go back one more page.
    if (key->isAutoRepeat())
        return false;
    return (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) || isBackKey(key);
}

}  // namespace

bool isBackKey(const QKeyEvent* key)
{
    // Left on the keypad carries the keypad flag, which would fail the exact comparison with Alt.
    // Ctrl+Alt+Left still does not match.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Left && modifiers == Qt::AltModifier)
        || (key->key() == Qt::Key_Back && modifiers == Qt::NoModifier);
}

BackGestures::BackGestures(QWidget* page, QAbstractButton* back) : BackGestures(page, std::function<void()>())
{
    // The delegated constructor left m_onBack empty, which is what makes goBack() use this button.
    m_back = back;
}

BackGestures::BackGestures(QWidget* page, std::function<void()> onBack, std::function<void()> onEscape)
    : QObject(page),
      m_page(page),
      m_onBack(std::move(onBack)),
      m_onEscape(std::move(onEscape))
{
    qApp->installEventFilter(this);
}

bool BackGestures::goBack()
{
    if (m_onBack) {
        m_onBack();
        return true;
    }
    // False here leaves the key or click to the focused widget.
    if (!m_back || !m_back->isEnabled())
        return false;
    m_back->click();
    return true;
}

bool BackGestures::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "BackGestures::eventFilter",
        [&] {
            // Qt also sends input to the window object before the widget; skipping non-widgets
            // keeps one press from going back twice.
            if (!watched->isWidgetType() || !m_page || !isBackGesture(event))
                return false;
            auto* widget = static_cast<QWidget*>(watched);
            // isAncestorOf() stops at window borders, so a dialog parented to the page does not
            // count as inside it.
            if (widget != m_page && !m_page->isAncestorOf(widget))
                return false;
            if (!Navigator::isCurrent(m_page))
                return false;
            if (m_onEscape && event->type() == QEvent::KeyPress
                && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                m_onEscape();
                return true;
            }
            return goBack();
        },
        false);
}
