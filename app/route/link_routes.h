#pragma once

// Route names that are links into the public website or password-reset links.
#include "models/auth_args.h"
#include "route/deep_link_target.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class ProviderContainer;

std::optional<AuthArgs> resetLinkArguments(const QString& name);
std::optional<DeepLinkTarget> publicLinkTarget(const QString& name);

// The reset-password page of a reset link (held until start-up is done).
std::unique_ptr<QWidget> buildResetLinkPage(ProviderContainer& container, const AuthArgs& arguments);
// The page that hands a public link to the reader area.
std::unique_ptr<QWidget> buildPublicLinkPage(ProviderContainer& container, const DeepLinkTarget& target);
