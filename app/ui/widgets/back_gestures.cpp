#include "widgets/back_gestures.h"

#include "toolkit/uncaught_errors.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QWidget>

BackGestures::BackGestures(QWidget* page, QAbstractButton* back)
    : BackGestures(page, std::function<void()>())
{
    m_back = back;
}

BackGestures::BackGestures(QWidget* page, std::function<void()> onBack) : QObject(page), m_onBack(std::move(onBack))
{
    page->installEventFilter(this);
    auto* shortcut = new QShortcut(page);
    shortcut->setKeys(QKeySequence::Back);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, guarded("BackGestures shortcut", [this] { goBack(); }));
}

bool BackGestures::goBack()
{
    if (m_onBack) {
        m_onBack();
        return true;
    }
    if (!m_back || !m_back->isEnabled())
        return false;
    m_back->click();
    return true;
}

bool BackGestures::eventFilter(QObject* watched, QEvent* event)
{
    bool taken = false;
    runGuarded("BackGestures::eventFilter", [&] {
        bool gesture = false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            gesture = !key->isAutoRepeat() && (key->key() == Qt::Key_Escape || key->matches(QKeySequence::Back));
        } else if (event->type() == QEvent::MouseButtonPress) {
            gesture = static_cast<QMouseEvent*>(event)->button() == Qt::BackButton;
        }
        if (!gesture || !goBack())
            return;
        event->accept();
        taken = true;
    });
    return taken || QObject::eventFilter(watched, event);
}
