#pragma once

#include "toolkit/json.h"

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

Q_DECLARE_METATYPE(Library)
