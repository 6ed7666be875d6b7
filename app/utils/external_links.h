#pragma once

// Opens things outside the application through the platform's link opener: map
// directions, an e-mail, a telephone call, a page of the public website. Only
// https, http, mailto and tel links are ever handed to the opener; anything else
// (a map link from the service with another scheme) counts as a failure.
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

class ExternalLinks
{
public:
    // The host of the map service that gives directions.
    static constexpr QLatin1StringView mapServiceHost{"www.google.com"};

    // Shows a failure message as an error at the bottom of context's window. The
    // application sets it once; without one, failures are silent.
    using FailureNotice = std::function<void(QWidget* context, const QString& message)>;
    static void setFailureNotice(FailureNotice notice);

    // Each returns whether the link was opened. A failure shows a message (directions,
    // web) while context still exists; email and call fail silently.

    // The map link when it is not blank; else directions to the coordinates when both
    // are given, else to the non-empty address parts.
    static bool directions(QWidget* context, std::optional<double> latitude, std::optional<double> longitude,
                           const std::optional<QString>& mapLink,
                           const QList<std::optional<QString>>& addressParts);
    static bool email(QWidget* context, const QString& address);
    static bool call(QWidget* context, const QString& phoneNumber);
    static bool web(QWidget* context, const QString& path);

    static QUrl directionsUrl(std::optional<double> latitude, std::optional<double> longitude,
                              const QList<std::optional<QString>>& addressParts);
    static QUrl emailUrl(const QString& address);
    // Keeps only digits and "+".
    static QUrl callUrl(const QString& phoneNumber);
    static bool isAllowed(const QUrl& url);
};
