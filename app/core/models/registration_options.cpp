#include "models/registration_options.h"

#include "models/record_json.h"
#include "utils/json_utils.h"

#include <algorithm>

namespace {

QList<City> citiesOf(const Json& country, std::optional<qint64> countryId)
{
    QList<City> cities;
    const Json& options = fieldOf(country, {"city_options"});
    const bool fromOptions = options.is_array() && !options.empty();
    const Json& entries = fromOptions ? options : fieldOf(country, {"cities"});
    if (!entries.is_array())
        return cities;
    for (const Json& entry : entries) {
        if (entry.is_null())
            continue;
        City city;
        if (entry.is_object() || fromOptions)
            city = City::fromJson(entry, countryId);
        else
            city = City{.name = JsonUtils::text(entry), .countryId = countryId};
        if (city.name && !city.name->isEmpty())
            cities.append(std::move(city));
    }
    return cities;
}

}  // namespace

City City::fromJson(const Json& value, std::optional<qint64> countryId)
{
    const Json& allowed = fieldOf(value, {"library_allowed"});
    const std::optional<qint64> ownCountry = JsonUtils::integer(value, {"country_id"});
    return {
        .id = JsonUtils::integer(value, {"id"}),
        .name = JsonUtils::string(value, {"name"}),
        .countryId = ownCountry ? ownCountry : countryId,
        .libraryAllowed = allowed.is_boolean() ? std::optional<bool>(allowed.get<bool>()) : std::nullopt,
    };
}

Json City::toJson() const
{
    Json json = {{"id", jsonOrNull(id)}, {"name", jsonOrNull(name)}, {"country_id", jsonOrNull(countryId)}};
    if (libraryAllowed)
        json["library_allowed"] = *libraryAllowed;
    return json;
}

Country Country::fromJson(const Json& value)
{
    const std::optional<qint64> id = JsonUtils::integer(value, {"id"});
    return {
        .id = id,
        .name = JsonUtils::string(value, {"name"}),
        .imageUrl = JsonUtils::string(value, {"image_url", "flag_url"}),
        .cities = citiesOf(value, id),
    };
}

Json Country::toJson() const
{
    Json cityOptions = Json::array();
    for (const City& city : cities)
        cityOptions.push_back(city.toJson());
    return {
        {"id", jsonOrNull(id)},
        {"name", jsonOrNull(name)},
        {"image_url", jsonOrNull(imageUrl)},
        {"city_options", std::move(cityOptions)},
    };
}

QList<Country> RegistrationOptions::signUpCountries() const
{
    QList<Country> kept;
    for (const Country& country : countries) {
        Country open = country;
        open.cities.clear();
        for (const City& city : country.cities) {
            if (city.allowsLibraries())
                open.cities.append(city);
        }
        if (!open.cities.isEmpty())
            kept.append(std::move(open));
    }
    return kept;
}

QList<City> RegistrationOptions::citiesWithIds() const
{
    QList<City> cities;
    for (const Country& country : countries) {
        for (const City& city : country.cities) {
            if (city.id)
                cities.append(city);
        }
    }
    // QString's operator< compares UTF-16 code units: "Z" before "a".
    std::stable_sort(cities.begin(), cities.end(), [](const City& a, const City& b) {
        return a.name.value_or(QString()) < b.name.value_or(QString());
    });
    return cities;
}

RegistrationOptions RegistrationOptions::fromJson(const Json& body)
{
    const Json* data = JsonUtils::pick(body, {"data"});
    const Json& source = data && data->is_object() ? *data : body;
    RegistrationOptions options;
    const Json& countries = fieldOf(source, {"countries"});
    if (countries.is_array()) {
        for (const Json& entry : countries) {
            Country country = Country::fromJson(entry);
            if (country.name)
                options.countries.append(std::move(country));
        }
    }
    const Json& packages = fieldOf(source, {"platform_packages"});
    if (packages.is_array()) {
        for (const Json& entry : packages) {
            PlatformPackage package = PlatformPackage::fromJson(entry);
            if (package.id)
                options.platformPackages.append(std::move(package));
        }
    }
    options.platformBankDetails = readIfObject<PlatformBankDetails>(fieldOf(source, {"platform_bank_details"}));
    return options;
}

Json RegistrationOptions::toJson() const
{
    Json countriesJson = Json::array();
    for (const Country& country : countries)
        countriesJson.push_back(country.toJson());
    Json packagesJson = Json::array();
    for (const PlatformPackage& package : platformPackages)
        packagesJson.push_back(package.toJson());
    return {
        {"countries", std::move(countriesJson)},
        {"platform_packages", std::move(packagesJson)},
        {"platform_bank_details", platformBankDetails ? platformBankDetails->toJson() : Json(nullptr)},
    };
}
