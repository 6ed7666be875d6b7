#pragma once

#include "models/user.h"

#include <QString>
#include <QCoro/QCoroTask>
#include <optional>

// The stored session (through the platform's credential and preference stores) and
// the formatting of values for screens.
class Utils
{
public:
    // Stored session. Each call goes to the store; nothing is cached. Failures of the
    // credential store arrive as CredentialStoreError, of the preference store as
    // PreferenceStoreError.
    static QCoro::Task<std::optional<QString>> getAccessToken();
    static QCoro::Task<void> setAccessToken(QString token);
    static QCoro::Task<void> removeAccessToken();
    // The signed-in user as last stored; none when "user_data" is absent, empty, or
    // not a JSON object (a damaged entry restores nobody).
    static QCoro::Task<std::optional<User>> getUserData();
    // Stores the user's stored form, then makes it the crash reports' user.
    static QCoro::Task<void> setUserData(User user);
    static QCoro::Task<void> removeUserData();
    static QCoro::Task<bool> getIsLoggedIn();
    static QCoro::Task<void> setIsLoggedIn();
    static QCoro::Task<void> removeIsLoggedIn();
    static QCoro::Task<bool> getOnboardingSeen();
    static QCoro::Task<void> setOnboardingSeen();

    // Formatting. None of these fail; an absent value gives an empty text.
    static QString plainTextFromHtml(const std::optional<QString>& html);
    // "PKR 1,250.50", "1,250": two decimals only when there are cents, in the default locale.
    static QString formatAmount(std::optional<double> amount, const std::optional<QString>& currency = std::nullopt);
    // An ISO 8601 date or date-time in local time with an ICU-style pattern; text that is
    // not such a value is given back unchanged.
    static QString formatDate(const std::optional<QString>& value, const QString& pattern = QStringLiteral("d MMM yyyy"));
    // The local time of an ISO 8601 value as "h:mm a"; empty when it is not one.
    static QString formatTime(const std::optional<QString>& value);
    // Kilometres without decimals when whole, else with one ("2.5"); the caller adds the unit.
    static QString formatDistance(std::optional<double> kilometres);
    // The required-field check of forms: message when value is absent or blank.
    static std::optional<QString> validateFields(const std::optional<QString>& value, const QString& message);
};
