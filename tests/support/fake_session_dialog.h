#pragma once

#include "network/session_expiry.h"
#include "toolkit/navigator.h"

#include <QObject>
#include <QStringList>
#include <optional>

// The session-expired dialog for tests: answers by itself on a later turn when
// autoAnswer is set, else stays up until the test calls answer().
class FakeSessionDialog : public QObject, public SessionDialogPresenter
{
    Q_OBJECT
public:
    QCoro::Task<bool> showSessionExpired(QString title, QString message) override;
    void answer(bool ok) { Q_EMIT answered(ok); }

    std::optional<bool> autoAnswer;
    int shown = 0;
    QString lastTitle;
    QString lastMessage;

Q_SIGNALS:
    void answered(bool ok);
};

// A real root page stack of plain pages, set as Navigator::root() while it
// lives, starting on "/staff_home" with "/staff_scan" on top.
class TestRootNavigator
{
public:
    TestRootNavigator();
    ~TestRootNavigator();

    QStringList stack() const;
    // Whether code without a screen finds the stack (as before and after start-up).
    void setMounted(bool mounted);
    Navigator& navigator() { return *m_navigator; }

private:
    std::unique_ptr<Navigator> m_navigator;
};
