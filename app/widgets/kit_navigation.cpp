/*
 * Forwards page-stack requests to two replaceable callbacks; before install() canPop answers false
 * and maybePop does nothing.
 */
#include "widgets/kit_navigation.h"

namespace {

KitNavigation::CanPop& canPopOperation()
{
    static KitNavigation::CanPop operation;
    return operation;
}

KitNavigation::MaybePop& maybePopOperation()
{
    static KitNavigation::MaybePop operation;
    return operation;
}

} // namespace

void KitNavigation::install(CanPop canPop, MaybePop maybePop)
{
    canPopOperation() = std::move(canPop);
    maybePopOperation() = std::move(maybePop);
}

bool KitNavigation::canPop(QWidget* from)
{
    // Tested first because calling an empty std::function throws std::bad_function_call.
    return canPopOperation() && canPopOperation()(from);
}

void KitNavigation::maybePop(QWidget* from)
{
    if (maybePopOperation())
        maybePopOperation()(from);
}
