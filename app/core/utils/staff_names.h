#pragma once

#include "models/user.h"

#include <QString>
#include <optional>

// How the staff area names its people, in the active language.

// "Library owner" for an owner's staff profile, else "Librarian" (also without one).
QString staffRoleLabel(const std::optional<StaffProfile>& profile);

// The first word of the user's name, for greetings; empty without a user or a name.
QString staffFirstName(const std::optional<User>& user);
