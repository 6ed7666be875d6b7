/*
 * Builds links for maps, mail, telephone, chat and the website and passes them to the platform's
 * opener. The static functions only make or check a QUrl; each public action makes its link and
 * ends in open(), the single place that checks the scheme, calls the opener and reports a failure.
 * Whether the user sees a message depends on the text the action gives to open().
 */
#include "utils/external_links.h"

#include "env/build_settings.h"
#include "env/server_address.h"
#include "l10n/app_localizations.h"
#include "platform/link_launcher.h"
#include "platform/platform_services.h"
#include "route/app_requests.h"

#include <QPointer>
#include <QObject>
#include <QStringList>

#include <cmath>

namespace {

QString mapsFailure()
{
    return tr2(QStringLiteral("Couldn’t open maps on this device."), QStringLiteral("اس ڈیوائس پر نقشہ نہیں کھل سکا۔"));
}

QString webFailure()
{
    return tr2(QStringLiteral("Couldn’t open this on your device."),
               QStringLiteral("یہ آپ کی ڈیوائس پر نہیں کھل سکا۔"));
}

// The shortest text that reads back as the same number, never in exponent form.
QString coordinateText(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// NaN and infinity count as missing, so directionsUrl() then turns to the address parts.
bool isCoordinate(std::optional<double> value)
{
    return value && std::isfinite(*value);
}

}  // namespace

std::shared_ptr<ExternalLinks> makeExternalLinks(Ref& ref)
{
    return std::make_shared<ExternalLinks>(PlatformServices::linkLauncher(), ref.watch(serverAddressProvider),
                                           ref.watch(appRequestsProvider));
}

ExternalLinks::ExternalLinks(std::shared_ptr<LinkLauncher> launcher, std::shared_ptr<const ServerAddress> address,
                             std::shared_ptr<AppRequests> requests)
    : m_launcher(std::move(launcher)),
      m_address(std::move(address)),
      m_requests(std::move(requests))
{ }

// Hands url to the opener unless its scheme is not one we open. On failure the
// message (when there is one) is shown while the context still exists.
bool ExternalLinks::open(QObject* context, const QUrl& url, const std::optional<QString>& failureMessage) const
{
    // The guard is taken before the opener runs and turns null if the context is destroyed
    // meanwhile. A null context is allowed and merely means that no message is shown.
    const QPointer<QObject> guard(context);
    // The order matters: a refused link stops at isAllowed() and never reaches the launcher, yet
    // counts as a failure like one the launcher could not open.
    const bool opened = isAllowed(url) && m_launcher->open(url);
    if (!opened && failureMessage && guard)
        m_requests->notify(*failureMessage, true);
    return opened;
}

bool ExternalLinks::directions(QObject* context, std::optional<double> latitude, std::optional<double> longitude,
                               const std::optional<QString>& mapLink,
                               const QList<std::optional<QString>>& addressParts) const
{
    const QString link = mapLink.value_or(QString()).trimmed();
    // A link that is not blank is final. If it is malformed or has another scheme, open() fails
    // with the maps message and the coordinates are not tried.
    const QUrl url = link.isEmpty() ? directionsUrl(latitude, longitude, addressParts) : QUrl(link);
    return open(context, url, mapsFailure());
}

bool ExternalLinks::email(QObject* context, const QString& address) const
{
    return open(context, emailUrl(address), std::nullopt);
}

bool ExternalLinks::call(QObject* context, const QString& phoneNumber) const
{
    return open(context, callUrl(phoneNumber), std::nullopt);
}

bool ExternalLinks::whatsApp(QObject* context, const QString& number) const
{
    return open(context, whatsAppUrl(number), std::nullopt);
}

bool ExternalLinks::web(QObject* context, const QString& path) const
{
    return open(context, QUrl(m_address->webUrl(path)), webFailure());
}

QUrl ExternalLinks::directionsUrl(std::optional<double> latitude, std::optional<double> longitude,
                                  const QList<std::optional<QString>>& addressParts)
{
    QString destination;
    // Both values are needed; a latitude alone is ignored in favour of the address. 31.5 and 74.25
    // give "31.5,74.25".
    if (isCoordinate(latitude) && isCoordinate(longitude)) {
        destination = coordinateText(*latitude) + QLatin1Char(',') + coordinateText(*longitude);
    } else {
        QStringList parts;
        for (const std::optional<QString>& part : addressParts) {
            if (part && !part->isEmpty())
                parts.append(*part);
        }
        // Encoded here because a "&" or "#" in an address would otherwise end the parameter. "Mall
        // Road, Lahore" becomes "Mall%20Road%2C%20Lahore", and StrictMode below takes these
        // escapes as already encoded.
        destination = QString::fromLatin1(QUrl::toPercentEncoding(parts.join(QStringLiteral(", "))));
    }
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(mapServiceHost);
    url.setPath(QStringLiteral("/maps/dir/"));
    url.setQuery(QStringLiteral("api=1&destination=") + destination, QUrl::StrictMode);
    return url;
}

QUrl ExternalLinks::emailUrl(const QString& address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // setPath() takes decoded text by default, so a "?" in the address is escaped as part of the
    // path and does not start a query.
    url.setPath(address.trimmed());
    return url;
}

QUrl ExternalLinks::callUrl(const QString& phoneNumber)
{
    QString dialled;
    // "+92 (300) 123-4567" becomes "+923001234567".
    for (QChar c : phoneNumber) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+'))
            dialled.append(c);
    }
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(dialled);
    return url;
}

QUrl ExternalLinks::whatsAppUrl(const QString& number)
{
    QString digits;
    for (QChar c : number) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    // An empty QUrl is not valid, so isAllowed() refuses it and whatsApp() returns false without
    // calling the opener.
    if (digits.isEmpty())
        return {};
    return QUrl(QString::fromUtf8(BuildSettings::whatsAppChatUrl) + digits);
}

bool ExternalLinks::isAllowed(const QUrl& url)
{
    static const QStringList allowed{QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("mailto"),
                                     QStringLiteral("tel")};
    // A relative link can be valid for QUrl but has an empty scheme, so the list refuses it.
    return url.isValid() && allowed.contains(url.scheme(), Qt::CaseInsensitive);
}
