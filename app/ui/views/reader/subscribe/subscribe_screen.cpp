/*
 * Runs the membership request page: it keeps the reader's choices and errors in optional members,
 * and the show methods copy that state into widgets built once by the constructor. A click changes
 * the state and then calls the show methods that depend on it. Three coroutines do the slow work:
 * loading the payment methods on the first show, picking a receipt, and sending the request. The
 * screen may be gone when one of them resumes, so each holds a QPointer to it and tests that
 * before touching a member again.
 */
#include "views/reader/subscribe/subscribe_screen.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "repository/member_actions_repository.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/common/proof_image.h"
#include "views/common/reader_page.h"
#include "views/reader/subscribe/subscribe_parts.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/card_column.h"
#include "widgets/custom_toast.h"
#include "widgets/detail_parts.h"
#include "widgets/headers.h"
#include "widgets/notes.h"
#include "widgets/page_scaffolds.h"
#include "widgets/progress_spinner.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>

namespace {

// What the picker makes of the receipt: a JPEG at this quality, at most this wide.
constexpr int receiptQuality = 80;
constexpr int receiptMaxWidth = 1600;

// Treats a missing string as an empty one, so labels and joins need no separate case for it.
QString text(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

TextStyle bodyStyle()
{
    return appTextStyle(TypeScale::body, {.color = AppColors::bodyText});
}

TextStyle errorStyle()
{
    return appTextStyle(TypeScale::label, {.color = AppColors::errorText, .fontWeight = QFont::Medium});
}

// The plan asked for, else the only plan there is, else none.
std::optional<MembershipPlan> preselectedPlan(const SubscribeArgs& args)
{
    if (args.planId) {
        for (const MembershipPlan& plan : args.plans) {
            // args.planId holds a value here, so a plan without an id cannot match.
            if (plan.id == args.planId)
                return plan;
        }
    }
    // Also reached when the requested id is not in the list: with one plan that plan is taken,
    // with two or more none is.
    if (args.plans.size() == 1)
        return args.plans.first();
    return std::nullopt;
}

// The method's account and instructions, each that is not empty, an empty line apart.
QString methodDetails(const PaymentMethod& method)
{
    QStringList parts;
    // Details come before instructions. "A" and "B" give two paragraphs, "A" and an empty text
    // give just "A", and two empty texts give an empty result, which showChosenMethod() hides.
    for (const QString& part : {text(method.details), text(method.instructions)}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral("\n\n"));
}

}  // namespace

// The order matters: m_plan is set before buildForm(), which reads it to mark the options, and
// buildForm() creates the widgets that the show methods use without a null check. The busy
// callback writes to m_send, so no request may run before the form exists.
SubscribeScreen::SubscribeScreen(ProviderContainer& container, const SubscribeArgs& args, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_args(args),
      m_plan(preselectedPlan(args)),
      m_request(this, [this](bool busy) { showSending(busy); })
{
    setObjectName(QStringLiteral("subscribeScreen"));
    auto* page = bareColumn(this, 0);
    auto* header = new SubPageHeader(QStringLiteral("Join library"), this);
    header->takeBackKeysOf(this);
    page->addWidget(header);
    page->addWidget(buildForm(), 1);

    // These calls bring the widgets in line with the first state. The send and receipt buttons are
    // made with empty labels and get their words here, and showMethods() puts up the spinner even
    // before loading starts.
    showPlan();
    showMethods();
    showReceipt();
    showErrors();
    showSending(false);
}

void SubscribeScreen::showEvent(QShowEvent* event)
{
    runGuarded("SubscribeScreen::showEvent", [&] {
        QWidget::showEvent(event);
        // The ways of payment are asked for as the page first shows, whatever plan is
        // chosen; a page made and never shown asks nothing.
        if (m_asked)
            return;
        // Set before the load starts, so showing the page again after it was hidden does not ask a
        // second time. A retry calls loadMethods() directly and does not pass through this flag.
        m_asked = true;
        spawn(loadMethods(), QStringLiteral("SubscribeScreen payment methods"));
    });
}

QWidget* SubscribeScreen::buildForm()
{
    auto* scrolling = new ScrollingPage;
    scrolling->setObjectName(QStringLiteral("subscribeForm"));
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(int(16_w), int(4_h), int(16_w), int(28_h));
    column->setSpacing(int(14_h));

    column->addWidget(
        ownOrderLabel(m_args.libraryDisplayName, displayTextStyle(TypeScale::heading), "libraryName", form));
    column->addWidget(ownOrderLabel(QStringLiteral("Choose a membership plan. The library reviews your request; "
                                                   "your membership starts once they approve it."),
                                    appTextStyle(TypeScale::body, {.color = AppColors::muted}), "subscribeIntro",
                                    form));

    auto* plans = new QWidget;
    auto* planColumn = bareColumn(plans, int(10_h));
    for (const MembershipPlan& plan : m_args.plans) {
        auto* option = new PlanOption(plan, m_plan && m_plan->id == plan.id, plans);
        // The handler holds its own copy of the plan, so it does not depend on the loop's
        // reference, which ends with this pass.
        connect(option, &QAbstractButton::clicked, this,
                guarded("SubscribeScreen plan", [this, plan] { choosePlan(plan); }));
        planColumn->addWidget(option);
        m_planOptions << option;
    }
    auto* planSection = new DetailSection(QStringLiteral("Membership plan"), plans, nullptr, form);
    planSection->setObjectName(QStringLiteral("planSection"));
    column->addWidget(planSection);

    // Built even when the chosen plan is free or none is chosen: showPlan() only shows or hides
    // it, so its labels and buttons can be updated at any time.
    m_payment = new DetailSection(QStringLiteral("Payment"), buildPayment(), nullptr, form);
    m_payment->setObjectName(QStringLiteral("paymentSection"));
    column->addWidget(m_payment);

    m_freeNote = new InfoNote(ownReadingOrder(QStringLiteral("This plan is free — no payment is needed.")), form);
    m_freeNote->setObjectName(QStringLiteral("freePlanNote"));
    column->addWidget(m_freeNote);
    auto* pendingNote = new InfoNote(
        ownReadingOrder(QStringLiteral("Your request shows as Pending in My Library until the library approves it.")),
        {.icon = AppIcon::InfoOutline}, form);
    pendingNote->setObjectName(QStringLiteral("pendingNote"));
    column->addWidget(pendingNote);

    m_send = new AppButton(QString(), AppButtonStyle::Primary, AppButtonOptions{.height = 50_h}, form);
    m_send->setObjectName(QStringLiteral("sendMembershipRequest"));
    connect(m_send, &QAbstractButton::clicked, this,
            guarded("SubscribeScreen send", [this] { spawn(submit(), QStringLiteral("SubscribeScreen send")); }));
    column->addWidget(m_send);
    column->addStretch(1);

    scrolling->setContent(readableColumn(form));
    return scrolling;
}

QWidget* SubscribeScreen::buildPayment()
{
    auto* box = new QWidget;
    auto* column = bareColumn(box, int(10_h));

    m_payIntro = ownOrderLabel(QString(), bodyStyle(), "paymentIntro", box);
    column->addWidget(m_payIntro);

    m_methodsColumn = new CardColumn(int(4_h), box);
    column->addWidget(m_methodsColumn);

    m_methodErrorLabel = ownOrderLabel(QString(), errorStyle(), "paymentMethodError", box);
    column->addWidget(m_methodErrorLabel);

    // A layout with no widget of its own keeps the preview's place above the receipt button;
    // showReceipt() fills and empties it.
    m_previewSlot = bareColumn();
    column->addLayout(m_previewSlot);

    m_receiptButton = new AppButton(QString(), AppButtonStyle::Outline,
                                    AppButtonOptions{.icon = AppIcon::PhotoCamera, .height = 46_h}, box);
    m_receiptButton->setObjectName(QStringLiteral("receiptButton"));
    connect(m_receiptButton, &QAbstractButton::clicked, this, guarded("SubscribeScreen receipt", [this] {
                spawn(pickReceipt(), QStringLiteral("SubscribeScreen receipt"));
            }));
    column->addWidget(m_receiptButton);

    m_receiptErrorLabel = ownOrderLabel(QString(), errorStyle(), "receiptError", box);
    column->addWidget(m_receiptErrorLabel);
    return box;
}

bool SubscribeScreen::isPaid() const
{
    // A plan without a price counts as free, and so does one priced at 0. False also covers having
    // no plan at all, so callers that mean "free" must test m_plan as well.
    return m_plan && m_plan->price.value_or(0) > 0;
}

QString SubscribeScreen::methodErrorText() const
{
    return text(m_methodError);
}

QString SubscribeScreen::receiptErrorText() const
{
    return text(m_receiptError);
}

void SubscribeScreen::choosePlan(const MembershipPlan& plan)
{
    // The method, the receipt and the errors stay: what is sent follows the plan
    // chosen when the request goes.
    m_plan = plan;
    showPlan();
}

// Clears the method's error alone; one about the receipt stays until a picture is chosen or the
// form is sent again. The rows are updated in place rather than rebuilt, so the clicked button
// survives its own click.
void SubscribeScreen::chooseMethod(const PaymentMethod& method)
{
    m_method = method;
    m_methodError.reset();
    showChosenMethod();
    showErrors();
}

// Settles three cases: a paid plan shows the payment section, a free plan shows the note, and no
// plan hides both and disables sending.
void SubscribeScreen::showPlan()
{
    for (PlanOption* option : std::as_const(m_planOptions))
        option->setSelected(m_plan && option->plan().id == m_plan->id);
    const bool paid = isPaid();
    m_payment->setVisible(paid);
    m_freeNote->setVisible(m_plan && !paid);
    // The text is left as it was for other plans, since its section is hidden then. isPaid() being
    // true guarantees that m_plan can be dereferenced.
    if (paid) {
        m_payIntro->setText(ownReadingOrder(QStringLiteral("Pay %1 to the library using one of these methods, "
                                                           "then add a photo or screenshot of the receipt.")
                                                .arg(Utils::formatAmount(m_plan->price, m_plan->currency))));
    }
    // The same condition as in showSending(): either the plan or the busy state can change first,
    // so both places must agree.
    m_send->setEnabled(m_plan && !isSending());
}

void SubscribeScreen::showMethods()
{
    // The column gives its cards up on the next turn: a button may be removed from
    // inside its own click.
    m_methodsColumn->clear();
    // These lists and m_retry point into the cards just given up, so they are emptied before new
    // ones are made.
    m_methodOptions.clear();
    m_methodDetails.clear();
    m_retry = nullptr;
    CardColumn* box = m_methodsColumn;
    // Neither a list nor a failure means the load is still under way. A failure after an earlier
    // success keeps the old list, so the retry button then stands above the old cards.
    if (!m_methods && !m_methodsFailed) {
        auto* spinner = new ProgressSpinner(AppColors::primary, box);
        spinner->setObjectName(QStringLiteral("paymentMethodsLoading"));
        box->add(spinner, Qt::AlignHCenter);
    } else if (m_methodsFailed) {
        m_retry = new AppButton(tr2(QStringLiteral("Try again"), QStringLiteral("دوبارہ کوشش کریں")),
                                AppButtonStyle::Outline,
                                AppButtonOptions{.icon = AppIcon::Refresh, .height = 42_h, .expand = false}, box);
        m_retry->setObjectName(QStringLiteral("retryPaymentMethods"));
        connect(m_retry, &QAbstractButton::clicked, this, guarded("SubscribeScreen retry", [this] {
                    spawn(loadMethods(), QStringLiteral("SubscribeScreen payment methods"));
                }));
        box->add(m_retry.data(), Qt::AlignLeading);
    } else if (m_methods->isEmpty()) {
        // m_methods holds a value in this branch, because the two before it take the cases without
        // one. An empty list is a valid answer and offers no retry.
        box->add(ownOrderLabel(QStringLiteral("This library hasn’t added a payment method yet. "
                                              "Please contact the library."),
                               appTextStyle(TypeScale::body, {.color = AppColors::muted}), "noPaymentMethods", box));
    }
    for (const PaymentMethod& method : m_methods.value_or(QList<PaymentMethod>())) {
        // A method's card: its option with its details under it.
        auto* entry = box->add(new QWidget(box));
        auto* pair = bareColumn(entry, int(4_h));
        // Made unselected; showChosenMethod() at the end marks the row again, so a choice survives
        // a rebuild.
        auto* option = new PaymentMethodOption(method, false, entry);
        connect(option, &QAbstractButton::clicked, this,
                guarded("SubscribeScreen payment method", [this, method] { chooseMethod(method); }));
        pair->addWidget(option);
        m_methodOptions << option;
        // The account to pay to can be selected and copied.
        auto* details = new QLabel(methodDetails(method), entry);
        details->setObjectName(QStringLiteral("paymentMethodDetails"));
        // A label's default format guesses from the text, so details that look like markup would
        // be rendered instead of shown as written.
        details->setTextFormat(Qt::PlainText);
        details->setWordWrap(true);
        details->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Each paragraph reads in its own direction, all of them starting where the page does.
        details->setAlignment(
            Qt::AlignAbsolute | Qt::AlignTop
            | (QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        applyTextStyle(details, appTextStyle(TypeScale::bodySmall, {.color = AppColors::bodyText}));
        // Under the name, past the mark: the side insets are spacings, which follow the
        // page's direction under Urdu (margins do not).
        auto* indented = bareRow(nullptr, 0);
        indented->setContentsMargins(0, 0, 0, int(6_h));
        // Lines the details up with the method's name: the option's left margin of 6, the mark's
        // 20 and the row spacing of 12 make 38.
        indented->addSpacing(int(38_w));
        indented->addWidget(details, 1);
        indented->addSpacing(int(6_w));
        pair->addLayout(indented);
        // Appended once for each option, since showChosenMethod() pairs the two lists by index.
        m_methodDetails << details;
    }
    showChosenMethod();
}

void SubscribeScreen::showChosenMethod()
{
    for (int i = 0; i < m_methodOptions.size(); ++i) {
        // Compared by id because the options hold copies and a reload makes new ones.
        const bool chosen = m_method && m_methodOptions[i]->method().id == m_method->id;
        m_methodOptions[i]->setSelected(chosen);
        // Details without text stay hidden even when chosen, so no empty line opens under the row.
        m_methodDetails[i]->setVisible(chosen && !m_methodDetails[i]->text().isEmpty());
    }
}

void SubscribeScreen::showReceipt()
{
    // Drops a preview that no longer matches. Going from a.jpg to b.jpg runs both blocks, removing
    // the receipt runs this one alone, and an unchanged path keeps the preview as it is.
    if (m_preview && (!m_receipt || m_preview->path() != *m_receipt)) {
        m_previewSlot->removeWidget(m_preview);
        discardLater(m_preview);
        // Cleared at once, whenever the old widget is really deleted: the next test must see no
        // preview, or the new picture would not be shown.
        m_preview = nullptr;
    }
    if (m_receipt && !m_preview) {
        // The slot is a layout and cannot be a parent, so the preview takes the receipt button's.
        m_preview = new ProofPreview(*m_receipt, 140_h, 12_r, m_receiptButton->parentWidget());
        m_previewSlot->addWidget(m_preview);
    }
    m_receiptButton->setLabel(m_receipt ? QStringLiteral("Change image") : QStringLiteral("Add receipt"));
}

void SubscribeScreen::showErrors()
{
    m_methodErrorLabel->setText(ownReadingOrder(text(m_methodError)));
    // Presence decides, not the text: a hidden label takes no room in the column.
    m_methodErrorLabel->setVisible(m_methodError.has_value());
    m_receiptErrorLabel->setText(ownReadingOrder(text(m_receiptError)));
    m_receiptErrorLabel->setVisible(m_receiptError.has_value());
}

// Called by m_request as its busy state changes. Without a plan the button stays disabled even
// when nothing is being sent.
void SubscribeScreen::showSending(bool sending)
{
    m_send->setLabel(sending ? QStringLiteral("Sending…") : QStringLiteral("Send membership request"));
    m_send->setEnabled(m_plan && !sending);
}

QCoro::Task<void> SubscribeScreen::loadMethods()
{
    // Taken before the first suspension, while the screen surely exists.
    const QPointer<SubscribeScreen> self(this);
    // Clearing the failure first makes showMethods() replace the retry button with the spinner,
    // unless an earlier list is there to show.
    m_methodsFailed = false;
    showMethods();
    // The coroutine holds its own share of the repository, so it lasts through the wait even if
    // the screen does not.
    const std::shared_ptr<MemberActionsRepository> repository = m_container.read(memberActionsRepository);
    const qint64 libraryId = m_args.libraryId;
    // Stays empty when the request fails, which keeps a failure apart from a library that has no
    // methods.
    std::optional<QList<PaymentMethod>> loaded;
    try {
        loaded = co_await repository->apiPaymentMethods(libraryId);
    } catch (const DataException&) {
        // Only "Try again" shows; a refused session is the request routine's to report.
    }
    // No member may be touched before this test, since the screen can be destroyed during the
    // wait.
    if (!self || !ScreenTask::isOpen(self))
        co_return;
    if (loaded)
        m_methods = std::move(loaded);
    else
        m_methodsFailed = true;  // a list loaded before stays
    showMethods();
}

QCoro::Task<void> SubscribeScreen::pickReceipt()
{
    // A second press while the picker is open does nothing.
    if (m_picking)
        co_return;
    m_picking = true;
    const QPointer<SubscribeScreen> self(this);
    // However the picking ends, the button picks again afterwards.
    struct PickingEnds
    {
        // Guarded, because the coroutine can end after the screen is gone. Being a destructor's
        // work, the reset covers the early returns and an exception alike.
        QPointer<SubscribeScreen> screen;
        ~PickingEnds()
        {
            if (screen)
                screen->m_picking = false;
        }
    } picking{self};
    const ProofImagePick pick = co_await pickProofImage(receiptQuality, receiptMaxWidth);
    if (!self || !ScreenTask::isOpen(self))
        co_return;
    // Cancelling leaves an earlier receipt and its error untouched. A chosen picture replaces the
    // receipt and clears the error, while an unreadable one also drops the receipt picked before
    // it.
    switch (pick.outcome) {
    case ProofImagePick::Outcome::Cancelled:
        co_return;
    case ProofImagePick::Outcome::Chosen:
        m_receipt = pick.path;
        m_receiptError.reset();
        break;
    case ProofImagePick::Outcome::Unreadable:
        // Not a picture: nothing of it can be sent, and the message asks for another.
        m_receipt.reset();
        m_receiptError = unreadableProofImageText();
        break;
    }
    showReceipt();
    showErrors();
}

QCoro::Task<void> SubscribeScreen::submit()
{
    // Refuses a second request while one runs, and a plan without an id, which is dereferenced
    // below.
    if (isSending() || !m_plan || !m_plan->id)
        co_return;
    const bool paid = isPaid();
    // Both fields are checked before returning, so the reader sees both messages at once.
    // Assigning also clears old ones: a paid plan with a method but no receipt leaves just the
    // receipt's error, and a free plan leaves none.
    m_methodError = paid && !m_method ? std::optional<QString>(QStringLiteral("Choose how you paid.")) : std::nullopt;
    m_receiptError = paid && !m_receipt ? std::optional<QString>(QStringLiteral("Add a photo of your payment receipt."))
                                        : std::nullopt;
    showErrors();
    if (m_methodError || m_receiptError)
        co_return;
    // The picked file lives in the temporary folder and may have gone since: then
    // nothing is sent and the reader picks it again.
    if (paid && !proofImageStillReadable(*m_receipt)) {
        m_receipt.reset();
        m_receiptError = unreadableProofImageText();
        showReceipt();
        showErrors();
        showSending(false);
        co_return;
    }

    // What is sent is fixed here, before the wait, as the reader can still change the choices
    // meanwhile.
    const qint64 libraryId = m_args.libraryId;
    // A method or receipt left from a paid plan is not sent with a free one.
    const std::optional<qint64> methodId = paid ? m_method->id : std::nullopt;
    const QString planId = *m_plan->id;
    const std::optional<QString> receipt = paid ? m_receipt : std::nullopt;
    const std::shared_ptr<MemberActionsRepository> repository = m_container.read(memberActionsRepository);
    const QPointer<SubscribeScreen> self(this);
    try {
        const std::optional<QString> message
            = co_await m_request.run(repository->apiSubscribe(libraryId, methodId, planId, receipt));
        // No message means there is no result to report, whereas an empty one is a success without
        // words and gets the default text below.
        if (!self || !message)
            co_return;
        CustomToast::showSnack(
            this,
            message->isEmpty() ? QStringLiteral("Membership request sent. The library will review it.") : *message);
        // Comes after the toast, which needs the screen still in place.
        Navigator* stack = Navigator::of(this);
        QWidget* top = stack ? stack->currentPage() : nullptr;
        // Pops only when the top page is this screen or holds it; otherwise a page opened over it
        // during the wait would be closed instead. isAncestorOf() is false for the widget itself,
        // hence the separate comparison.
        if (top && (top == this || top->isAncestorOf(this)))
            stack->pop(QVariant(true));
    } catch (const DataException& failure) {
        // The screen task hands a failure back only while the screen is open.
        m_methodError = failure.fieldError(QStringLiteral("payment_method_id"));
        // Errors tied to a field go to their places in the form, replacing what stood there; the
        // toast tells of the failure in either case.
        m_receiptError = failure.fieldError(QStringLiteral("transaction_screenshot"));
        showErrors();
        CustomToast::showSnack(this, failure.toString(), true);
    }
}
