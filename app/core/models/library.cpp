/*
 * Reads and writes library records, builds the queries of the home list and the directory, and
 * holds the payload both lists share. Each query takes one of two forms: with both coordinates it
 * searches around a point, by distance unless the directory was given another sort; otherwise it
 * goes by city and sorts by name. The answer becomes a LibraryListData, whose paging may be
 * missing.
 */
#include "models/library.h"

#include "env/environment_config.h"
#include "models/record_json.h"
#include "utils/json_utils.h"

#include <algorithm>

Library Library::fromJson(const Json& value)
{
    // Several keys in one list are alternative spellings of the same field. City and country are
    // reduced to their names.
    return {
        .id = JsonUtils::string(value, {"id", "library_id"}),
        .name = JsonUtils::string(value, {"name", "value"}),
        .type = JsonUtils::string(value, {"type"}),
        .description = JsonUtils::string(value, {"description"}),
        .location = JsonUtils::string(value, {"location", "address"}),
        .latitude = JsonUtils::decimal(value, {"latitude", "lat"}),
        .longitude = JsonUtils::decimal(value, {"longitude", "lng"}),
        .phone = JsonUtils::string(value, {"phone"}),
        .email = JsonUtils::string(value, {"email"}),
        .imageUrl = EnvironmentConfig::absoluteUrl(JsonUtils::string(value, {"image_url"})),
        .roomsCount = JsonUtils::integer(value, {"rooms_count"}),
        .shelvesCount = JsonUtils::integer(value, {"shelves_count"}),
        .titlesCount = JsonUtils::integer(value, {"titles_count", "books_count", "available_titles_count"}),
        .availableCopiesCount = JsonUtils::integer(value, {"available_copies_count"}),
        .city = JsonUtils::name(fieldOf(value, {"city"})),
        .country = JsonUtils::name(fieldOf(value, {"country"})),
        .cityId = JsonUtils::integer(value, {"city_id"}),
        .kilometresAway = JsonUtils::decimal(value, {"distance_km"}),
        .mapLink = JsonUtils::string(value, {"map_link"}),
    };
}

Json Library::toJson() const
{
    // City and country go out as plain names, and the image address in the absolute form made on
    // reading.
    return {
        {"id", jsonOrNull(id)},
        {"name", jsonOrNull(name)},
        {"type", jsonOrNull(type)},
        {"description", jsonOrNull(description)},
        {"location", jsonOrNull(location)},
        {"latitude", jsonOrNull(latitude)},
        {"longitude", jsonOrNull(longitude)},
        {"phone", jsonOrNull(phone)},
        {"email", jsonOrNull(email)},
        {"image_url", jsonOrNull(imageUrl)},
        {"rooms_count", jsonOrNull(roomsCount)},
        {"shelves_count", jsonOrNull(shelvesCount)},
        {"titles_count", jsonOrNull(titlesCount)},
        {"available_copies_count", jsonOrNull(availableCopiesCount)},
        {"city", jsonOrNull(city)},
        {"country", jsonOrNull(country)},
        {"city_id", jsonOrNull(cityId)},
        {"distance_km", jsonOrNull(kilometresAway)},
    };
}

namespace {

qint64 clampedRadius(qint64 radiusKm)
{
    // A radius of 0 or less becomes 1, and 250 becomes 100.
    return std::clamp<qint64>(radiusKm, 1, 100);
}

}  // namespace

Json HomeRequest::toJson() const
{
    Json json = Json::object();
    // Presence decides, not value: a latitude of 0 is a valid point, while one coordinate alone
    // falls back to the city form. The dereferences below rely on this test.
    if (!searchesNearby()) {
        json["city_id"] = jsonOrNull(cityId);
        json["sort"] = "name";
    } else {
        json["latitude"] = *latitude;
        json["longitude"] = *longitude;
        // Only a given radius is clamped; an absent one stays null and is not replaced by a
        // default.
        json["radius_km"] = radiusKm ? Json(clampedRadius(*radiusKm)) : Json(nullptr);
        json["sort"] = "distance";
    }
    json["per_page"] = 50;
    return json;
}

QString LibraryDirectoryRequest::search() const
{
    return searchText.value_or(QString()).trimmed();
}

Json LibraryDirectoryRequest::toJson() const
{
    Json json = Json::object();
    if (!searchesNearby()) {
        const QString text = search();
        json["city_id"] = jsonOrNull(cityId);
        json["search"] = text.isEmpty() ? Json(nullptr) : Json(toStdString(text));
        json["sort"] = "name";
    } else {
        json["latitude"] = *latitude;
        json["longitude"] = *longitude;
        // The radius has a default here, so each nearby search carries one.
        json["radius_km"] = clampedRadius(radiusKm);
        json["sort"] = toStdString(sort.value_or(QStringLiteral("distance")));
    }
    json["per_page"] = 100;
    return json;
}

qint64 LibraryListData::total() const
{
    // A page of 100 libraries out of 320 gives 320; the page's own count serves only when no total
    // was sent.
    if (pagination && pagination->total)
        return *pagination->total;
    return libraries.size();
}

LibraryListData LibraryListData::fromJson(const Json& data, const Json& meta)
{
    LibraryListData result{.libraries = readList<Library>(data)};
    if (!meta.is_null())
        result.pagination = Pagination::fromJson(meta);
    return result;
}

Json LibraryListData::toJson() const
{
    Json libraryList = Json::array();
    for (const Library& library : libraries)
        libraryList.push_back(library.toJson());
    Json payload = {{"libraries", std::move(libraryList)}};
    // Absent paging leaves the key out instead of writing null.
    if (pagination)
        payload["pagination"] = pagination->toJson();
    return payload;
}
