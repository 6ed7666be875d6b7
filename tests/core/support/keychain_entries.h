#pragma once

// Keychain entries as QtKeychain files them, past the credential store: how an earlier
// version or another program kept an entry, and where the store's own entries really
// are. For the suites that run against the real keychain (they link qt6keychain).
#include <QCoreApplication>
#include <QScopedPointer>
#include <QString>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <qt6keychain/keychain.h>

#include <optional>
#include <stdexcept>

namespace KeychainEntries {

// Why the suite cannot reach a keychain, or nothing when it can. On Linux the keychain
// is a Secret Service on the session bus; Windows' Credential Manager is always there.
inline QString unreachable()
{
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("No D-Bus session bus, so no keyring to test against: run the tests with "
                              "scripts/with-keyring (scripts/test does)");
#endif
    return {};
}

// finished() resumes the awaiting coroutine inside its emission, so a job goes on the
// next event-loop turn.
template <class Job>
using JobPointer = QScopedPointer<Job, QScopedPointerDeleteLater>;

inline QCoro::Task<QKeychain::Error> run(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    co_return job.error();
}

inline QCoro::Task<std::optional<QString>> at(QString service, QString key)
{
    JobPointer<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(service));
    job->setKey(key);
    const QKeychain::Error error = co_await run(*job);
    if (error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (error != QKeychain::NoError)
        throw std::runtime_error(job->errorString().toStdString());
    co_return job->textData();
}

inline QCoro::Task<void> put(QString service, QString key, QString value)
{
    JobPointer<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(service));
    job->setKey(key);
    job->setTextData(value);
    if (co_await run(*job) != QKeychain::NoError)
        throw std::runtime_error(job->errorString().toStdString());
}

inline QCoro::Task<void> remove(QString service, QString key)
{
    JobPointer<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(service));
    job->setKey(key);
    co_await run(*job);
}

}  // namespace KeychainEntries
