#pragma once

#include <QString>
#include <QCoro/QCoroTask>
#include <optional>
#include <stdexcept>

// A failure of the protected store. The message names the operation and the key,
// never the stored value.
class CredentialStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The platform's protected store for secrets (the access token). Every operation
// throws CredentialStoreError when the store cannot do it.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // The value stored under key, or nullopt when there is none.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Stores value under key, replacing an earlier one.
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removes the entry; removing an absent entry succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;
};
