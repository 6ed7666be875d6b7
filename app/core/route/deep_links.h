#pragma once

// Reads links into the public website and password-reset links. A link reaches the
// application as a route name, so every reader takes the name as text; a null or
// blank text is no link.
#include "models/auth_args.h"
#include "route/deep_link_target.h"

#include <QString>
#include <optional>

class DeepLinks
{
public:
    // The target of a link to one exact page of the website.
    static std::optional<DeepLinkTarget> publicPage(const QString& link);
    // publicPage, or else the section (directory or events) that a longer or
    // unreadable explore link belongs to. The route table asks this one.
    static std::optional<DeepLinkTarget> publicPageOrSection(const QString& link);
    // The reset-password page's arguments of a reset link from any host: the token
    // after "reset-password" in the path or in the "token" query parameter, and the
    // "email" query parameter.
    static std::optional<AuthArgs> resetPassword(const QString& link);

    // A target of kind from one link segment of the form "12-city-central-library":
    // the id (at least 1) and a name made from the words after it.
    static std::optional<DeepLinkTarget> targetFromKey(DeepLinkKind kind, const QString& segment);
};
