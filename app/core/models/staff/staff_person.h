#pragma once

#include "toolkit/json.h"

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <optional>

// A member, borrower or other person on a staff record.
struct StaffPerson
{
    qint64 id = 0;
    std::optional<QString> name{};
    std::optional<QString> email{};
    std::optional<QString> phone{};
    std::optional<QString> profileImageUrl{};

    // For an avatar: the first letters of the first and the last word of the name,
    // upper-cased; one letter for a one-word name; "?" without a name.
    QString initials() const;

    static StaffPerson fromJson(const Json& value);
    // A person only when the value is an object.
    static std::optional<StaffPerson> maybe(const Json& value);

    bool operator==(const StaffPerson&) const = default;
};
