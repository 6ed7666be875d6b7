#pragma once

// Where the application starts. After the remote configuration (waited for at most a
// while) and the stored session, the start-up decides the first page, the reset link
// to put on top and the public link the reader area is to open. The splash shows
// meanwhile and applies the decision; it decides nothing itself.
#include "models/auth_args.h"
#include "models/user.h"
#include "repository/app_config_repository.h"
#include "route/deep_link_target.h"
#include "toolkit/provider.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class SessionStore;

struct StartDecision
{
    std::optional<User> user{};  // the restored account; none signs in
    QString route{};  // "/staff_home", "/login" or "/home"
    std::optional<AuthArgs> resetLink{};  // opened as "/reset_password" on top
    std::optional<DeepLinkTarget> heldLink{};  // handed to the reader area

    bool operator==(const StartDecision&) const = default;
};

// What the start-up found, before anything is decided from it.
struct StartInputs
{
    std::optional<User> user{};
    std::optional<DeepLinkTarget> initialLink{};  // the link the program was started with
    std::optional<AuthArgs> resetArgs{};  // the reset link it was started with
    std::optional<DeepLinkTarget> pendingLink{};  // a link that arrived during start-up
    std::optional<AuthArgs> heldReset{};  // a reset link that arrived during start-up
};

// "/staff_home" for a staff account, "/login" for nobody, else "/home". A link that
// arrived during start-up wins over the one the program was started with.
StartDecision decideStart(const StartInputs& inputs);

// How long the start-up waits for the remote configuration before it goes on without
// it. A provider so that tests can shorten the wait.
inline const Provider<std::chrono::milliseconds> startConfigWaitLimitProvider{
    "startConfigWaitLimitProvider", [](Ref&) { return std::chrono::milliseconds(10'000); }};

class StartUp
{
public:
    StartUp(std::shared_ptr<AppConfigRepository> config, std::shared_ptr<SessionStore> session,
            std::chrono::milliseconds configWaitLimit);

    // Loads the configuration while the stored session is read, awaits both and at
    // least minimumWait in all, then decides from them and from the links that
    // container holds by then. Never fails.
    QCoro::Task<StartDecision> run(ProviderContainer& container, std::optional<DeepLinkTarget> initialLink,
                                   std::optional<AuthArgs> resetArgs, std::chrono::milliseconds minimumWait);

    // Makes the decision the state of container: the user, the reader-view flag off,
    // the held link for the reader area, no held reset link.
    static void apply(ProviderContainer& container, const StartDecision& decision);

    // The configuration load, with its wait capped at limit: never fails. Past the
    // limit the outcome is a temporary unavailability, while the load goes on and
    // still applies what it gets; a failed load is recorded as "App config".
    static QCoro::Task<AppConfigOutcome> loadConfig(std::shared_ptr<AppConfigRepository> repository,
                                                    std::chrono::milliseconds limit);

private:
    std::shared_ptr<AppConfigRepository> m_config;
    std::shared_ptr<SessionStore> m_session;
    std::chrono::milliseconds m_configWaitLimit;
};

std::shared_ptr<StartUp> makeStartUp(Ref& ref);

inline const Provider<std::shared_ptr<StartUp>> startUpProvider{"startUpProvider", &makeStartUp};
