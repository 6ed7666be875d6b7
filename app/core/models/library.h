#pragma once

#include "models/response/api_response.h"
#include "models/response/pagination.h"
#include "toolkit/json.h"

#include <QList>

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <optional>

// A library of the network as readers see it. Every field is optional; a value that
// is not an object reads with all of them absent.
struct Library
{
    // Numbers arrive as their text form.
    std::optional<QString> id{};
    std::optional<QString> name{};
    // As the service sends it ("public", "private", "all").
    std::optional<QString> type{};
    std::optional<QString> description{};
    // Street address as one text.
    std::optional<QString> location{};
    std::optional<double> latitude{};
    std::optional<double> longitude{};
    std::optional<QString> phone{};
    std::optional<QString> email{};
    // Absolute: the service sends paths too.
    std::optional<QString> imageUrl{};
    std::optional<qint64> roomsCount{};
    std::optional<qint64> shelvesCount{};
    std::optional<qint64> titlesCount{};
    std::optional<qint64> availableCopiesCount{};
    std::optional<QString> city{};
    std::optional<QString> country{};
    std::optional<qint64> cityId{};
    // From the point of a nearby search, when the service computed it.
    std::optional<double> kilometresAway{};
    std::optional<QString> mapLink{};

    static Library fromJson(const Json& value);
    // Every field but the map link, absent ones as null; other records nest this form.
    Json toJson() const;

    bool operator==(const Library&) const = default;
};

// The home list's query: around a point when both coordinates are given (the radius
// clamped to 1..100 km), else in a city or everywhere. One page of 50.
struct HomeRequest
{
    std::optional<double> latitude{};
    std::optional<double> longitude{};
    std::optional<qint64> radiusKm{};
    std::optional<qint64> cityId{};

    // Both coordinates: "libraries/nearby" instead of "libraries".
    bool searchesNearby() const { return latitude && longitude; }
    // Absent values as null, which the request routine leaves out.
    Json toJson() const;
};

// The directory's query. Around a point the search text is not sent: the repository
// filters the nearby answer itself. One page of 100.
struct LibraryDirectoryRequest
{
    std::optional<double> latitude{};
    std::optional<double> longitude{};
    qint64 radiusKm = 10;
    std::optional<qint64> cityId{};
    std::optional<QString> searchText{};
    // Around a point only; "distance" when none is chosen.
    std::optional<QString> sort{};

    bool searchesNearby() const { return latitude && longitude; }
    // The search text trimmed; empty when there is none.
    QString search() const;
    Json toJson() const;
};

// The payload of both library list answers.
struct LibraryListData
{
    QList<Library> libraries{};
    std::optional<Pagination> pagination{};

    // The paging total, else the number of libraries.
    qint64 total() const;

    static LibraryListData fromJson(const Json& data, const Json& meta);
    Json toJson() const;

    bool operator==(const LibraryListData&) const = default;
};

// The answers of the home list and the directory.
struct HomeResponse : ApiResponse<LibraryListData>
{
    static HomeResponse fromJson(const Json& body) { return {ApiResponse::fromJson(body)}; }
    Json toJson() const { return toJsonWith(data.toJson()); }
};

struct LibraryDirectoryResponse : ApiResponse<LibraryListData>
{
    static LibraryDirectoryResponse fromJson(const Json& body) { return {ApiResponse::fromJson(body)}; }
    Json toJson() const { return toJsonWith(data.toJson()); }
};

Q_DECLARE_METATYPE(Library)
