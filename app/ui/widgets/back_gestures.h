#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QEvent;
class QKeyEvent;
class QWidget;

// The keys that go back: Alt+Left and a keyboard's Back key. Never Backspace, which
// Windows' key scheme counts as Back too: a stray one outside a field would lose a page.
bool isBackKey(const QKeyEvent* key);

// Lets a page answer the desktop's back gestures as its header's back button does:
// Escape, Alt+Left (the platform's Back key) and the mouse's back button, aimed at the
// page or anything inside it, while the page is on top of every stack and no dialog or
// sheet covers it. It watches the application's input, because a focused child that
// takes such a key itself (a list, a field, a scrolling view) would otherwise keep it
// from the page. It lives as long as the page.
class BackGestures : public QObject
{
public:
    BackGestures(QWidget* page, QAbstractButton* back);
    // A page without a back button of its own (a shell) decides itself; onEscape, when
    // given, answers Escape in place of onBack.
    BackGestures(QWidget* page, std::function<void()> onBack, std::function<void()> onEscape = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs the back action; false when there is none now.
    bool goBack();

    QPointer<QWidget> m_page;
    QPointer<QAbstractButton> m_back;
    std::function<void()> m_onBack;
    std::function<void()> m_onEscape;
};
