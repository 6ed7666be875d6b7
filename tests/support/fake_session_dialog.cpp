/*
 * Stands in for the session-expired dialog and for the application's root page stack. A prompt
 * records its texts, then suspends until a timer or the answered signal resumes it. The page stack
 * is reached through the process-wide Navigator::root().
 */
#include "support/fake_session_dialog.h"

#include "support/navigator_test_helpers.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

using namespace std::chrono_literals;

QCoro::Task<bool> FakeSessionDialog::showSessionExpired(QString title, QString message)
{
    ++shown;
    lastTitle = title;
    lastMessage = message;
    if (autoAnswer) {
        // Even a zero sleep suspends, so the caller is answered from the event loop and not within
        // its own call.
        co_await QCoro::sleepFor(0ms);
        co_return *autoAnswer;
    }
    const std::optional<bool> answer = co_await qCoro(this, &FakeSessionDialog::answered);
    co_return answer.value_or(false);
}

TestRootNavigator::TestRootNavigator()
    : m_navigator(std::make_unique<Navigator>([](const RouteSettings& route) {
          return NavigatorPage{route, std::make_unique<QWidget>()};
      }))
{
    m_navigator->pushNamed(QStringLiteral("/staff_home"));
    m_navigator->pushNamed(QStringLiteral("/staff_scan"));
    Navigator::setRoot(m_navigator.get());
}

TestRootNavigator::~TestRootNavigator()
{
    // Another navigator may have become root meanwhile, and that one must stay.
    if (Navigator::root() == m_navigator.get())
        Navigator::setRoot(nullptr);
}

QStringList TestRootNavigator::stack() const
{
    return routeNames(*m_navigator);
}

void TestRootNavigator::setMounted(bool mounted)
{
    Navigator::setRoot(mounted ? m_navigator.get() : nullptr);
}
