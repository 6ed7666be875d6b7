#pragma once

#include "toolkit/provider.h"

// The provider container's observer. It hears of every change and keeps nothing:
// values may hold account data, so none is ever written anywhere.
class Logger : public ProviderObserver
{
public:
    void didUpdateProvider(const ProviderBase&) override { }
};
