#pragma once

#include <functional>

class QWidget;

// How the kit's headers reach the page stack without depending on it. The navigator
// installs the two operations once; until then a header's back button only emits its
// signal and AuthHeader assumes there is nothing to go back to.
class KitNavigation
{
public:
    using CanPop = std::function<bool(QWidget* from)>;
    using MaybePop = std::function<void(QWidget* from)>;

    static void install(CanPop canPop, MaybePop maybePop);
    static bool canPop(QWidget* from);
    // Closes the page of `from` when the stack may close it; else does nothing.
    static void maybePop(QWidget* from);
};
