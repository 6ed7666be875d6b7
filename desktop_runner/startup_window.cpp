#include "startup_window.h"

#include "views/splash/splash_backdrop.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int unpaintedWait = 1000;  // ms
}

StartupWindow::StartupWindow(QWidget* parent) : QWidget(parent)
{ }

void StartupWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_announced)
        QTimer::singleShot(unpaintedWait, this, &StartupWindow::announceFirstFrame);
}

void StartupWindow::paintEvent(QPaintEvent*)
{
    // Once the application is in the window, its pages cover it.
    if (findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    QPainter painter(this);
    paintSplashBackdrop(painter, rect());
    // The frame goes to the display before the event loop takes the queued call.
    if (!m_announced)
        QMetaObject::invokeMethod(this, &StartupWindow::announceFirstFrame, Qt::QueuedConnection);
}

void StartupWindow::announceFirstFrame()
{
    if (m_announced)
        return;
    m_announced = true;
    Q_EMIT firstFrameShown();
}
