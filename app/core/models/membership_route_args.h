#pragma once

#include "models/membership.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <optional>

// The argument of "/membership_card".
struct MembershipCardArgs
{
    Membership membership{};
    // The signed-in member's name, when known.
    std::optional<QString> memberName{};

    bool operator==(const MembershipCardArgs&) const = default;
};

// The argument of "/subscribe".
struct SubscribeArgs
{
    qint64 libraryId = 0;
    // "" when the library has no name.
    QString libraryDisplayName{};
    // In the order shown.
    QList<MembershipPlan> plans{};
    // The plan to preselect.
    std::optional<QString> planId{};

    bool operator==(const SubscribeArgs&) const = default;
};

Q_DECLARE_METATYPE(MembershipCardArgs)
Q_DECLARE_METATYPE(SubscribeArgs)
