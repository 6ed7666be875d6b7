#pragma once

#include "toolkit/provider.h"

#include <QWidget>
#include <QCoro/QCoroTask>

class AppButton;
class AppLabel;
class ScrollingPage;

// The desktop edition is for library staff: the reader area, the onboarding and the
// registration all lead here. The notice says so, signs a signed-in reader out on the
// way to the sign-in screen, and points readers to the website.
class DesktopStaffOnlyScreen : public QWidget
{
    Q_OBJECT

public:
    explicit DesktopStaffOnlyScreen(ProviderContainer& container, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    QString title() const;
    QString message() const;
    AppButton* signInButton() const { return m_signIn; }
    AppButton* websiteButton() const { return m_website; }

    // As tall as the notice at that width, so a frame can fit its card to it; a
    // shorter place scrolls.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    void showTextsFor(bool signedIn);
    void setBusy(bool busy);
    QCoro::Task<void> toSignIn();

    ProviderContainer& m_container;
    ScrollingPage* m_page = nullptr;
    AppLabel* m_title;
    AppLabel* m_message;
    AppButton* m_signIn;
    AppButton* m_website;
    bool m_busy = false;
    bool m_signOutUnfinished = false;
    Subscription m_user;
    // Keeps the sign-out's notifier while the notice lives.
    Subscription m_authState;
};
