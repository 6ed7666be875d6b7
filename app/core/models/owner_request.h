#pragma once

// The application to run a library on the service: the platform's plans and bank
// account, the application a reader sends, and the reader's latest application.
#include "models/response/api_response.h"
#include "toolkit/json.h"

#include <QHashFunctions>
#include <QString>
#include <QtGlobal>
#include <optional>

// A plan for library owners. Plans are the same plan when their ids are equal.
struct PlatformPackage
{
    // Sent back as "package_id".
    std::optional<qint64> id{};
    std::optional<QString> name{};
    // Absent or 0: free.
    std::optional<double> price{};
    std::optional<QString> currency{};
    std::optional<qint64> durationValue{};
    // "lifetime", "years" or "months".
    std::optional<QString> durationType{};
    std::optional<qint64> maxLibraries{};

    static PlatformPackage fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const PlatformPackage& other) const { return id == other.id; }
};

inline size_t qHash(const PlatformPackage& package, size_t seed = 0)
{
    return qHash(package.id.value_or(0), seed) ^ size_t(package.id.has_value());
}

// The account into which a plan's fee is paid.
struct PlatformBankDetails
{
    std::optional<QString> bankName{};
    std::optional<QString> accountTitle{};
    std::optional<QString> accountNumber{};
    std::optional<QString> iban{};

    // A bank name, an account title, and an account number or an IBAN; texts are taken
    // as they are, so blanks count as present.
    bool isComplete() const;

    static PlatformBankDetails fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const PlatformBankDetails&) const = default;
};

// An application. The reference and the screenshot belong to a paid plan only.
struct RequestOwnerRequest
{
    qint64 packageId = 0;
    std::optional<QString> transactionReference{};
    // A local file: the proof of payment.
    std::optional<QString> screenshotPath{};
    QString libraryName{};
    QString libraryType{};  // "public" or "private"
    std::optional<qint64> libraryCountryId{};
    std::optional<qint64> libraryCityId{};
    std::optional<QString> libraryAddress{};
    std::optional<QString> libraryPhone{};
    std::optional<QString> libraryEmail{};
    QString bankName{};
    QString bankAccountTitle{};
    std::optional<QString> bankAccountNumber{};
    std::optional<QString> bankIban{};

    // The thirteen form keys in order, without those that are absent or empty. The
    // form sent is this map plus the file "transaction_screenshot" when there is a
    // screenshot path.
    Json toJson() const;
};

// The reader's latest application, from "owner_request", "platform_package" and "library".
struct OwnerRequestData
{
    std::optional<QString> id{};
    // "approved", "rejected"; anything else is under review.
    std::optional<QString> status{};
    std::optional<QString> submittedAt{};
    std::optional<QString> reviewedAt{};
    std::optional<QString> planName{};
    std::optional<double> planPrice{};
    std::optional<QString> planCurrency{};
    std::optional<QString> libraryName{};
    std::optional<QString> libraryType{};
    std::optional<QString> libraryCity{};
    std::optional<QString> libraryCountry{};

    static OwnerRequestData fromJson(const Json& data);
    Json toJson() const;

    bool operator==(const OwnerRequestData&) const = default;
};

// The answer of GET and POST "me/owner-request".
struct RequestOwnerResponse : ApiResponse<OwnerRequestData>
{
    static RequestOwnerResponse fromJson(const Json& body) { return {ApiResponse::fromJson(body)}; }
    Json toJson() const { return toJsonWith(data.toJson()); }
};
