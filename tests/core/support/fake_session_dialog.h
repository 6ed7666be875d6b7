#pragma once

#include "network/session_expiry.h"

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
