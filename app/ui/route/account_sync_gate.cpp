/*
 * Start-up finishing and the application becoming active both lead to refresh(), which starts the
 * account sync as a task of its own, so neither handler waits for its result.
 */
#include "route/account_sync_gate.h"

#include "providers/sign_in_state.h"
#include "route/account_sync.h"
#include "widgets/bare_layout.h"

#include <QGuiApplication>
#include <QVBoxLayout>

AccountSyncGate::AccountSyncGate(ProviderContainer& container, std::unique_ptr<QWidget> child, QWidget* parent)
    : QWidget(parent),
      m_container(&container),
      m_child(child.get())
{
    auto* layout = bareColumn(this);
    layout->addWidget(child.release());  // the layout's widget owns it now

    m_started = container.listen(appStartedProvider, this, [this](const bool*, const bool& started) {
        if (started)
            refresh(true);
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &AccountSyncGate::onApplicationStateChanged);
}

void AccountSyncGate::onApplicationStateChanged(Qt::ApplicationState state)
{
    // Before start-up has finished an activation is skipped: the forced refresh comes when the
    // provider turns true.
    if (state == Qt::ApplicationActive && m_container && m_container->read(appStartedProvider))
        refresh(false);
}

void AccountSyncGate::refresh(bool force)
{
    if (m_container)
        spawn(m_container->read(accountSyncProvider)->refresh(force), QStringLiteral("account refresh"));
}
