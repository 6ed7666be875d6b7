#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

// Lets a pushed page answer the desktop's back gestures as its header's back button
// does: Escape, Alt+Left (the platform's Back key) and the mouse's back button. Keys
// and clicks that a control inside the page takes for itself never reach it. It lives
// as long as the page.
class BackGestures : public QObject
{
    Q_OBJECT

public:
    BackGestures(QWidget* page, QAbstractButton* back);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QAbstractButton> m_back;
};
