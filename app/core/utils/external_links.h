#pragma once

// Opens things outside the application through the platform's link opener: map
// directions, an e-mail, a telephone call, a chat on the messaging service, a page of
// the public website. Only
// https, http, mailto and tel links are ever handed to the opener; anything else
// (a map link from the service with another scheme) counts as a failure.
#include <QList>
#include <QString>
#include <QUrl>

#include "toolkit/provider.h"

#include <memory>
#include <optional>

class AppRequests;
class LinkLauncher;
class QObject;
class ServerAddress;

class ExternalLinks
{
public:
    // The host of the map service that gives directions.
    static constexpr QLatin1StringView mapServiceHost{"www.google.com"};

    ExternalLinks(std::shared_ptr<LinkLauncher> launcher, std::shared_ptr<const ServerAddress> address,
                  std::shared_ptr<AppRequests> requests);

    // Each returns whether the link was opened. A failure shows a message (directions,
    // web) as an error at the bottom of the window while context still exists; email
    // and call fail silently.

    // The map link when it is not blank; else directions to the coordinates when both
    // are given, else to the non-empty address parts.
    bool directions(QObject* context, std::optional<double> latitude, std::optional<double> longitude,
                    const std::optional<QString>& mapLink, const QList<std::optional<QString>>& addressParts) const;
    bool email(QObject* context, const QString& address) const;
    bool call(QObject* context, const QString& phoneNumber) const;
    // A chat with the number's digits on the messaging service; fails silently too.
    bool whatsApp(QObject* context, const QString& number) const;
    // A page of the public website (ServerAddress::webUrl).
    bool web(QObject* context, const QString& path) const;

    static QUrl directionsUrl(std::optional<double> latitude, std::optional<double> longitude,
                              const QList<std::optional<QString>>& addressParts);
    static QUrl emailUrl(const QString& address);
    // Keeps only digits and "+".
    static QUrl callUrl(const QString& phoneNumber);
    // The chat link prefix (a build setting) followed by the digits alone; an empty
    // link when the text holds no digit.
    static QUrl whatsAppUrl(const QString& number);
    static bool isAllowed(const QUrl& url);

private:
    bool open(QObject* context, const QUrl& url, const std::optional<QString>& failureMessage) const;

    std::shared_ptr<LinkLauncher> m_launcher;
    std::shared_ptr<const ServerAddress> m_address;
    std::shared_ptr<AppRequests> m_requests;
};

std::shared_ptr<ExternalLinks> makeExternalLinks(Ref& ref);

inline const Provider<std::shared_ptr<ExternalLinks>> externalLinksProvider{"externalLinksProvider",
                                                                            &makeExternalLinks};
