/*
 * Keeps the base address in use and derives request, legacy and website addresses from it.
 * current() picks the override when there is one, else the built-in base; both are made by baseOf,
 * so each has its trailing "/" and a matching origin. PictureOriginScope forms a stack per thread:
 * each scope remembers the one it replaced, and EnvironmentConfig::absoluteUrl reads the top.
 */
#include "env/server_address.h"

#include "env/build_settings.h"
#include "env/environment_config.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

QString withTrailingSlash(const QString& address)
{
    return address.endsWith(QLatin1Char('/')) ? address : address + QLatin1Char('/');
}

QString resolve(const QUrl& base, const QString& reference)
{
    return base.resolved(QUrl(reference)).toString(QUrl::FullyEncoded);
}

thread_local const QString* innermostPictureOrigin = nullptr;

}  // namespace

ServerAddress::ServerAddress() : m_builtIn(baseOf(EnvironmentConfig::BASE_API_URL()))
{ }

ServerAddress::Base ServerAddress::baseOf(const QString& address)
{
    const QString withSlash = withTrailingSlash(address);
    return {withSlash, EnvironmentConfig::originOf(withSlash)};
}

std::optional<QString> ServerAddress::serverBaseUrl() const
{
    return m_override ? std::optional<QString>(m_override->address) : std::nullopt;
}

void ServerAddress::useServerBaseUrl(const std::optional<QString>& url)
{
    const QString trimmed = url ? url->trimmed() : QString();
    if (trimmed.isEmpty())
        m_override.reset();
    else
        m_override = baseOf(trimmed);
}

QString ServerAddress::currentBaseUrl() const
{
    // The built-in base is returned as configured, so unlike m_builtIn.address it may lack the
    // trailing "/".
    return m_override ? m_override->address : EnvironmentConfig::BASE_API_URL();
}

QString ServerAddress::origin() const
{
    return current().origin;
}

QUrl ServerAddress::requestUrl(const QString& pathOrAddress) const
{
    // On a base path of "/api/v1/", "books" gives "/api/v1/books", while "/books" replaces the
    // whole path.
    return QUrl(current().address).resolved(QUrl(pathOrAddress));
}

QString ServerAddress::legacyUrl(const QString& path) const
{
    static const QRegularExpression versionSegment(QStringLiteral("^v\\d+$"));
    const QUrl base(current().address);
    // "/api/v1/" splits into "api" and "v1". If empty parts were kept, the last one would be the
    // empty text after the final "/" and the version would not be found.
    const QStringList segments = base.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!segments.isEmpty() && versionSegment.match(segments.last()).hasMatch())
        return resolve(base.resolved(QUrl(QStringLiteral("../"))), path);
    return resolve(base, path);
}

QString ServerAddress::webUrl(const QString& path) const
{
    static const QString publicSite = EnvironmentConfig::originOf(QString::fromUtf8(BuildSettings::webUrl));
    const QString& apiOrigin = current().origin;
    const QString& origin = apiOrigin.isEmpty() ? publicSite : apiOrigin;
    const QString page = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    return origin + QLatin1Char('/') + page;
}

PictureOriginScope::PictureOriginScope(QString origin) : m_origin(std::move(origin)), m_previous(innermostPictureOrigin)
{
    // The pointer leads into this object, so scopes must end in reverse order, on the thread that
    // opened them.
    innermostPictureOrigin = &m_origin;
}

PictureOriginScope::~PictureOriginScope()
{
    innermostPictureOrigin = m_previous;
}

const QString* PictureOriginScope::current()
{
    return innermostPictureOrigin;
}
