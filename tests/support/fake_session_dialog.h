#pragma once

#include "network/session_expiry.h"
#include "route/root_navigation.h"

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

// A root page stack that records what it was asked to show.
class FakeRootNavigation : public RootNavigation
{
public:
    bool isMounted() const override { return mounted; }
    void replaceAllWith(const QString& routeName) override { stack = {routeName}; }

    bool mounted = true;
    QStringList stack{QStringLiteral("/staff_home"), QStringLiteral("/staff_scan")};
};
