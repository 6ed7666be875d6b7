#pragma once

#include "toolkit/provider.h"

#include <QPointer>
#include <QWidget>

#include <memory>

// Sits once around the root navigator, which it shows unchanged, and keeps the
// account fresh: a forced refresh each time start-up finishes, an unforced one each
// time the application comes back to the foreground after that.
class AccountSyncGate : public QWidget
{
    Q_OBJECT
public:
    AccountSyncGate(ProviderContainer& container, std::unique_ptr<QWidget> child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }

private:
    void onApplicationStateChanged(Qt::ApplicationState state);
    void refresh(bool force);

    QPointer<ProviderContainer> m_container;
    QPointer<QWidget> m_child;
    Subscription m_started;
};
