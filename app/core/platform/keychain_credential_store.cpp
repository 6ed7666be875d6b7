#include "platform/keychain_credential_store.h"

#include <QCoro/QCoroSignal>
#include <qt6keychain/keychain.h>

namespace {

// Owns one keychain job for the length of one await. The job is started only after it
// is fully set up, and is never deleted while its backend may still call back into it:
// a finished job goes on the next event-loop turn (it may still be inside its own
// finished() emission), one abandoned mid-flight deletes itself when it is done.
template <class Job>
class KeychainJob
{
public:
    KeychainJob(const QString& service, const QString& key) : m_job(new Job(service))
    {
        m_job->setAutoDelete(false);
        m_job->setInsecureFallback(false);
        m_job->setKey(key);
    }

    ~KeychainJob()
    {
        if (m_state == State::Running)
            m_job->setAutoDelete(true);
        else
            m_job->deleteLater();
    }

    KeychainJob(const KeychainJob&) = delete;
    KeychainJob& operator=(const KeychainJob&) = delete;

    Job* operator->() const { return m_job; }
    const Job& operator*() const { return *m_job; }

    // start() only queues the job, so finished() cannot fire before the await below.
    QCoro::Task<void> run()
    {
        m_state = State::Running;
        m_job->start();
        co_await qCoro(static_cast<QKeychain::Job*>(m_job), &QKeychain::Job::finished);
        m_state = State::Finished;
    }

private:
    enum class State
    {
        Idle,
        Running,
        Finished
    };

    Job* m_job;
    State m_state = State::Idle;
};

CredentialStoreError errorOf(const char* operation, const QString& key, const QKeychain::Job& job)
{
    return CredentialStoreError(QStringLiteral("The system keychain could not %1 \"%2\": %3 (code %4)")
                                    .arg(QLatin1String(operation), key, job.errorString())
                                    .arg(int(job.error()))
                                    .toStdString());
}

QCoro::Task<std::optional<QString>> readEntry(QString service, QString key)
{
    KeychainJob<QKeychain::ReadPasswordJob> job(service, key);
    co_await job.run();
    switch (job->error()) {
    case QKeychain::NoError:
        co_return job->textData();
    case QKeychain::EntryNotFound:
        co_return std::nullopt;
    default:
        throw errorOf("read", key, *job);
    }
}

QCoro::Task<void> writeEntry(QString service, QString key, QString value)
{
    KeychainJob<QKeychain::WritePasswordJob> job(service, key);
    job->setTextData(value);
    co_await job.run();
    if (job->error() != QKeychain::NoError)
        throw errorOf("store", key, *job);
}

QCoro::Task<void> removeEntry(QString service, QString key)
{
    KeychainJob<QKeychain::DeletePasswordJob> job(service, key);
    co_await job.run();
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw errorOf("remove", key, *job);
}

}  // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, std::optional<QString> formerService, Filing filing)
    : m_service(std::move(service)),
      m_formerService(filing == Filing::ByServiceAndKey ? std::move(formerService) : std::nullopt)
{ }

QString KeychainCredentialStore::keychainKey(const QString& service, const QString& key)
{
    return service + QLatin1Char('/') + key;
}

// Locals throughout: the store may go while the keychain is awaited.
QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key)
{
    const QString service = m_service;
    const std::optional<QString> formerService = m_formerService;
    const QString ownKey = keychainKey(service, key);

    std::optional<QString> value = co_await readEntry(service, ownKey);
    if (value || !formerService)
        co_return value;
    // The earlier entry goes only once the moved one is stored.
    value = co_await readEntry(*formerService, key);
    if (value) {
        co_await writeEntry(service, ownKey, *value);
        co_await removeEntry(*formerService, key);
    }
    co_return value;
}

QCoro::Task<void> KeychainCredentialStore::write(QString key, QString value)
{
    const QString service = m_service;
    co_await writeEntry(service, keychainKey(service, key), std::move(value));
}

QCoro::Task<void> KeychainCredentialStore::remove(QString key)
{
    const QString service = m_service;
    const std::optional<QString> formerService = m_formerService;
    co_await removeEntry(service, keychainKey(service, key));
    if (formerService)
        co_await removeEntry(*formerService, key);
}
