#pragma once

// How a membership plan reads wherever a reader chooses one (a library's page,
// joining it). English in both languages.
#include "models/membership.h"

#include <QString>

// "Free" when the plan has no price or one of at most 0, else the amount with its
// currency.
QString planPriceText(const MembershipPlan& plan);

// The plan's own day count (not one derived from months) and its borrowing limit,
// joined by " · "; empty when it has neither.
QString planDetailsText(const MembershipPlan& plan);
