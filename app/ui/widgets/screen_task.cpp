/*
 * Keeps the flag that turns away a second request; it changes before the callback runs, and an
 * empty callback is skipped.
 */
#include "widgets/screen_task.h"

#include "toolkit/navigator.h"

ScreenTask::ScreenTask(QWidget* screen, std::function<void(bool busy)> showBusy)
    : m_screen(screen),
      m_showBusy(std::move(showBusy))
{ }

bool ScreenTask::isOpen(const QWidget* screen)
{
    return screen && (!Navigator::of(screen) || Navigator::isRouted(screen));
}

void ScreenTask::setBusy(bool busy)
{
    m_busy = busy;
    if (m_showBusy)
        m_showBusy(busy);
}
