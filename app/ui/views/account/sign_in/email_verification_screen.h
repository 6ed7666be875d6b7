#pragma once

#include "models/auth_args.h"
#include "models/response/account_responses.h"
#include "network/data_exception.h"
#include "providers/api_states.h"
#include "providers/sign_in_state.h"
#include "toolkit/after_first_frame.h"
#include "toolkit/provider.h"
#include "views/account/sign_in/account_page.h"

#include <QString>

class AppButton;
class OtpCodeField;
class QTimer;

// "/verify_email": the six-digit code the service e-mailed. It verifies the address
// and signs the user in, or, for a forgotten password, checks the code and opens the
// reset page with it. A new code may be asked for once a minute. The request states
// are shared with the other account pages, so this page acts on them only while it
// is the current page.
class EmailVerificationScreen : public AccountPage
{
    Q_OBJECT

public:
    EmailVerificationScreen(ProviderContainer& container, AuthArgs args, QWidget* parent = nullptr);

    // Whole seconds until a new code may be asked for; 0 when it may be now.
    int secondsLeft() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Action
    {
        Verify,
        Resend
    };

    void buildRows();
    void verify();
    void resend();
    void startCooldown();
    void showCooldown();
    void codeChanged();
    using VerificationOutcome = std::variant<EmailVerificationResponse, ResendCodeResponse, DataException>;
    void onVerificationState(const ApiStatesModel<VerificationOutcome>& state);
    void onForgotState(const ApiStatesModel<std::variant<ForgotPasswordResponse, DataException>>& state);
    void codeResent();
    void resendFailed(const QString& message, const DataException* failure);
    void resetCodeVerified();
    void verified(const EmailVerificationResponse& answer);
    QCoro::Task<void> storeVerifiedUser(User user);
    void onSignInState(const ApiStatesModel<AuthData>& state);
    void signInInstead();

    ProviderContainer& m_container;
    const AuthArgs m_args;
    const QString m_email;

    OtpCodeField* m_code = nullptr;
    AppButton* m_verify = nullptr;
    AppButton* m_resend = nullptr;
    QTimer* m_tick = nullptr;
    AfterFirstFrame m_firstFrame;

    Action m_lastAction = Action::Verify;
    // When a new code may be asked for, on the Clock; the timer only redraws.
    qint64 m_resendAllowedAtMs = 0;

    Subscription m_verificationState;
    Subscription m_forgotState;
    Subscription m_signInState;
};
