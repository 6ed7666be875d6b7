#pragma once

#include "toolkit/provider.h"

#include <QString>

#include <memory>

// The application's root page stack as code without a screen of its own sees it.
// The application frame sets rootNavigationProvider once its window shows the stack.
class RootNavigation
{
public:
    virtual ~RootNavigation() = default;

    // Whether the root stack exists and shows pages.
    virtual bool isMounted() const = 0;
    // Opens routeName and removes every page below it.
    virtual void replaceAllWith(const QString& routeName) = 0;
};

// None until the root stack exists.
inline const StateProvider<std::shared_ptr<RootNavigation>> rootNavigationProvider{
    "rootNavigationProvider", [](Ref&) { return std::shared_ptr<RootNavigation>(); }};
