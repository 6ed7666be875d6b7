#pragma once

#include "support/fake_platform_services.h"
#include "toolkit/provider.h"

#include <QString>
#include <optional>

// A session as a sign-in leaves it: the token, a user record, the signed-in flag and
// the current user.
void storeSignedInSession(ProviderContainer& container, const QString& token);

// The token in the in-memory credential store, read without going through it.
std::optional<QString> storedToken(const FakePlatformServices& services);

// Nothing of a session is left: no token, user record, flag or current user.
bool sessionIsCleared(const FakePlatformServices& services, ProviderContainer& container);
