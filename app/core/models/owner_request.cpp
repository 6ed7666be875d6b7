/*
 * Reads the platform's packages, its bank details and the state of a request to become a library
 * owner, and builds the request itself. Packages, bank details and the request's state are also
 * written back under the keys they are read from, with null for absent values. The outgoing
 * request differs: it leaves out whatever was not filled in. The bank details also tell whether
 * there is enough to make a payment with.
 */
#include "models/owner_request.h"

#include "models/record_json.h"
#include "utils/json_utils.h"

namespace {

// Texts are not trimmed, so one of only spaces does not count as blank.
bool isBlank(const std::optional<QString>& text)
{
    return !text || text->isEmpty();
}

}  // namespace

// The duration type is kept as sent; unlike the unit of a MembershipPlan it is not lower-cased, so
// compare it with care.
PlatformPackage PlatformPackage::fromJson(const Json& value)
{
    return {
        .id = JsonUtils::integer(value, {"id"}),
        .name = JsonUtils::string(value, {"name"}),
        .price = JsonUtils::decimal(value, {"price"}),
        .currency = JsonUtils::string(value, {"currency"}),
        .durationValue = JsonUtils::integer(value, {"duration_value"}),
        .durationType = JsonUtils::string(value, {"duration_type"}),
        .maxLibraries = JsonUtils::integer(value, {"max_libraries"}),
    };
}

Json PlatformPackage::toJson() const
{
    return {
        {"id", jsonOrNull(id)},
        {"name", jsonOrNull(name)},
        {"price", jsonOrNull(price)},
        {"currency", jsonOrNull(currency)},
        {"duration_value", jsonOrNull(durationValue)},
        {"duration_type", jsonOrNull(durationType)},
        {"max_libraries", jsonOrNull(maxLibraries)},
    };
}

// Needs the bank name, the account title and at least one of account number and IBAN. Name, title
// and IBAN alone are complete; name and title alone are not.
bool PlatformBankDetails::isComplete() const
{
    return !isBlank(bankName) && !isBlank(accountTitle) && !(isBlank(accountNumber) && isBlank(iban));
}

PlatformBankDetails PlatformBankDetails::fromJson(const Json& value)
{
    return {
        .bankName = JsonUtils::string(value, {"bank_name"}),
        .accountTitle = JsonUtils::string(value, {"account_title"}),
        .accountNumber = JsonUtils::string(value, {"account_number"}),
        .iban = JsonUtils::string(value, {"iban"}),
    };
}

Json PlatformBankDetails::toJson() const
{
    return {
        {"bank_name", jsonOrNull(bankName)},
        {"account_title", jsonOrNull(accountTitle)},
        {"account_number", jsonOrNull(accountNumber)},
        {"iban", jsonOrNull(iban)},
    };
}

// Lists every key first and filters afterwards, so one rule covers absent optionals, which become
// null, and empty texts alike. A new field needs only a line in the list.
Json RequestOwnerRequest::toJson() const
{
    const Json all = {
        {"package_id", packageId},
        {"transaction_reference", jsonOrNull(transactionReference)},
        {"library_name", toStdString(libraryName)},
        {"library_type", toStdString(libraryType)},
        {"library_country_id", jsonOrNull(libraryCountryId)},
        {"library_city_id", jsonOrNull(libraryCityId)},
        {"library_address", jsonOrNull(libraryAddress)},
        {"library_phone", jsonOrNull(libraryPhone)},
        {"library_email", jsonOrNull(libraryEmail)},
        {"bank_name", toStdString(bankName)},
        {"bank_account_title", toStdString(bankAccountTitle)},
        {"bank_account_number", jsonOrNull(bankAccountNumber)},
        {"bank_iban", jsonOrNull(bankIban)},
    };
    Json kept = Json::object();
    // The list is a named object because items() only refers to it and must not outlive it.
    for (const auto& [key, value] : all.items()) {
        // The is_string() test must come first, as get_ref throws for a value of another type.
        // Only null and "" are dropped; a number 0 is kept.
        if (!value.is_null() && !(value.is_string() && value.get_ref<const std::string&>().empty()))
            kept[key] = value;
    }
    return kept;
}

// Flattens three sibling groups into one record. The request, package and library groups reuse
// keys such as "name", so each must be read from its own group.
OwnerRequestData OwnerRequestData::fromJson(const Json& data)
{
    const Json& request = nestedObject(data, {"owner_request"});
    const Json& package = nestedObject(data, {"platform_package"});
    const Json& library = nestedObject(data, {"library"});
    return {
        .id = JsonUtils::string(request, {"id"}),
        .status = JsonUtils::string(request, {"status"}),
        .submittedAt = JsonUtils::string(request, {"submitted_at"}),
        .reviewedAt = JsonUtils::string(request, {"reviewed_at"}),
        .planName = JsonUtils::string(package, {"name"}),
        .planPrice = JsonUtils::decimal(package, {"price"}),
        .planCurrency = JsonUtils::string(package, {"currency"}),
        .libraryName = JsonUtils::string(library, {"name"}),
        .libraryType = JsonUtils::string(library, {"type"}),
        .libraryCity = JsonUtils::string(library, {"city"}),
        .libraryCountry = JsonUtils::string(library, {"country"}),
    };
}

// Rebuilds the three groups that fromJson reads. They are written even when all their values are
// null.
Json OwnerRequestData::toJson() const
{
    return {
        {"owner_request",
         {{"id", jsonOrNull(id)},
          {"status", jsonOrNull(status)},
          {"submitted_at", jsonOrNull(submittedAt)},
          {"reviewed_at", jsonOrNull(reviewedAt)}}},
        {"platform_package",
         {{"name", jsonOrNull(planName)}, {"price", jsonOrNull(planPrice)}, {"currency", jsonOrNull(planCurrency)}}},
        {"library",
         {{"name", jsonOrNull(libraryName)},
          {"type", jsonOrNull(libraryType)},
          {"city", jsonOrNull(libraryCity)},
          {"country", jsonOrNull(libraryCountry)}}},
    };
}
