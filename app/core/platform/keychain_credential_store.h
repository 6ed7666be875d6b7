#pragma once

#include "platform/credential_store.h"

// The credential store over the system keychain (Secret Service, Windows Credential
// Manager, macOS Keychain) through QtKeychain. There is no plain-text fallback: when the
// keychain is unavailable every operation throws.
class KeychainCredentialStore : public CredentialStore
{
public:
    // service groups this application's entries in the keychain.
    explicit KeychainCredentialStore(QString service);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};
