#pragma once

#include "models/user.h"

// A reader's account, and the same person with staff access.
inline User readerAccount()
{
    return User{
        .id = QStringLiteral("42"), .name = QStringLiteral("Sara Khan"), .email = QStringLiteral("sara@example.com")};
}

inline User staffAccount()
{
    User user = readerAccount();
    user.staff = StaffProfile{.role = QStringLiteral("librarian")};
    return user;
}
