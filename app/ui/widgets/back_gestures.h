#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QWidget;

// Lets a pushed page answer the desktop's back gestures as its header's back button
// does: Escape, Alt+Left (the platform's Back key) and the mouse's back button. Keys
// and clicks that a control inside the page takes for itself never reach it, except
// Alt+Left, which a scrolling view would take as a step sideways. It lives as long as
// the page.
class BackGestures : public QObject
{
    Q_OBJECT

public:
    BackGestures(QWidget* page, QAbstractButton* back);
    // A page without a back button of its own (a shell) decides itself.
    BackGestures(QWidget* page, std::function<void()> onBack);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs the back action; false when there is none now.
    bool goBack();

    QPointer<QAbstractButton> m_back;
    std::function<void()> m_onBack;
};
