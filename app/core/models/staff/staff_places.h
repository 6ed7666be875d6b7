#pragma once

#include "toolkit/json.h"

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <optional>

// A library as its staff manage it.
struct StaffManagedLibrary
{
    qint64 id = 0;
    std::optional<QString> name{};
    // "public" or "private".
    std::optional<QString> type{};
    std::optional<QString> status{};
    std::optional<QString> description{};
    // Street address.
    std::optional<QString> location{};
    std::optional<QString> mapLink{};
    std::optional<qint64> countryId{};
    std::optional<qint64> cityId{};
    std::optional<QString> country{};
    std::optional<QString> city{};
    std::optional<QString> contactEmail{};
    std::optional<QString> contactPhone{};
    std::optional<QString> imageUrl{};
    qint64 roomsCount = 0;
    qint64 shelvesCount = 0;
    qint64 copiesCount = 0;
    bool canEdit = false;

    // In service: the status is "active", or there is none.
    bool isActive() const { return status.value_or(QStringLiteral("active")) == QLatin1String("active"); }

    static StaffManagedLibrary fromJson(const Json& value);

    bool operator==(const StaffManagedLibrary&) const = default;
};

// A room of a library.
struct StaffRoom
{
    qint64 id = 0;
    std::optional<QString> name{};
    std::optional<QString> description{};
    qint64 shelvesCount = 0;
    qint64 copiesCount = 0;

    static StaffRoom fromJson(const Json& value);

    bool operator==(const StaffRoom&) const = default;
};

// A rack in a room ("shelf" to the service).
struct StaffShelf
{
    // Sent as "shelf_id" when copies are added or moved.
    qint64 id = 0;
    std::optional<qint64> roomId{};
    std::optional<QString> name{};
    // The permanent code on the rack's label, which a scan resolves.
    std::optional<QString> code{};
    std::optional<QString> description{};
    qint64 copiesCount = 0;

    static StaffShelf fromJson(const Json& value);

    bool operator==(const StaffShelf&) const = default;
};

Q_DECLARE_METATYPE(StaffManagedLibrary)
Q_DECLARE_METATYPE(StaffRoom)
Q_DECLARE_METATYPE(StaffShelf)
