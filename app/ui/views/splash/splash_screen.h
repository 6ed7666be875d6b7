#pragma once

#include "models/auth_args.h"
#include "models/user.h"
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

// The first page ("/"). After its first frame it runs the start-up (StartUp: the
// remote configuration, the stored session, a minimum time on screen) and applies
// its decision: the whole stack replaced with where the user starts, a reset link as
// "/reset_password" on top, a public link handed to the reader area. Last of all it
// marks start-up as finished.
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
