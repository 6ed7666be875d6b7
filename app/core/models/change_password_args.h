#pragma once

#include <QMetaType>

// How the change-password page was opened. The sign-in flow opens it for an account
// whose password must change: the page then keeps the user until the change is made.
// Every other opener passes the default.
struct ChangePasswordArgs
{
    bool mustChange = false;

    bool operator==(const ChangePasswordArgs&) const = default;
};

Q_DECLARE_METATYPE(ChangePasswordArgs)
