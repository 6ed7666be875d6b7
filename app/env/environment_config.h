#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <optional>

// Build-time settings of the service address.
class Env
{
public:
    // The built-in base address of the service's interface.
    static QString baseApiUrlLive();
};

// Every address of the library service is derived here. The base address is the
// built-in one unless the remote configuration has given another (serverBaseUrl).
// All state is process-wide and only touched from the UI thread.
class EnvironmentConfig
{
public:
    static const QString& BASE_API_URL();

    // The override from the remote configuration; none until one is applied.
    static std::optional<QString> serverBaseUrl();
    // Absent or blank text clears the override; otherwise it becomes the trimmed
    // text with a trailing "/".
    static void useServerBaseUrl(const std::optional<QString>& url);

    // serverBaseUrl when set, else BASE_API_URL.
    static QString currentBaseUrl();

    // Where a request goes: a relative path resolved against the current base (taken
    // with its trailing "/", so no segment of it is lost), a full address unchanged.
    static QUrl requestUrl(const QString& pathOrAddress);

    // Always derived from the built-in base: the configuration decides the override.
    static const QString& CONFIGS_URL();

    // A full address for a picture or link path from the service: full http(s)
    // addresses pass unchanged, anything else goes onto the origin of the base.
    static std::optional<QString> absoluteUrl(const std::optional<QString>& path);
    // An endpoint that lives beside the versioned interface ("/api/v1/" -> "/api/").
    static QString legacyUrl(const QString& path);
    // A page of the public website.
    static QString webUrl(const QString& path);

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
