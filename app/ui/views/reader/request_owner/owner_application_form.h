#pragma once

#include "models/owner_request.h"
#include "models/registration_options.h"
#include "network/data_exception.h"
#include "providers/owner_application_state.h"
#include "widgets/text_fields.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppButton;
class AppChoiceChip;
class AppLabel;
class CardColumn;
class QAbstractButton;
class InfoNote;
class OwnerStatusCard;
class PlatformAccountCard;
class ProofThumbnail;
class QVBoxLayout;

// Texts of a platform plan: its price ("Free" when it costs nothing), its duration,
// how many libraries it allows; the picker's row and the Plan field's summary.
QString platformPlanPriceLabel(const PlatformPackage& plan);
QString platformPlanDurationLabel(const PlatformPackage& plan);
QString platformPlanLibrariesLabel(const PlatformPackage& plan);
QString platformPlanRowLabel(const PlatformPackage& plan);
QString platformPlanSummary(const PlatformPackage& plan);
// "Public", "Private", "All"; any other value as it is.
QString libraryTypeLabel(const QString& type);

// A small preview of a picture on this computer, cropped to fill its square.
class ProofThumbnail : public QWidget
{
    Q_OBJECT

public:
    explicit ProofThumbnail(QWidget* parent = nullptr);

    void setPath(const std::optional<QString>& path);
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

// The platform's account a paid plan is paid into, each value with a button that
// copies it.
class PlatformAccountCard : public QWidget
{
    Q_OBJECT

public:
    explicit PlatformAccountCard(QWidget* parent = nullptr);

    void setDetails(const PlatformBankDetails& details);
    // The rows shown, as "label: value".
    QStringList rows() const;
    // The copy button of a shown value, by its label's English name ("Bank", "IBAN"…).
    QAbstractButton* copyButton(const QString& label) const;

private:
    CardColumn* m_rows;
    QHash<QString, QPointer<QAbstractButton>> m_copyButtons;
    QStringList m_shown;
};

// The application to run a library: the platform plan, the payment of a paid plan,
// the library and the library's bank account. It holds every entry for the life of the
// owner application screen, over reloads of what it offers, and checks itself on
// demand: when the reader submits and after the service refused some fields.
class OwnerApplicationForm : public QWidget
{
    Q_OBJECT

public:
    explicit OwnerApplicationForm(QWidget* parent = nullptr);

    // What the form offers (plans, places, the platform's account) and, at its top,
    // the card of a refused application.
    void setFormData(const RequestOwnerFormData& data);

    // Submitting: marks the attempt, checks every field and gives the application when
    // it may be sent. The screenshot's file is not checked here.
    std::optional<RequestOwnerRequest> checkedRequest();
    // The service's messages per field, shown under their fields until the field changes.
    void showServerErrors(const FieldErrors& errors);
    // The chosen screenshot can no longer be read: it is dropped, and its place says so.
    void dropUnreadableScreenshot();

    bool submitAttempted() const { return m_submitAttempted; }
    bool isPaidPlan() const;
    std::optional<PlatformPackage> plan() const { return m_plan; }
    std::optional<Country> country() const { return m_country; }
    std::optional<City> city() const { return m_city; }
    QString libraryType() const { return m_libraryType; }
    std::optional<QString> screenshotPath() const { return m_screenshot; }

    AppTextField* field(const QString& name) const { return m_fields.value(name); }
    AppChoiceChip* typeChip(const QString& type) const;
    AppLabel* typeError() const { return m_typeError; }
    AppLabel* planSummary() const { return m_planSummary; }
    QWidget* paymentSection() const { return m_payment; }
    InfoNote* paymentNote() const { return m_paymentNote; }
    PlatformAccountCard* accountCard() const { return m_accountCard; }
    AppButton* screenshotButton() const { return m_screenshotButton; }
    ProofThumbnail* screenshotThumbnail() const { return m_thumbnail; }
    AppLabel* screenshotError() const { return m_screenshotError; }
    OwnerStatusCard* statusCard() const { return m_statusCard; }
    AppButton* submitButton() const { return m_submit; }

    QCoro::Task<void> pickPlan();
    QCoro::Task<void> pickCountry();
    QCoro::Task<void> pickCity();
    QCoro::Task<void> pickScreenshot();

Q_SIGNALS:
    void submitRequested();

private:
    AppTextField* addField(const QString& name, QWidget* field);
    QWidget* buildPayment();
    QWidget* buildLibrary();
    QWidget* buildBank();
    void setLibraryType(const QString& type);
    void setCountry(const Country& country);
    void showPlan();
    void showScreenshot();
    // Editing the field drops the service's word on the answered fields (itself alone
    // when none are named).
    void clearOnEdit(const QString& field, const QStringList& answered = {});
    bool asksForPayment() const;
    bool validate();
    bool bankDetailsComplete() const;
    QList<Country> offeredCountries() const;
    std::optional<QString> optionalText(const QString& field) const;

    RequestOwnerFormData m_data;
    std::optional<PlatformPackage> m_plan;
    QString m_libraryType;
    std::optional<Country> m_country;
    std::optional<City> m_city;
    std::optional<QString> m_screenshot;
    // "This image can’t be read…" in the screenshot's place, until another pick.
    std::optional<QString> m_screenshotProblem;
    bool m_submitAttempted = false;
    // The service's word on the library type and the screenshot, from the last refusal.
    std::optional<QString> m_typeServerError;
    std::optional<QString> m_screenshotServerError;

    QHash<QString, AppTextField*> m_fields;
    AppForm m_form;
    QVBoxLayout* m_cardSlot = nullptr;
    OwnerStatusCard* m_statusCard = nullptr;
    QWidget* m_planHelper = nullptr;
    AppLabel* m_planSummary = nullptr;
    QWidget* m_payment = nullptr;
    InfoNote* m_paymentNote = nullptr;
    QWidget* m_paymentFields = nullptr;
    PlatformAccountCard* m_accountCard = nullptr;
    ProofThumbnail* m_thumbnail = nullptr;
    AppButton* m_screenshotButton = nullptr;
    AppLabel* m_screenshotError = nullptr;
    QList<AppChoiceChip*> m_typeChips;
    AppLabel* m_typeError = nullptr;
    AppButton* m_submit = nullptr;
};
