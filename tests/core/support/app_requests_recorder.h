#pragma once

#include "route/app_requests.h"

#include <QObject>
#include <QPair>
#include <QStringList>

// Stands in for the interface: records what the core asks of it (a new root stack,
// a short message) and counts as attached while it lives.
class AppRequestsRecorder : public QObject
{
    Q_OBJECT
public:
    explicit AppRequestsRecorder(ProviderContainer& container);

    QStringList restarts;  // the routes asked for, in order
    QList<QPair<QString, bool>> notices;  // message and whether it is an error
};
