#pragma once

#include "platform/credential_store.h"

#include <QHash>

// A credential store in memory for tests. Like the keychain it completes on a later
// event-loop turn. setFailing(true) makes every operation throw CredentialStoreError.
class InMemoryCredentialStore : public CredentialStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    void setFailing(bool failing) { m_failing = failing; }
    // The entries as they are now, to check effects without going through the store.
    const QHash<QString, QString>& entries() const { return m_entries; }

private:
    QCoro::Task<void> settle(const char* operation, const QString& key);

    QHash<QString, QString> m_entries;
    bool m_failing = false;
};
