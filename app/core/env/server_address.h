#pragma once

// The base address of the service's interface for one running application: the
// built-in one unless the remote configuration has given another. Every request,
// picture and website address is derived from it. Held by serverAddressProvider, so
// each container (and each test) has its own.
#include "toolkit/provider.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class ServerAddress
{
public:
    ServerAddress();

    // The override from the remote configuration; none until one is applied.
    std::optional<QString> serverBaseUrl() const;
    // Absent or blank text clears the override; otherwise it becomes the trimmed
    // text with a trailing "/".
    void useServerBaseUrl(const std::optional<QString>& url);

    // serverBaseUrl when set, else the built-in base.
    QString currentBaseUrl() const;
    // Scheme, host and port of the current base; empty when it has no host.
    QString origin() const;

    // Where a request goes: a relative path resolved against the current base (taken
    // with its trailing "/", so no segment of it is lost), a full address unchanged.
    QUrl requestUrl(const QString& pathOrAddress) const;
    // An endpoint that lives beside the versioned interface ("/api/v1/" -> "/api/").
    QString legacyUrl(const QString& path) const;
    // A page of the public website: on the service's host, or the built-in website
    // when the base has no host.
    QString webUrl(const QString& path) const;

private:
    struct Base
    {
        QString address;
        QString origin;
    };
    static Base baseOf(const QString& address);
    const Base& current() const { return m_override ? *m_override : m_builtIn; }

    Base m_builtIn;
    std::optional<Base> m_override;
};

inline const Provider<std::shared_ptr<ServerAddress>> serverAddressProvider{
    "serverAddressProvider", [](Ref&) { return std::make_shared<ServerAddress>(); }};

// Picture and link paths in records become full addresses on the host the answer
// came from. A repository reads an answer inside this scope (ApiAnswer::read does);
// outside any scope they resolve against the built-in base.
class PictureOriginScope
{
public:
    explicit PictureOriginScope(QString origin);
    ~PictureOriginScope();
    PictureOriginScope(const PictureOriginScope&) = delete;
    PictureOriginScope& operator=(const PictureOriginScope&) = delete;

    // The origin of the innermost scope, if any.
    static const QString* current();

private:
    QString m_origin;
    const QString* m_previous;
};
