#pragma once

#include "models/auth_args.h"
#include "models/response/account_responses.h"
#include "network/data_exception.h"
#include "providers/api_states.h"
#include "toolkit/provider.h"
#include "views/account/sign_in/account_page.h"
#include "widgets/text_fields.h"

class AppButton;

// "/reset_password": a new password, typed twice, with the address and the code the
// service accepted. Success leads to the sign-in page with the address filled in.
// Without an address or a code there is nothing to reset: the forgotten-password
// page takes this page's place.
class ResetPasswordScreen : public AccountPage
{
    Q_OBJECT

public:
    ResetPasswordScreen(ProviderContainer& container, AuthArgs args, QWidget* parent = nullptr);

private:
    void buildRows();
    void submit();
    void fieldEdited(PasswordField* field);
    void onState(const ApiStatesModel<std::variant<ResetPasswordResponse, DataException>>& state);
    void failed(const ApiStatesModel<std::variant<ResetPasswordResponse, DataException>>& state);

    ProviderContainer& m_container;
    const AuthArgs m_args;
    const QString m_email;
    const QString m_code;

    PasswordField* m_password = nullptr;
    PasswordField* m_confirm = nullptr;
    AppButton* m_reset = nullptr;
    AppForm m_form;

    // Set by a submit that got past the address and code: the fields then check
    // themselves as they change.
    bool m_showErrors = false;

    Subscription m_state;
};
