#pragma once

#include "theme/app_icons.h"
#include "toolkit/provider.h"
#include "widgets/page_scaffolds.h"

#include "toolkit/async.h"
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class AppButton;
class AppLabel;
class IconTile;

// What a reader tab shows a guest in place of content that needs an account: an icon,
// a title, a message and three ways on (sign in, create an account, keep browsing).
// It scrolls when the window is too low for it.
class SignInGate : public ScrollingPage
{
    Q_OBJECT

public:
    // Without onBrowse, "Continue browsing" selects the reader shell's first tab.
    SignInGate(ProviderContainer& container, AppIcon icon, const QString& title, const QString& message,
               std::function<void()> onBrowse = {}, QWidget* parent = nullptr);

    // Opens the sign-in page on the stack nearest to context, with empty sign-in
    // arguments except the route to open once signed in. The push happens at once; the
    // task completes with the page's result (empty when there is no stack).
    static QCoro::Task<QVariant> signIn(QWidget* context, const std::optional<QString>& continueTo = std::nullopt);

    QString title() const;
    QString message() const;
    IconTile* tile() const { return m_tile; }
    AppButton* signInButton() const { return m_signIn; }
    AppButton* createAccountButton() const { return m_createAccount; }
    AppButton* continueBrowsingButton() const { return m_continueBrowsing; }

private:
    void browse();

    ProviderContainer* m_container;
    std::function<void()> m_onBrowse;
    IconTile* m_tile = nullptr;
    AppLabel* m_title = nullptr;
    AppLabel* m_message = nullptr;
    AppButton* m_signIn = nullptr;
    AppButton* m_createAccount = nullptr;
    AppButton* m_continueBrowsing = nullptr;
};
