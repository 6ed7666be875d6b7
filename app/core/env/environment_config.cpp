/*
 * Builds addresses from the built-in base: the configuration endpoint, full picture addresses and
 * the relative staff paths. The fixed values are function-local statics, computed at first use and
 * then returned by reference. ServerAddress starts from the same base and shares originOf, while
 * absoluteUrl looks at the calling thread's PictureOriginScope, so its answer depends on where it
 * is called. The staff paths carry no host and still need resolving against a base, as
 * ServerAddress::requestUrl does.
 */
#include "env/environment_config.h"

#include "env/server_address.h"

#include <QUrl>

namespace {

// The built-in base with its trailing "/".
const QString& builtInBase()
{
    // Resolving a relative reference replaces whatever follows the last "/": without the slash,
    // "configs" on "/api/v1" would give "/api/configs" instead of "/api/v1/configs".
    static const QString base = EnvironmentConfig::BASE_API_URL().endsWith(QLatin1Char('/'))
        ? EnvironmentConfig::BASE_API_URL()
        : EnvironmentConfig::BASE_API_URL() + QLatin1Char('/');
    return base;
}

QString ownerPath(QLatin1StringView area, qint64 id, QLatin1StringView tail = {})
{
    // There is no leading "/", because it would make resolving drop the base's own path. Area
    // "copies", id 7 and tail "/cover" give "owner/copies/7/cover".
    return QStringLiteral("owner/") + area + QLatin1Char('/') + QString::number(id) + tail;
}

}  // namespace

const QString& EnvironmentConfig::BASE_API_URL()
{
    static const QString url = Env::baseApiUrlLive();
    return url;
}

const QString& EnvironmentConfig::CONFIGS_URL()
{
    static const QString url
        = QUrl(builtInBase()).resolved(QUrl(QStringLiteral("configs"))).toString(QUrl::FullyEncoded);
    return url;
}

std::optional<QString> EnvironmentConfig::absoluteUrl(const std::optional<QString>& path)
{
    if (!path || path->isEmpty())
        return std::nullopt;
    if (path->startsWith(QLatin1String("http://")) || path->startsWith(QLatin1String("https://")))
        return path;
    static const QString builtInOrigin = originOf(builtInBase());
    // Looked up on each call, unlike the static above, because scopes open and close as answers
    // are read.
    const QString* scoped = PictureOriginScope::current();
    const QString& origin = scoped ? *scoped : builtInOrigin;
    if (path->startsWith(QLatin1Char('/')))
        return origin + *path;
    return origin + QLatin1Char('/') + *path;
}

QString EnvironmentConfig::originOf(const QString& address)
{
    const QUrl url(address);
    if (url.host().isEmpty())
        return {};
    // The port stays. User name and password go, so they don't end up in picture or website
    // addresses built on the origin.
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}

QString EnvironmentConfig::staffLibrary(qint64 id)
{
    return ownerPath(QLatin1StringView("libraries"), id);
}

QString EnvironmentConfig::staffLibraryRooms(qint64 id)
{
    return ownerPath(QLatin1StringView("libraries"), id, QLatin1StringView("/rooms"));
}

QString EnvironmentConfig::staffRoom(qint64 id)
{
    return ownerPath(QLatin1StringView("rooms"), id);
}

QString EnvironmentConfig::staffRoomShelves(qint64 id)
{
    return ownerPath(QLatin1StringView("rooms"), id, QLatin1StringView("/shelves"));
}

QString EnvironmentConfig::staffShelf(qint64 id)
{
    return ownerPath(QLatin1StringView("shelves"), id);
}

QString EnvironmentConfig::staffCopy(qint64 id)
{
    return ownerPath(QLatin1StringView("copies"), id);
}

QString EnvironmentConfig::staffCopyCover(qint64 id)
{
    return ownerPath(QLatin1StringView("copies"), id, QLatin1StringView("/cover"));
}

QString EnvironmentConfig::staffCopyReturn(qint64 id)
{
    return ownerPath(QLatin1StringView("copies"), id, QLatin1StringView("/return"));
}

QString EnvironmentConfig::staffCopyMove(qint64 id)
{
    return ownerPath(QLatin1StringView("copies"), id, QLatin1StringView("/move"));
}

QString EnvironmentConfig::staffLoanReturn(qint64 id)
{
    return ownerPath(QLatin1StringView("loans"), id, QLatin1StringView("/return"));
}

QString EnvironmentConfig::staffMembershipAction(qint64 id, const QString& action)
{
    // The action is appended as it is, so it must already be a valid path segment.
    return ownerPath(QLatin1StringView("memberships"), id) + QLatin1Char('/') + action;
}
