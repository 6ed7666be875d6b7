/*
 * Counts the call and keeps its texts before suspending, then returns autoAnswer one event-loop
 * turn later or waits for answered, taking a missing answer as false.
 */
#include "support/fake_session_dialog.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

using namespace std::chrono_literals;

QCoro::Task<bool> FakeSessionDialog::showSessionExpired(QString title, QString message)
{
    ++shown;
    lastTitle = title;
    lastMessage = message;
    if (autoAnswer) {
        co_await QCoro::sleepFor(0ms);
        co_return *autoAnswer;
    }
    const std::optional<bool> answer = co_await qCoro(this, &FakeSessionDialog::answered);
    co_return answer.value_or(false);
}
