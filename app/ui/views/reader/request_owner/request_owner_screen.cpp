/*
 * Runs the owner request page as a stack of four views: loading, failure, status and form. The
 * value of requestOwnerFormProvider picks the view in formDataChanged, while submit sends a
 * request whose outcome comes back separately through submissionChanged. A successful submission
 * and a 409 answer do not switch views themselves: they invalidate the provider, and the reload
 * leads to the right one. The stack's current widget is the only record of what is on show, and
 * both shows() and the reload rules read it.
 */
#include "views/reader/request_owner/request_owner_screen.h"

#include "l10n/app_localizations.h"
#include "route/account_sync.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/uncaught_errors.h"
#include "views/common/busy_overlay.h"
#include "views/common/proof_image.h"
#include "views/common/request_state.h"
#include "views/reader/request_owner/owner_application_form.h"
#include "views/reader/request_owner/owner_status_card.h"
#include "widgets/bare_layout.h"
#include "widgets/custom_toast.h"
#include "widgets/dialog_builder.h"
#include "widgets/headers.h"
#include "widgets/message_state_view.h"
#include "widgets/page_scaffolds.h"
#include "widgets/progress_spinner.h"

#include <QBoxLayout>
#include <QPointer>
#include <QStackedLayout>

RequestOwnerScreen::RequestOwnerScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container)
{
    setObjectName(QStringLiteral("requestOwnerScreen"));
    auto* page = bareColumn(this, 0);
    auto* header = new SubPageHeader(tr2(QStringLiteral("Request as Owner"), QStringLiteral("مالک کے طور پر درخواست")),
                                     SubPageHeaderOptions{.centered = true});
    header->takeBackKeysOf(this);
    page->addWidget(header);

    // In place before any page goes in: a stack without a home shows its first page as a
    // window of its own, which takes the focus from the application's window.
    m_views = new QStackedLayout;
    page->addLayout(m_views, 1);
    m_loading = new QWidget;
    auto* loading = new QVBoxLayout(m_loading);
    auto* spinner = new ProgressSpinner(AppColors::primary, m_loading);
    spinner->setFixedSize(int(32_r), int(32_r));
    loading->addWidget(spinner, 0, Qt::AlignCenter);
    // The first widget added to the stack becomes its current one, so the spinner is up until
    // formDataChanged picks another view.
    m_views->addWidget(m_loading);

    // Retrying only invalidates the provider; the new loading state and its answer come back
    // through formDataChanged like any other change.
    m_failure
        = new MessageStateView(AppIcon::InfoOutline,
                               tr2(QStringLiteral("Couldn’t load the owner request form."),
                                   QStringLiteral("مالک کی درخواست کا فارم لوڈ نہیں ہو سکا۔")),
                               {.actionLabel = tr2(QStringLiteral("Try again"), QStringLiteral("دوبارہ کوشش کریں")),
                                .onAction = [this] { m_container.invalidate(requestOwnerFormProvider); }});
    m_failure->setObjectName(QStringLiteral("ownerFormFailure"));
    m_views->addWidget(m_failure);

    m_statusPage = new ScrollingPage;
    m_statusPage->setObjectName(QStringLiteral("ownerStatusPage"));
    m_views->addWidget(m_statusPage);

    // The form is made once: what the reader entered outlives reloads of its options.
    m_formPage = new ScrollingPage;
    m_formPage->setObjectName(QStringLiteral("ownerFormPage"));
    m_form = new OwnerApplicationForm;
    connect(m_form, &OwnerApplicationForm::submitRequested, this,
            guarded("owner submit", [this] { spawn(submit(), QStringLiteral("owner application submit")); }));
    m_formPage->setContent(readableColumn(m_form));
    m_views->addWidget(m_formPage);

    // The overlay before the listeners, so it is up before the outcome is handled.
    addBusyOverlay(container, this);
    // The outcome of submit arrives here, not in the coroutine that sent the request.
    m_submission = container.listen(apiRequestOwnerNotifierProvider, this,
                                    [this](const auto*, const auto& state) { submissionChanged(state); });
    // A reload can still carry the earlier value, so the account is refreshed only once the value
    // is settled: not loading, without an error, and with an approved latest application.
    m_formData = container.listen(
        requestOwnerFormProvider, this,
        [this](const AsyncValue<RequestOwnerFormData>*, const AsyncValue<RequestOwnerFormData>& value) {
            formDataChanged(value);
            // An approval may have made the reader staff: read the account again.
            if (value.hasValue() && !value.isLoading() && !value.hasError() && value.value()->latest
                && value.value()->latest->status == QStringLiteral("approved"))
                spawn(m_container.read(accountSyncProvider)->refresh(true), QStringLiteral("owner approved"));
        });
    // Picks the view for the value the provider holds now, without waiting for a change. This call
    // sets the view only; the account refresh belongs to the listener above.
    formDataChanged(container.read(requestOwnerFormProvider));
}

// Compares widgets instead of keeping a flag, so it cannot drift from the stack. Whatever is not
// one of the three named views counts as Loading.
RequestOwnerScreen::Shows RequestOwnerScreen::shows() const
{
    QWidget* current = m_views->currentWidget();
    if (current == m_failure)
        return Shows::Failed;
    if (current == m_statusPage)
        return Shows::Status;
    if (current == m_formPage)
        return Shows::Form;
    return Shows::Loading;
}

