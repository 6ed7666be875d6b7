#pragma once

#include <QString>
#include <QStringList>

// The route names that code outside the route table opens or looks for.
struct RouteNames
{
    static inline const QString splash = QStringLiteral("/");
    static inline const QString onboarding = QStringLiteral("/onboarding");
    static inline const QString home = QStringLiteral("/home");
    static inline const QString staffHome = QStringLiteral("/staff_home");
    static inline const QString login = QStringLiteral("/login");
    static inline const QString registration = QStringLiteral("/register");
    static inline const QString verifyEmail = QStringLiteral("/verify_email");
    static inline const QString forgotPassword = QStringLiteral("/forgot_password");
    static inline const QString resetPassword = QStringLiteral("/reset_password");
    static inline const QString changePassword = QStringLiteral("/change_password");
    static inline const QString staffOnly = QStringLiteral("/desktop_staff_only");
    static inline const QString notifications = QStringLiteral("/notifications");
    static inline const QString eventDetail = QStringLiteral("/event_detail");
    static inline const QString bookDetail = QStringLiteral("/book_detail");
    static inline const QString staffMembers = QStringLiteral("/staff_members");

    // The pages of signing in, registering and recovering a password.
    static inline const QStringList signInPages{login, registration, verifyEmail, forgotPassword, resetPassword};
};
