#include "widgets/back_gestures.h"

#include "toolkit/uncaught_errors.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

BackGestures::BackGestures(QWidget* page, QAbstractButton* back) : QObject(page), m_back(back)
{
    page->installEventFilter(this);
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
        if (!gesture || !m_back || !m_back->isEnabled())
            return;
        m_back->click();
        event->accept();
        taken = true;
    });
    return taken || QObject::eventFilter(watched, event);
}
