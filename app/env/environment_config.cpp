/*
 * Turns paths into full addresses against one base, either the built-in address or a process-wide
 * override. Setting the override stores the address together with its origin, and the request,
 * picture, legacy and website builders read that pair on their next call. The configuration
 * address is resolved once against the built-in base and ignores the override. The staff builders
 * return relative paths, which become full addresses through requestUrl.
 */
#include "env/environment_config.h"

#include "env/build_settings.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// Resolving a relative path drops whatever follows the last slash of the base: "configs" against
// "/api/v1" gives "/api/configs", against "/api/v1/" it gives "/api/v1/configs".
QString withTrailingSlash(const QString& address)
{
    return address.endsWith(QLatin1Char('/')) ? address : address + QLatin1Char('/');
}

// Scheme, host and port; empty when the address has no host.
QString originOf(const QString& address)
{
    // An address written without a scheme parses as a bare path, so it has no host and gives an
    // empty origin too.
    const QUrl url(address);
    if (url.host().isEmpty())
        return {};
    // With the path removed no trailing slash is left, so callers put their own between origin and
    // path.
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}

// The current base with the origin worked out once per change: absoluteUrl runs for
// every picture of every record read.
struct BaseAddress
{
    QString address;
    QString origin;

    static BaseAddress of(const QString& base)
    {
        const QString address = withTrailingSlash(base);
        return {address, originOf(address)};
    }
};

// The base address the remote configuration chose, if any.
std::optional<BaseAddress>& serverOverride()
{
    // Handed out by reference, so the setter and all readers work on the same object.
    static std::optional<BaseAddress> value;
    return value;
}

const BaseAddress& builtInBase()
{
    static const BaseAddress base = BaseAddress::of(EnvironmentConfig::BASE_API_URL());
    return base;
}

// The reference is to whichever base is active now. Changing or clearing the override can alter or
// destroy it, so use it at once and don't keep it.
const BaseAddress& currentBase()
{
    const std::optional<BaseAddress>& server = serverOverride();
    return server ? *server : builtInBase();
}

QString resolve(const QUrl& base, const QString& reference)
{
    return base.resolved(QUrl(reference)).toString(QUrl::FullyEncoded);
}

// There is no leading slash, because one would make resolving drop the path of the base. Id 7 in
// "libraries" with the tail "/rooms" gives "owner/libraries/7/rooms".
QString ownerPath(QLatin1StringView area, qint64 id, QLatin1StringView tail = {})
{
    return QStringLiteral("owner/") + area + QLatin1Char('/') + QString::number(id) + tail;
}

}  // namespace

QString Env::baseApiUrlLive()
{
    return QString::fromUtf8(BuildSettings::apiBaseUrl);
}

const QString& EnvironmentConfig::BASE_API_URL()
{
    static const QString url = Env::baseApiUrlLive();
    return url;
}

std::optional<QString> EnvironmentConfig::serverBaseUrl()
{
    const std::optional<BaseAddress>& server = serverOverride();
    return server ? std::optional<QString>(server->address) : std::nullopt;
}

void EnvironmentConfig::useServerBaseUrl(const std::optional<QString>& url)
{
    const QString trimmed = url ? url->trimmed() : QString();
    if (trimmed.isEmpty())
        serverOverride().reset();
    else
        serverOverride() = BaseAddress::of(trimmed);
}

QString EnvironmentConfig::currentBaseUrl()
{
    const std::optional<BaseAddress>& server = serverOverride();
    // Without an override this is the built-in text as it stands, with no slash added; code that
    // resolves paths takes currentBase() instead.
    return server ? server->address : BASE_API_URL();
}

QUrl EnvironmentConfig::requestUrl(const QString& pathOrAddress)
{
    return QUrl(currentBase().address).resolved(QUrl(pathOrAddress));
}

const QString& EnvironmentConfig::CONFIGS_URL()
{
    static const QString url = resolve(QUrl(builtInBase().address), QStringLiteral("configs"));
    return url;
}

std::optional<QString> EnvironmentConfig::absoluteUrl(const std::optional<QString>& path)
{
    if (!path || path->isEmpty())
        return std::nullopt;
    if (path->startsWith(QLatin1String("http://")) || path->startsWith(QLatin1String("https://")))
        return path;
    // Only the origin counts here, so "covers/1.jpg" lands at the root of the host and not below
    // "/api/v1/".
    const QString& origin = currentBase().origin;
    if (path->startsWith(QLatin1Char('/')))
        return origin + *path;
    return origin + QLatin1Char('/') + *path;
}

QString EnvironmentConfig::legacyUrl(const QString& path)
{
    static const QRegularExpression versionSegment(QStringLiteral("^v\\d+$"));
    const QUrl base(currentBase().address);
    const QStringList segments = base.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Only a last segment such as "v1" or "v12" is climbed out of. This relies on the base ending
    // in a slash: "../" from "/api/v1/" gives "/api/", but from "/api/v1" it would give "/".
    if (!segments.isEmpty() && versionSegment.match(segments.last()).hasMatch())
        return resolve(base.resolved(QUrl(QStringLiteral("../"))), path);
    return resolve(base, path);
}

QString EnvironmentConfig::webUrl(const QString& path)
{
    static const QString publicSite = originOf(QString::fromUtf8(BuildSettings::webUrl));
    const QString& apiOrigin = currentBase().origin;
    // The website follows the server of the interface, override included; the built-in site serves
    // only when that base has no origin.
    const QString& origin = apiOrigin.isEmpty() ? publicSite : apiOrigin;
    const QString page = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    return origin + QLatin1Char('/') + page;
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
    // The slash is added here, so action comes without one, unlike the tails passed above.
    return ownerPath(QLatin1StringView("memberships"), id) + QLatin1Char('/') + action;
}
