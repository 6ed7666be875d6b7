#pragma once

#include "platform/credential_store.h"

#include <optional>

// The credential store over the system keychain (Secret Service, Windows Credential
// Manager, macOS Keychain) through QtKeychain. There is no plain-text fallback: when the
// keychain is unavailable every operation throws.
//
// Each entry is kept under the service and the keychain key "<service>/<key>": Windows
// Credential Manager files an entry by its key alone, so a bare key such as "token" is
// shared with every other program that uses it.
class KeychainCredentialStore : public CredentialStore
{
public:
    // service names this program's entries. An entry that an earlier version kept under
    // formerService and the bare key is moved to its own key when it is first read.
    explicit KeychainCredentialStore(QString service, std::optional<QString> formerService = std::nullopt);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    // Removes the entry, and one left under the bare key, which would otherwise come
    // back on the next read.
    QCoro::Task<void> remove(QString key) override;

    // The keychain key this store keeps key under.
    static QString keychainKey(const QString& service, const QString& key);

private:
    QString m_service;
    std::optional<QString> m_formerService;
};
