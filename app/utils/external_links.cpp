/*
 * Turns map, mail, telephone and website requests into URLs and hands them to the platform's link
 * launcher. The opening calls each build a URL and pass it to openLink, which checks the scheme,
 * tries the launcher and reports a failure through one process-wide notice callback. The URL
 * builders and isAllowed use neither that callback nor the launcher, so they also work alone,
 * without a widget.
 */
#include "utils/external_links.h"

#include "env/environment_config.h"
#include "l10n/app_localizations.h"
#include "platform/link_launcher.h"
#include "platform/platform_services.h"

#include <QPointer>
#include <QWidget>
#include <QStringList>

#include <cmath>

namespace {

ExternalLinks::FailureNotice& failureNotice()
{
    // Built on first use, so it exists however early setFailureNotice runs.
    static ExternalLinks::FailureNotice notice;
    return notice;
}

QString mapsFailure()
{
    return tr2(QStringLiteral("Couldn’t open maps on this device."),
               QStringLiteral("اس ڈیوائس پر نقشہ نہیں کھل سکا۔"));
}

QString webFailure()
{
    return tr2(QStringLiteral("Couldn’t open this on your device."),
               QStringLiteral("یہ آپ کی ڈیوائس پر نہیں کھل سکا۔"));
}

// The shortest text that reads back as the same number, never in exponent form.
QString coordinateText(double value)
{
    // For example 24.8607 stays "24.8607" and 0.00001 gives "0.00001", not "1e-05".
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

bool isCoordinate(std::optional<double> value)
{
    // NaN and infinity count as absent; otherwise "nan" or "inf" would end up in the map URL.
    return value && std::isfinite(*value);
}

// Hands url to the opener unless its scheme is not one we open. On failure the
// message (when there is one) is shown while the context still exists.
bool openLink(QWidget* context, const QUrl& url, const std::optional<QString>& failureMessage)
{
    // Turns null if the widget is destroyed while the launcher runs, so the notice never gets a
    // dangling pointer.
    const QPointer<QWidget> guard(context);
    // The scheme test comes first, so a refused URL never reaches the launcher and takes the same
    // failure path as a failed open.
    const bool opened = ExternalLinks::isAllowed(url) && PlatformServices::linkLauncher()->open(url);
    if (!opened && failureMessage && guard && failureNotice())
        failureNotice()(guard, *failureMessage);
    return opened;
}

}  // namespace

void ExternalLinks::setFailureNotice(FailureNotice notice)
{
    failureNotice() = std::move(notice);
}

bool ExternalLinks::directions(QWidget* context, std::optional<double> latitude, std::optional<double> longitude,
                               const std::optional<QString>& mapLink,
                               const QList<std::optional<QString>>& addressParts)
{
    const QString link = mapLink.value_or(QString()).trimmed();
    // A non-blank link wins outright: if it is then refused, the coordinates and address are not
    // tried instead.
    const QUrl url = link.isEmpty() ? directionsUrl(latitude, longitude, addressParts) : QUrl(link);
    return openLink(context, url, mapsFailure());
}

bool ExternalLinks::email(QWidget* context, const QString& address)
{
    return openLink(context, emailUrl(address), std::nullopt);
}

bool ExternalLinks::call(QWidget* context, const QString& phoneNumber)
{
    return openLink(context, callUrl(phoneNumber), std::nullopt);
}

bool ExternalLinks::web(QWidget* context, const QString& path)
{
    return openLink(context, QUrl(EnvironmentConfig::webUrl(path)), webFailure());
}

QUrl ExternalLinks::directionsUrl(std::optional<double> latitude, std::optional<double> longitude,
                                  const QList<std::optional<QString>>& addressParts)
{
    QString destination;
    if (isCoordinate(latitude) && isCoordinate(longitude)) {
        destination = coordinateText(*latitude) + QLatin1Char(',') + coordinateText(*longitude);
    } else {
        QStringList parts;
        for (const std::optional<QString>& part : addressParts) {
            // Skipping empty parts avoids stray separators: "12 Mall Road", none, "" and "Lahore"
            // join as "12 Mall Road, Lahore".
            if (part && !part->isEmpty())
                parts.append(*part);
        }
        // Encoded by hand so that an "&" or "#" in an address cannot end the destination value; ",
        // " becomes "%2C%20".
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
    // setPath takes decoded text by default, so a "?" in the address is encoded instead of
    // starting a query.
    url.setPath(address.trimmed());
    return url;
}

QUrl ExternalLinks::callUrl(const QString& phoneNumber)
{
    QString dialled;
    for (QChar c : phoneNumber) {
        // "+00 (12) 34-56" becomes "+00123456".
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+'))
            dialled.append(c);
    }
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(dialled);
    return url;
}

bool ExternalLinks::isAllowed(const QUrl& url)
{
    static const QStringList allowed{QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("mailto"),
                                     QStringLiteral("tel")};
    // A link without a scheme, such as "maps/x", fails here because its scheme is empty.
    return url.isValid() && allowed.contains(url.scheme(), Qt::CaseInsensitive);
}
