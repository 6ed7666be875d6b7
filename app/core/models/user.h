#pragma once

#include "models/staff_profile.h"
#include "toolkit/json.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// The fields copyWith may change; a field left out keeps its value.
struct UserChanges
{
    std::optional<bool> emailVerified{};
    std::optional<QString> photoUrl{};  // an empty text removes the photo
};

// The signed-in account as the service last sent it. Every field may be missing; the
// account is a staff account exactly when it has a staff part.
struct User
{
    std::optional<QString> id{};
    std::optional<QString> name{};
    std::optional<QString> email{};
    std::optional<QString> phone{};
    std::optional<QString> role{};
    std::optional<bool> emailVerified{};
    std::optional<qint64> cityId{};
    std::optional<QString> city{};
    std::optional<StaffProfile> staff{};
    std::optional<QString> photoUrl{};  // as the service sent it

    // Anything but a map gives a user with every field missing.
    static User fromJson(const Json& value);
    // The stored form: every key, missing fields as null. Reads back to an equal user.
    Json toJson() const;

    User copyWith(const UserChanges& changes) const;
    bool isStaff() const { return staff.has_value(); }
    // For avatars without a photo: the first letters of the first and the last word
    // of the name, upper-cased; empty without a name.
    QString initials() const;

    bool operator==(const User&) const = default;
};