// Sorts the value in a fixed order: settled error, nothing to show yet, reload in progress,
// settled answer. Each step returns, and the later ones rely on the earlier ones having ruled
// their cases out.
void RequestOwnerScreen::formDataChanged(const AsyncValue<RequestOwnerFormData>& value)
{
    // A settled error wins even when an older value is still held. While a retry is loading the
    // error is passed over, so the spinner can replace the failure view.
    if (value.hasError() && !value.isLoading()) {
        m_views->setCurrentWidget(m_failure);
        return;
    }
    // A reload keeps the page as it stands until its answer is in.
    if (!value.hasValue() || (value.isLoading() && shows() != Shows::Status && shows() != Shows::Form)) {
        // Reached without a value, or when loading starts from the failure or loading view. After
        // "Try again" the stack still shows the failure, so the spinner appears even if an old
        // value is present.
        m_views->setCurrentWidget(m_loading);
        return;
    }
    // Only a reload with the status or form view up gets this far, and that view is left alone.
    if (value.isLoading())
        return;
    const RequestOwnerFormData& data = *value.value();
    // Only a missing or a rejected application opens the form. Every other status, including one
    // not known here, shows the status view and so holds back a second request.
    if (data.latest && data.latest->status != QStringLiteral("rejected")) {
        showStatusOnly(*data.latest);
        return;
    }
    m_form->setFormData(data);
    m_views->setCurrentWidget(m_formPage);
}

// Builds a new card for every settled answer, because a card cannot be updated, and points
// m_statusCard at the newest one. Until the first such answer that pointer is null.
void RequestOwnerScreen::showStatusOnly(const OwnerRequestData& application)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(int(20_w), int(12_h), int(20_w), int(28_h));
    m_statusCard = new OwnerStatusCard(application, content);
    column->addWidget(m_statusCard);
    // The stretch takes the leftover height and keeps the card at the top.
    column->addStretch(1);
    m_statusPage->setContent(readableColumn(content));
    m_views->setCurrentWidget(m_statusPage);
}

// Sends the form's request if it passes the checks; an empty result from checkedRequest ends the
// coroutine with nothing sent. The request is a local of the coroutine, so it stays alive for the
// whole wait in the call below.
QCoro::Task<void> RequestOwnerScreen::submit()
{
    const std::optional<RequestOwnerRequest> request = m_form->checkedRequest();
    if (!request)
        co_return;
    // The prepared picture lives in a temporary folder that may have been cleared while
    // the form stood open: what cannot be read is not sent.
    if (request->screenshotPath && !proofImageStillReadable(*request->screenshotPath)) {
        m_form->dropUnreadableScreenshot();
        co_return;
    }
    auto& notifier = m_container.notifier(apiRequestOwnerNotifierProvider);
    co_await notifier.apiRequestOwner(*request);
}

void RequestOwnerScreen::submissionChanged(
    const ApiStatesModel<std::variant<RequestOwnerResponse, DataException>>& state)
{
    switch (state.state) {
    case States::Data: {
        // The data is an optional variant, so a missing value and one holding an exception both
        // give null here, and no dialog opens.
        const auto* answer = state.data ? std::get_if<RequestOwnerResponse>(&*state.data) : nullptr;
        if (!answer)
            return;
        // A missing message becomes an empty one, and either way the dialog falls back to the
        // standard sentence.
        const QString message = answer->message.value_or(QString());
        ProviderContainer* container = &m_container;
        // The dialog's callback may run after this screen is gone. The QPointer is then null and
        // the reload is skipped; the container is captured as a plain pointer so that the callback
        // does not need this.
        const QPointer<RequestOwnerScreen> self(this);
        spawn(DialogBuilder::showUpdateOrSessionDialog(
                  this, tr2(QStringLiteral("Request submitted"), QStringLiteral("درخواست جمع ہو گئی")),
                  message.isEmpty() ? tr2(QStringLiteral("We’ll review your request and get back to you."),
                                          QStringLiteral("ہم آپ کی درخواست کا جائزہ لے کر آپ سے رابطہ کریں گے۔"))
                                    : message,
                  [self, container] {
                      if (self)
                          container->invalidate(requestOwnerFormProvider);
                  },
                  true),
              QStringLiteral("owner request submitted"));
        return;
    }
    case States::Error:
        onSubmitError(state);
        return;
    case States::SessionExpired:
        showRequestFailure(this, m_container, state.state, state.message);
        return;
    case States::Idle:
    case States::Loading:
        return;
    }
}

// A conflict is dealt with first and returns. For other failures the field errors go to the form
// and the toast follows in any case, so a failure without field errors is still reported.
void RequestOwnerScreen::onSubmitError(const ApiStatesModel<std::variant<RequestOwnerResponse, DataException>>& state)
{
    const auto* failure = state.data ? std::get_if<DataException>(&*state.data) : nullptr;
    if (failure && failure->statusCode() == 409) {
        // Another application is already on file: show where it stands.
        CustomToast::showSnack(this, requestFailureText(failure->message()), true);
        // The reload fetches the application already on file, and formDataChanged shows its status
        // unless it was rejected.
        m_container.invalidate(requestOwnerFormProvider);
        return;
    }
    if (failure && failure->fieldErrors() && !failure->fieldErrors()->isEmpty())
        m_form->showServerErrors(*failure->fieldErrors());
    CustomToast::showSnack(this, requestFailureText(state.message), true);
}
