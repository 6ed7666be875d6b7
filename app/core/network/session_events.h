#pragma once

// The request routine tells here that the service rejected a request's token as
// unauthenticated; session expiry listens. The routine knows nothing of what follows.
#include "toolkit/provider.h"

#include <QObject>
#include <QString>

#include <memory>

class SessionEvents : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void tokenRejected(const QString& token);
};

inline const Provider<std::shared_ptr<SessionEvents>> sessionEventsProvider{
    "sessionEventsProvider", [](Ref&) { return std::make_shared<SessionEvents>(); }};
