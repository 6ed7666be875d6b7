#pragma once

// The two pages the route table builds for links that arrive as route names while
// the application runs. Neither opens a link before start-up has finished: each
// hands it to the splash instead.
#include "models/auth_args.h"
#include "route/deep_link_target.h"
#include "toolkit/after_first_frame.h"

#include <QWidget>

#include <functional>
#include <memory>

class ProviderContainer;

// The page of a password-reset link ("/reset_password"). Before start-up has finished
// it is held: it shows nothing and, after its first frame, either shows the reset
// page (start-up finished meanwhile) or leaves the link in heldResetLinkProvider and
// removes its own route.
class ResetLinkScreen : public QWidget
{
    Q_OBJECT
public:
    using ResetPageFactory = std::function<std::unique_ptr<QWidget>(const AuthArgs&)>;

    ResetLinkScreen(ProviderContainer& container, AuthArgs args, ResetPageFactory resetPage, QWidget* parent = nullptr);

    bool isHeld() const { return m_held; }
    // The reset-password page once shown; null while held.
    QWidget* resetPage() const { return m_resetPage; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void afterFirstFrame();
    void showResetPage();

    ProviderContainer& m_container;
    const AuthArgs m_args;
    ResetPageFactory m_resetPageFactory;
    bool m_held;
    QWidget* m_resetPage = nullptr;
    AfterFirstFrame m_firstFrame;
};

// The page of a public-website link. After its first frame it makes the link the
// pending one; once start-up has finished it replaces its stack with "/home", which
// opens it, else it removes its own route and the splash takes the link over.
class PublicLinkDispatcher : public QWidget
{
    Q_OBJECT
public:
    PublicLinkDispatcher(ProviderContainer& container, DeepLinkTarget target, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void afterFirstFrame();

    ProviderContainer& m_container;
    const DeepLinkTarget m_target;
    AfterFirstFrame m_firstFrame;
};
