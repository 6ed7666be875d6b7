#pragma once

#include "models/auth_args.h"
#include "providers/sign_in_state.h"
#include "toolkit/provider.h"
#include "widgets/text_fields.h"

#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class FormErrorBanner;
class LoginHero;
class ScrollingPage;

// "/login": a library owner or librarian signs in with e-mail address and password.
// Success hands the user to AuthFlow::finish; an unverified address goes on to the
// code page; every other failure shows on this page, in the banner or under the
// fields. The sign-in notifier is shared with other pages, so this page reacts to it
// only while it is the current page.
class LoginScreen : public QWidget
{
    Q_OBJECT

public:
    LoginScreen(ProviderContainer& container, AuthArgs args, QWidget* parent = nullptr);

    const AuthArgs& arguments() const { return m_args; }

    // As tall as the whole page at that width, so a frame can fit its card to it; a
    // shorter place scrolls.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    QWidget* buildPage();
    QWidget* buildForm(QWidget* parent);
    void submit();
    void openForgotPassword();
    void fieldEdited(AppTextField* field);
    void revalidateFields();
    void showBanner();
    void onAuthState(const ApiStatesModel<AuthData>& state);
    void signedIn(const LoginResponse& answer);
    void failed(const ApiStatesModel<AuthData>& state);
    QString typedEmail() const;

    ProviderContainer& m_container;
    const AuthArgs m_args;

    ScrollingPage* m_scroll = nullptr;
    LoginHero* m_hero = nullptr;
    QWidget* m_bannerRow = nullptr;
    FormErrorBanner* m_banner = nullptr;
    AppTextField* m_email = nullptr;
    PasswordField* m_password = nullptr;
    AppButton* m_forgotPassword = nullptr;
    AppButton* m_signIn = nullptr;
    AppForm m_form;

    // After a submit that failed the local checks, or an answer with field errors:
    // the fields check themselves on every change and "Check your details" shows.
    bool m_showErrors = false;
    // A failed request without field errors, shown in "Couldn’t sign you in".
    std::optional<QString> m_bannerMessage;

    Subscription m_authState;
};
