#pragma once

#include "providers/owner_application_state.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class MessageStateView;
class OwnerApplicationForm;
class OwnerStatusCard;
class QStackedLayout;
class ScrollingPage;

// Where a signed-in reader applies to run a library on the service. It loads the
// plans, places and the platform's account with the reader's latest application, and
// shows that application's state, or the form when there is none or it was refused.
class RequestOwnerScreen : public QWidget
{
    Q_OBJECT

public:
    enum class Shows
    {
        Loading,
        Failed,
        Status,
        Form
    };

    explicit RequestOwnerScreen(ProviderContainer& container, QWidget* parent = nullptr);

    Shows shows() const;
    OwnerApplicationForm* form() const { return m_form; }
    // The card shown alone, while an application is under review or was approved.
    OwnerStatusCard* statusCard() const { return m_statusCard; }
    MessageStateView* failure() const { return m_failure; }

    QCoro::Task<void> submit();

private:
    void formDataChanged(const AsyncValue<RequestOwnerFormData>& value);
    void showStatusOnly(const OwnerRequestData& application);
    void submissionChanged(const ApiStatesModel<std::variant<RequestOwnerResponse, DataException>>& state);
    void onSubmitError(const ApiStatesModel<std::variant<RequestOwnerResponse, DataException>>& state);

    ProviderContainer& m_container;
    QStackedLayout* m_views = nullptr;
    QWidget* m_loading = nullptr;
    MessageStateView* m_failure = nullptr;
    ScrollingPage* m_statusPage = nullptr;
    OwnerStatusCard* m_statusCard = nullptr;
    ScrollingPage* m_formPage = nullptr;
    OwnerApplicationForm* m_form = nullptr;
    Subscription m_formData;
    Subscription m_submission;
};
