#pragma once

#include "models/auth_args.h"
#include "models/response/account_responses.h"
#include "network/data_exception.h"
#include "providers/api_states.h"
#include "toolkit/provider.h"
#include "views/account/sign_in/account_page.h"
#include "widgets/text_fields.h"

#include <optional>

class AppButton;

// "/forgot_password": the account's address, to which the service e-mails a reset
// code; the code page then takes over. An address without an account gets the same
// confirmation as one with, so the page tells nobody which addresses exist.
class ForgotPasswordScreen : public AccountPage
{
    Q_OBJECT

public:
    ForgotPasswordScreen(ProviderContainer& container, AuthArgs args, QWidget* parent = nullptr);

private:
    void buildRows();
    void submit();
    void emailEdited();
    void onState(const ApiStatesModel<std::variant<ForgotPasswordResponse, DataException>>& state);
    void sent();
    void backToSignIn();
    QString typedEmail() const;

    ProviderContainer& m_container;
    const AuthArgs m_args;

    AppTextField* m_email = nullptr;
    AppButton* m_send = nullptr;
    AppButton* m_back = nullptr;
    AppForm m_form;

    // Set by the first submit: from then on the field checks itself as it changes.
    bool m_showErrors = false;

    Subscription m_state;
};
