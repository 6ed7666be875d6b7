#pragma once

// The places the service serves (countries with their cities) and, with them, the
// platform's plans and bank account: one answer that every place picker draws on.
#include "models/owner_request.h"
#include "toolkit/json.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// A city of a country. Cities are the same city when id and name are equal.
struct City
{
    std::optional<qint64> id{};
    std::optional<QString> name{};
    // "country_id", else the country that lists the city.
    std::optional<qint64> countryId{};
    // Only a JSON boolean counts; absent means allowed.
    std::optional<bool> libraryAllowed{};

    bool allowsLibraries() const { return libraryAllowed != false; }

    // countryId is the id of the country that lists the city.
    static City fromJson(const Json& value, std::optional<qint64> countryId = std::nullopt);
    // "library_allowed" only when present.
    Json toJson() const;

    bool operator==(const City& other) const { return id == other.id && name == other.name; }
};

// A country and its cities in the service's order.
struct Country
{
    std::optional<qint64> id{};
    std::optional<QString> name{};
    std::optional<QString> imageUrl{};
    // From "city_options" when that is a non-empty list, else from "cities" (where a
    // plain text is a city without id); only cities with a name.
    QList<City> cities{};

    static Country fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const Country& other) const { return id == other.id && name == other.name; }
};

// The answer of "auth/base-data": read from "data" when that is a map, else from the
// body itself.
struct RegistrationOptions
{
    // Countries without a name are left out.
    QList<Country> countries{};
    // Plans without an id are left out.
    QList<PlatformPackage> platformPackages{};
    std::optional<PlatformBankDetails> platformBankDetails{};

    // The countries where a library may be registered, each with only those cities.
    QList<Country> signUpCountries() const;
    // Every city that has an id, sorted by name (character codes; upper case first).
    QList<City> citiesWithIds() const;

    static RegistrationOptions fromJson(const Json& body);
    Json toJson() const;
};
