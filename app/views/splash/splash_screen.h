#pragma once

#include "models/auth_args.h"
#include "models/user.h"
#include "repository/app_config_repository.h"
#include "route/deep_link_target.h"
#include "toolkit/after_first_frame.h"
#include "toolkit/provider.h"

#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class SplashView;

// How long the splash waits for the remote configuration before it starts without
// it. A provider so that tests can shorten the wait.
inline const Provider<std::chrono::milliseconds> splashConfigWaitLimitProvider{
    "splashConfigWaitLimitProvider", [](Ref&) { return std::chrono::milliseconds(10'000); }};

// The first page ("/"). After its first frame it loads the remote configuration,
// restores the stored session, stays up for a minimum time, then replaces the whole
// stack with where the user starts. A link that opened the application is handed on:
// a public link to the reader area (pendingDeepLinkProvider), a reset link as
// "/reset_password" on top. Last of all it marks start-up as finished.
class SplashScreen : public QWidget
{
    Q_OBJECT

public:
    // The shortest time the splash stays up, counted from the start of its routine.
    static constexpr std::chrono::milliseconds minimumDisplay{1200};

    SplashScreen(ProviderContainer& container, std::optional<AuthArgs> resetArgs,
                 std::optional<DeepLinkTarget> initialLink, QWidget* parent = nullptr);

    const std::optional<AuthArgs>& resetArgs() const { return m_resetArgs; }
    SplashView* view() const { return m_view; }

    // "/staff_home" for a staff account, "/login" for nobody, else "/home".
    static QString startRouteFor(const std::optional<User>& user);

    // The configuration load, with its wait capped at limit: never fails. Past the
    // limit the outcome is a temporary unavailability, while the load goes on and
    // still applies what it gets; a failed load is recorded as "App config".
    static QCoro::Task<AppConfigOutcome> loadConfig(std::shared_ptr<AppConfigRepository> repository,
                                                    std::chrono::milliseconds limit);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> start();
    QCoro::Task<void> showVersion();

    ProviderContainer& m_container;
    const std::optional<AuthArgs> m_resetArgs;
    const std::optional<DeepLinkTarget> m_initialLink;
    SplashView* m_view;
    AfterFirstFrame m_firstFrame;
};
