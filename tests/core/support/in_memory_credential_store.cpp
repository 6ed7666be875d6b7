/*
 * Every operation awaits settle() before touching m_entries, so it completes on a later turn, and
 * a failing store throws from there with its entries unchanged.
 */
#include "support/in_memory_credential_store.h"

#include <QCoro/QCoroTimer>

using namespace std::chrono_literals;

QCoro::Task<void> InMemoryCredentialStore::settle(const char* operation, const QString& key)
{
    co_await QCoro::sleepFor(0ms);
    // Checked after the wait, so a setFailing() call made while an operation is suspended still
    // decides its outcome.
    if (m_failing)
        throw CredentialStoreError(QStringLiteral("Could not %1 \"%2\": the test store is set to fail")
                                       .arg(QLatin1String(operation), key)
                                       .toStdString());
}

QCoro::Task<std::optional<QString>> InMemoryCredentialStore::read(QString key)
{
    co_await settle("read", key);
    const auto entry = m_entries.constFind(key);
    if (entry == m_entries.cend())
        co_return std::nullopt;
    co_return *entry;
}

QCoro::Task<void> InMemoryCredentialStore::write(QString key, QString value)
{
    co_await settle("store", key);
    m_entries.insert(key, value);
}

QCoro::Task<void> InMemoryCredentialStore::remove(QString key)
{
    co_await settle("remove", key);
    m_entries.remove(key);
}
