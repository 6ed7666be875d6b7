#pragma once

#include <QObject>
#include <QWidget>

#include <functional>

// What a page takes as its back action on the desktop: the platform's Back keys
// (Alt+Left) wherever the focus is in the page, and Escape and the mouse's back button
// that its children let pass. Lives as long as the page.
class BackGestures : public QObject
{
public:
    BackGestures(QWidget* page, std::function<void()> onBack);

    // Whether an event is one of the gestures.
    static bool isBackGesture(const QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onBack;
};
