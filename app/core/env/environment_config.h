#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <optional>

// Build-time settings of the service address.
class Env
{
public:
    // The built-in base address of the service's interface: the configured one in the
    // program, the suites' own in the libraries they link (env/built_in_address.cpp).
    static QString baseApiUrlLive();
};

// The built-in addresses of the library service and the relative paths of its staff
// endpoints. The address in use, which the remote configuration may move, is the
// container's ServerAddress (env/server_address.h).
class EnvironmentConfig
{
public:
    static const QString& BASE_API_URL();

    // Always derived from the built-in base: the configuration decides the override.
    static const QString& CONFIGS_URL();

    // A full address for a picture or link path from the service: full http(s)
    // addresses pass unchanged, anything else goes onto the origin of the answer
    // being read (PictureOriginScope), else of the built-in base.
    static std::optional<QString> absoluteUrl(const std::optional<QString>& path);

    // Scheme, host and port of an address; empty when it has no host.
    static QString originOf(const QString& address);

    static QString staffLibrary(qint64 id);
    static QString staffLibraryRooms(qint64 id);
    static QString staffRoom(qint64 id);
    static QString staffRoomShelves(qint64 id);
    static QString staffShelf(qint64 id);
    static QString staffCopy(qint64 id);
    static QString staffCopyCover(qint64 id);
    static QString staffCopyReturn(qint64 id);
    static QString staffCopyMove(qint64 id);
    static QString staffLoanReturn(qint64 id);
    static QString staffMembershipAction(qint64 id, const QString& action);
};
