#pragma once

#include "toolkit/json.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// What a staff member may do; every flag is false unless the service grants it.
struct StaffPermissions
{
    bool canCreateLibrary = false;
    bool canEditLibraries = false;
    bool canManageContent = false;
    bool canManageLoans = false;
    bool canManageMembers = false;

    static StaffPermissions fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const StaffPermissions&) const = default;
};

// A library that a staff member may manage.
struct StaffLibrary
{
    qint64 id = 0;
    std::optional<QString> name{};
    std::optional<QString> type{};
    std::optional<QString> status{};
    std::optional<QString> city{};

    static StaffLibrary fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const StaffLibrary&) const = default;
};

// The staff part of an account: its presence makes the account a staff account.
struct StaffProfile
{
    std::optional<QString> role{};
    std::optional<qint64> ownerId{};
    bool mustChangePassword = false;
    QList<StaffLibrary> libraries{};
    StaffPermissions permissions{};

    static StaffProfile fromJson(const Json& value);
    Json toJson() const;

    // The staff area shows the owner-only entries on this.
    bool isOwner() const { return role == QStringLiteral("owner"); }

    bool operator==(const StaffProfile&) const = default;
};
