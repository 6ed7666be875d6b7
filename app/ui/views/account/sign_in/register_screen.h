#pragma once

#include "models/auth_args.h"
#include "models/registration_options.h"
#include "models/response/account_responses.h"
#include "network/data_exception.h"
#include "providers/api_states.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"
#include "utils/country_phone.h"
#include "widgets/text_fields.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QWidget>

#include <optional>
#include <variant>

class AgreementRow;
class AppButton;
class AuthHeader;
class FormErrorBanner;
class FormPage;
class PhonePrefix;
class ProgressSpinner;

// "/register": a reader account from name, address, country and city of the service's
// lists, a mobile number checked against the country's numbering, a password typed
// twice and the agreement to the terms. The service either signs the reader in at
// once or sends a code, and the code page takes this page's place. A failed request
// keeps everything typed and chosen, so the next try sends the same values.
class RegisterScreen : public QWidget
{
    Q_OBJECT

public:
    using RegisterState = ApiStatesModel<std::variant<RegisterResponse, DataException>>;

    RegisterScreen(ProviderContainer& container, AuthArgs args, QWidget* parent = nullptr);

    const std::optional<Country>& chosenCountry() const { return m_country; }
    const std::optional<City>& chosenCity() const { return m_city; }
    bool agreed() const { return m_agreed; }

    // As tall as the whole page at that width, so the desktop frame can fit its card.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildForm(QWidget* parent);
    QWidget* buildSignInLine(QWidget* parent);
    AppTextField* addField(QLayout* column, const char* name, const AppTextFieldOptions& options);
    void connectEdits(AppTextField* field, const char* key);

    void optionsChanged(const AsyncValue<RegistrationOptions>& options);
    QCoro::Task<void> preselect(RegistrationOptions options);
    void setCountry(const Country& country);
    void setCity(const City& city);
    std::optional<RegistrationOptions> optionsOrRetry();
    QCoro::Task<void> pickCountry();
    QCoro::Task<void> pickCity();

    std::optional<CountryPhone> phoneRules() const;
    std::optional<QString> phoneE164() const;
    std::optional<QString> validatePhone(const QString& text) const;
    void showPhoneRules();
    QString phoneFilter(const QString& text) const;

    void setAgreed(bool agreed);
    void clearServerError(const char* key);
    void setBannerMessage(const std::optional<QString>& message);
    void revalidate();
    void openLegal(bool terms);
    void submit();
    void onState(const RegisterState& state);
    void registered(const RegisterResponse& answer);
    void failed(const RegisterState& state);

    ProviderContainer& m_container;
    const AuthArgs m_args;

    AuthHeader* m_header = nullptr;
    FormPage* m_page = nullptr;
    QWidget* m_bannerRow = nullptr;
    FormErrorBanner* m_banner = nullptr;
    AppTextField* m_name = nullptr;
    AppTextField* m_email = nullptr;
    AppTextField* m_countryField = nullptr;
    AppTextField* m_cityField = nullptr;
    ProgressSpinner* m_countrySpinner = nullptr;
    QWidget* m_countryArrow = nullptr;
    AppTextField* m_phone = nullptr;
    PhonePrefix* m_phonePrefix = nullptr;
    PasswordField* m_password = nullptr;
    PasswordField* m_confirm = nullptr;
    AgreementRow* m_agreement = nullptr;
    AppButton* m_create = nullptr;
    AppForm m_form;
    // Each form key ("name", "email", "country", "city", "phone", "password",
    // "confirm") with its field.
    QHash<QString, AppTextField*> m_fields;

    std::optional<Country> m_country;
    std::optional<City> m_city;
    bool m_agreed = false;
    // Set by the first press of "Create Account": from then on the form checks itself
    // on every change and a missing agreement shows.
    bool m_submitted = false;
    // A country or city picked by hand: a location found later changes nothing.
    bool m_userPicked = false;
    std::optional<QString> m_bannerMessage;

    Subscription m_options;
    Subscription m_state;
};
