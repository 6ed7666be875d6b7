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
    // How the keychain tells entries apart. The Secret Service keeps the service with
    // each entry, so an entry under this program's name is this program's; Windows
    // Credential Manager looks an entry up by its key alone, whoever wrote it.
    enum class Filing
    {
        ByServiceAndKey,
        ByKeyAlone,
    };
#ifdef Q_OS_WIN
    static constexpr Filing platformFiling = Filing::ByKeyAlone;
#else
    static constexpr Filing platformFiling = Filing::ByServiceAndKey;
#endif

    // service names this program's entries. Where the keychain keeps services apart, an
    // entry that an earlier version kept under formerService and the bare key is moved to
    // its own key when it is first read. Where it files by key alone, that bare key may be
    // another program's: the store never reads, moves or removes it.
    explicit KeychainCredentialStore(QString service, std::optional<QString> formerService = std::nullopt,
                                     Filing filing = platformFiling);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    // Removes the entry, and an earlier version's one left under the bare key, which
    // would otherwise come back on the next read.
    QCoro::Task<void> remove(QString key) override;

    // The keychain key this store keeps key under.
    static QString keychainKey(const QString& service, const QString& key);

private:
    QString m_service;
    std::optional<QString> m_formerService;
};
