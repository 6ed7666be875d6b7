#pragma once

#include "models/membership.h"
#include "models/membership_route_args.h"
#include "toolkit/provider.h"
#include "views/common/proof_preview.h"
#include "views/reader/subscribe/subscribe_parts.h"
#include "widgets/buttons.h"
#include "widgets/screen_task.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class AppLabel;
class CardColumn;
class DetailSection;
class InfoNote;
class QLabel;
class QVBoxLayout;

// Asking a library for a membership: the reader chooses one of its plans and, for a
// paid plan, says how they paid and adds a picture of the receipt. The library's
// staff decide on the request; the page closes with true once it was sent.
class SubscribeScreen : public QWidget
{
    Q_OBJECT

public:
    SubscribeScreen(ProviderContainer& container, const SubscribeArgs& args, QWidget* parent = nullptr);

    QCoro::Task<void> loadMethods();
    QCoro::Task<void> pickReceipt();
    QCoro::Task<void> submit();

    const std::optional<MembershipPlan>& chosenPlan() const { return m_plan; }
    const std::optional<PaymentMethod>& chosenMethod() const { return m_method; }
    const std::optional<QString>& receiptPath() const { return m_receipt; }
    bool isPaid() const;
    bool isSending() const { return m_request.isBusy(); }
    bool methodsFailed() const { return m_methodsFailed; }

    const QList<PlanOption*>& planOptions() const { return m_planOptions; }
    const QList<PaymentMethodOption*>& methodOptions() const { return m_methodOptions; }
    DetailSection* paymentSection() const { return m_payment; }
    InfoNote* freeNote() const { return m_freeNote; }
    AppButton* sendButton() const { return m_send; }
    AppButton* receiptButton() const { return m_receiptButton; }
    // Shown only while loading the methods failed.
    AppButton* retryButton() const { return m_retry; }
    ProofPreview* receiptPreview() const { return m_preview; }
    // The texts in the error places; empty when there is none.
    QString methodErrorText() const;
    QString receiptErrorText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildForm();
    QWidget* buildPayment();
    void choosePlan(const MembershipPlan& plan);
    void chooseMethod(const PaymentMethod& method);
    void showPlan();
    void showMethods();
    void showChosenMethod();
    void showReceipt();
    void showErrors();
    void showSending(bool sending);

    ProviderContainer& m_container;
    SubscribeArgs m_args;
    std::optional<MembershipPlan> m_plan;
    std::optional<QList<PaymentMethod>> m_methods;
    bool m_methodsFailed = false;
    std::optional<PaymentMethod> m_method;
    std::optional<QString> m_receipt;
    std::optional<QString> m_methodError;
    std::optional<QString> m_receiptError;
    bool m_picking = false;
    bool m_asked = false;

    QList<PlanOption*> m_planOptions;
    DetailSection* m_payment = nullptr;
    AppLabel* m_payIntro = nullptr;
    CardColumn* m_methodsColumn = nullptr;
    QList<PaymentMethodOption*> m_methodOptions;
    QList<QLabel*> m_methodDetails;
    QPointer<AppButton> m_retry;
    AppLabel* m_methodErrorLabel = nullptr;
    QVBoxLayout* m_previewSlot = nullptr;
    QPointer<ProofPreview> m_preview;
    AppButton* m_receiptButton = nullptr;
    AppLabel* m_receiptErrorLabel = nullptr;
    InfoNote* m_freeNote = nullptr;
    AppButton* m_send = nullptr;
    ScreenTask m_request;
};
