/*
 * Shows one copy with its loan, actions and history, and keeps the view right while changes and
 * reloads overlap. The copy comes from the answer to the last accepted change, else from the
 * watched detail, else from the opener's arguments. An action waits for its sheet, page or upload
 * and hands the answer to changed(); render() then rebuilds the whole body from the state fields.
 * detailChanged() drops the answer once a load that ran after the change has succeeded. The
 * actions are coroutines, so after a wait they test that the screen is still open before they
 * touch it.
 */
#include "views/staff/circulation/staff_copy_screen.h"

#include "l10n/app_localizations.h"
#include "models/staff/staff_loan.h"
#include "network/data_exception.h"
#include "providers/staff_lists.h"
#include "providers/staff_state.h"
#include "repository/staff_repository.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff/circulation/staff_copy_actions.h"
#include "views/staff/circulation/staff_copy_sheets.h"
#include "views/common/staff_sheet.h"
#include "views/common/request_state.h"
#include "views/staff/common/staff_card.h"
#include "views/staff/common/staff_copy_badges.h"
#include "views/staff/common/staff_pictures.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_texts.h"
#include "widgets/app_label.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/image_loader.h"
#include "widgets/notes.h"
#include "widgets/page_scaffolds.h"
#include "widgets/progress_spinner.h"
#include "widgets/screen_task.h"

#include <QBoxLayout>
#include <QApplication>
#include <QScrollArea>

namespace {

QString dueText(const std::optional<QDateTime>& due)
{
    return tr2(QStringLiteral("Due %1"), QStringLiteral("واپسی %1")).arg(staffDate(due));
}

QString cannotIssue(const StaffCopy& copy)
{
    return tr2(QStringLiteral("This book is %1 and can't be issued."),
               QStringLiteral("یہ کتاب %1 ہے اور جاری نہیں ہو سکتی۔"))
        .arg(copy.statusLabel.value_or(QString()));
}

// Tells an accepted change from a sheet closed without one: an empty QVariant has no type and so
// does not match.
bool holdsCopy(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<StaffCopy>();
}

// The copy as the accepted issue leaves it, told by the loan the issue answered: on
// loan to the member, not to be issued again.
StaffCopy issuedCopy(StaffCopy copy, const StaffLoan& loan)
{
    // The service answered with a loan and not with a copy, so the status is derived from the
    // loan's overdue flag.
    copy.status = loan.isOverdue ? QStringLiteral("overdue") : QStringLiteral("on_loan");
    // The old label belongs to the status before the issue and would contradict the new one.
    copy.statusLabel.reset();
    copy.activeLoan = StaffCopyLoan{.borrower = loan.borrower,
                                    .issuedAt = loan.issuedAt,
                                    .dueAt = loan.dueAt,
                                    .isOverdue = loan.isOverdue,
                                    .returnRequestedAt = loan.returnRequestedAt};
    // These two flags turn the primary action from issuing to returning in buildPrimary(). It
    // stays disabled until a reload succeeds, because this copy is derived and not loaded.
    copy.canIssue = false;
    copy.canReturn = true;
    return copy;
}

}  // namespace

StaffCopyScreen::StaffCopyScreen(ProviderContainer& container, const StaffCopyArgs& args, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_args(args),
      m_loader(container.read(imageLoaderProvider)),
      m_bodyLayout(nullptr),
      m_autoAction([this] { runAutoAction(); })
{
    setObjectName(QStringLiteral("staffCopyScreen"));
    auto* page = bareColumn(this);
    page->setSpacing(0);
    page->addWidget(new SubPageHeader(tr2(QStringLiteral("Book"), QStringLiteral("کتاب"))));
    m_bodyLayout = bareColumn();
    page->addLayout(m_bodyLayout, 1);
    // Needs m_bodyLayout, so it comes last. With a copy in the arguments the page has content
    // before any load has begun.
    render();
}

std::optional<StaffCopy> StaffCopyScreen::shownCopy() const
{
    // The answer comes first because the watched detail may still date from before the change.
    if (m_answered)
        return m_answered;
    const AsyncValue<StaffCopyDetail> value = m_value;
    // A value can be present beside a running load or an error, so the earlier record stays on the
    // page during a reload.
    if (value.hasValue())
        return value.value()->copy;
    return m_args.copy;
}

void StaffCopyScreen::showEvent(QShowEvent* event)
{
    runGuarded("StaffCopyScreen::showEvent", [&] {
        QWidget::showEvent(event);
        // The record loads once the page is shown: a page made and never shown asks
        // nothing.
        if (!m_watching) {
            // The page is shown again when it returns to view, and the flag keeps a second show
            // from adding a second watcher.
            m_watching = true;
            m_detail = m_container.watch(staffCopyDetailProvider(m_args.copyId), this,
                                         [this](const AsyncValue<StaffCopyDetail>& value) { detailChanged(value); });
            // Takes the present state through the same path as the later ones, so the page does
            // not depend on the watcher's first call.
            detailChanged(m_container.read(staffCopyDetailProvider(m_args.copyId)));
        }
        // render() gives the primary action the focus only while the page is visible. A wish left
        // over from a hidden render is met here, once, and later shows leave the focus alone.
        if (m_focusPrimary && m_primary) {
            m_primary->setFocus(Qt::OtherFocusReason);
            m_focusPrimary = false;
        }
        // Called on each show; runAutoAction() itself sees to it that the action starts at most
        // once.
        m_autoAction.shown(this);
    });
}

void StaffCopyScreen::detailChanged(const AsyncValue<StaffCopyDetail>& value)
{
    m_value = value;
    // A load that begins after a change may replace the service's answer. A failed one
    // keeps it, so the copy from before the change never comes back; a later one that
    // succeeds (pulled, or tried again) still does.
    if (m_reloadAwaited || m_answered) {
        // A result counts only after a loading state has been seen. Say a change is answered while
        // nothing loads: the next loading state sets m_reloadSeen, and the value after it clears
        // both marks and drops the answer. A value without that loading state may predate the
        // change and leaves the answer in place.
        if (value.isLoading()) {
            m_reloadSeen = true;
        } else if (m_reloadSeen) {
            // Cleared after a failure too. The answer that is kept still leads into this branch,
            // so the next load is followed in the same way.
            m_reloadAwaited = false;
            m_reloadSeen = false;
            // An earlier record can still be present next to an error. It predates the change, so
            // it must not displace the answer.
            if (value.hasValue() && !value.hasError()) {
                m_answered.reset();
                // Reset together with the answer it describes; left set, it would keep the primary
                // action disabled for the loaded record as well.
                m_answerFromLoan = false;
            }
        }
    }
    render();
}

// Takes in the result of an accepted change and starts waiting for the reload that confirms it.
// fromLoan marks a copy derived from a loan instead of one sent by the service.
void StaffCopyScreen::changed(const StaffCopy& answered, bool fromLoan)
{
    // An answer with the id 0 is not put on show. If there is no earlier answer either, the
    // primary action stays disabled while the reload is awaited.
    if (answered.id != 0) {
        m_answered = answered;
        m_answerFromLoan = fromLoan;
    }
    m_reloadAwaited = true;
    // A load already running has delivered its loading state before this point. Without counting
    // it here, its result would be passed over and the answer would stay.
    m_reloadSeen = m_value.isLoading();
    render();
}

// Replaces the whole body on each change of state. The focus is noted first and given back at the
// end, so that a reload does not take it from someone working by keyboard.
void StaffCopyScreen::render()
{
    // Read before the old body is hidden, because hiding a widget moves the focus out of it.
    const bool hadFocus = m_body && m_body->isAncestorOf(QApplication::focusWidget());
    const bool primaryHadFocus = m_primary && m_primary->hasFocus();
    // These point into the old body. The builders below set only the ones they make, so a pointer
    // not cleared here would lead to a widget about to be deleted.
    m_primary = m_edit = m_move = m_cover = nullptr;
    setFocusProxy(nullptr);
    if (m_body) {
        // Hidden at once but deleted later, since this may run inside a signal of one of its own
        // buttons.
        m_body->hide();
        m_body->deleteLater();
    }
    const AsyncValue<StaffCopyDetail> value = m_value;
    const std::optional<StaffCopy> copy = shownCopy();
    QWidget* body = nullptr;
    // A known copy wins over an error, so a failed reload leaves the page as it was. The error
    // view needs no copy at all and no load under way; a retry therefore shows the loading view.
    if (copy) {
        body = buildContent(*copy, value);
    } else if (value.hasError() && !value.isLoading()) {
        body = new StaffLoadError(m_container, value.error(),
                                  [this] { spawn(refresh(), QStringLiteral("StaffCopyScreen retry")); });
    } else {
        body = new StaffListLoading;
    }
    m_body = body;
    m_bodyLayout->addWidget(body, 1);
    // The stack focuses the page it shows: the primary action takes it.
    if (m_primary)
        setFocusProxy(m_primary);
    // The focus goes to the new primary button if the old one or anything else in the old body had
    // it, or if the page still owes it the first focus.
    if (m_primary && (primaryHadFocus || hadFocus || (m_focusPrimary && isVisible()))) {
        m_primary->setFocus(Qt::OtherFocusReason);
        m_focusPrimary = false;
    } else if (hadFocus) {
        // Reached when the new body has no primary action, as with the note that a book can't be
        // issued: the page itself then keeps the focus.
        setFocus(Qt::OtherFocusReason);
    }
}

QWidget* StaffCopyScreen::buildContent(const StaffCopy& copy, const AsyncValue<StaffCopyDetail>& value)
{
    auto* page = new ScrollingPage;
    auto* content = new QWidget;
    auto* column = bareColumn(content);
    column->setContentsMargins(20, 12, 20, 28);
    column->setSpacing(14);
    column->addWidget(buildHeader(copy));
    // buildLoanCard() reads the loan without a test, so this condition has to stand before the
    // call.
    if (copy.activeLoan)
        column->addWidget(buildLoanCard(copy));
    column->addWidget(buildPrimary(copy));

    auto* secondary = bareRow();
    secondary->setSpacing(12);
    m_edit = new AppButton(tr2(QStringLiteral("Edit details"), QStringLiteral("تفصیلات میں ترمیم")),
                           AppButtonStyle::Outline, AppButtonOptions{.icon = AppIcon::Edit, .height = 46_h});
    m_edit->setObjectName(QStringLiteral("staffCopyEdit"));
    // The sheet sends both numbers; only the loaded record is sure to hold them.
    m_edit->setEnabled(value.hasValue() || m_answered.has_value());
    m_move = new AppButton(tr2(QStringLiteral("Move"), QStringLiteral("منتقل کریں")), AppButtonStyle::Outline,
                           AppButtonOptions{.icon = AppIcon::SwapHoriz, .height = 46_h});
    m_move->setObjectName(QStringLiteral("staffCopyMove"));
    // The copy is looked up at the click instead of captured, so the sheet starts from the record
    // shown at that moment. The same holds for the move button.
    connect(m_edit, &QAbstractButton::clicked, this, guarded("StaffCopyScreen edit", [this] {
                if (const std::optional<StaffCopy> shown = shownCopy())
                    spawn(edit(*shown), QStringLiteral("StaffCopyScreen edit"));
            }));
    connect(m_move, &QAbstractButton::clicked, this, guarded("StaffCopyScreen move", [this] {
                if (const std::optional<StaffCopy> shown = shownCopy())
                    spawn(move(*shown), QStringLiteral("StaffCopyScreen move"));
            }));
    secondary->addWidget(m_edit, 1);
    secondary->addWidget(m_move, 1);
    column->addLayout(secondary);
    column->addWidget(buildDetails(copy));
    column->addWidget(new StaffSectionHeader(tr2(QStringLiteral("Loan history"), QStringLiteral("اجرا کی تاریخ"))));
    // The history is read from the watched detail and not from the copy. After a change it
    // therefore shows the loans loaded before, until the reload arrives.
    column->addWidget(buildHistory(value));
    column->addStretch();
    page->setContent(content);
    new AppRefreshIndicator(page->scrollArea(), [this]() { return refresh(); });
    return page;
}

QWidget* StaffCopyScreen::buildHeader(const StaffCopy& copy)
{
    auto* header = new QWidget;
    auto* row = bareRow(header);
    row->setSpacing(16);
    row->addWidget(new StaffJacket(m_loader, copy.title, copy.authors, copy.coverUrl, 92, 132, header), 0,
                   Qt::AlignTop);
    auto* column = bareColumn();
    column->setSpacing(6);
    auto* title = new AppLabel(copy.title.value_or(QString()), displayTextStyle(TypeScale::heading), header);
    title->setObjectName(QStringLiteral("staffCopyTitle"));
    column->addWidget(title);
    if (!copy.authors.isEmpty())
        column->addWidget(new AppLabel(copy.authors.join(QStringLiteral(", ")),
                                       appTextStyle(TypeScale::body, {.color = AppColors::bodyText}), header));
    // Holds the publisher and the year as far as they are set: both give "Publisher · 1998", one
    // stands without a separator, and neither leaves the line out.
    QStringList publication;
    if (!copy.publisher.value_or(QString()).isEmpty())
        publication << *copy.publisher;
    if (copy.publicationYear)
        publication << staffLeftToRight(QString::number(*copy.publicationYear));
    if (!publication.isEmpty())
        column->addWidget(new AppLabel(publication.join(QStringLiteral(" · ")),
                                       appTextStyle(TypeScale::label, {.color = AppColors::muted}), header));
    auto* pill = bareRow();
    pill->addWidget(new StaffCopyStatusPill(copy, header));
    pill->addStretch();
    column->addLayout(pill);
    if (const QString location = copy.location(); !location.isEmpty())
        column->addWidget(new AppLabel(location, appTextStyle(TypeScale::label, {.color = AppColors::muted}), header));
    // Only a copy without a cover offers the upload. When the answer to an upload carries a cover
    // address, the next render leaves the button out.
    if (copy.coverUrl.value_or(QString()).isEmpty()) {
        m_cover = new AppButton(
            m_uploading ? tr2(QStringLiteral("Uploading…"), QStringLiteral("اپ لوڈ ہو رہی ہے…"))
                        : tr2(QStringLiteral("Add cover photo"), QStringLiteral("سرورق کی تصویر شامل کریں")),
            AppButtonStyle::Plain,
            AppButtonOptions{.icon = m_uploading ? std::nullopt : std::optional<AppIcon>(AppIcon::PhotoCamera),
                             .height = 36_h,
                             .fontSize = TypeScale::body,
                             .expand = false,
                             .look = textButtonLook()},
            header);
        m_cover->setObjectName(QStringLiteral("staffCopyAddCover"));
        // One upload at a time: the button stays disabled until addCover() clears m_uploading and
        // renders again.
        m_cover->setEnabled(!m_uploading);
        connect(m_cover, &QAbstractButton::clicked, this, guarded("StaffCopyScreen cover", [this] {
                    spawn(addCover(), QStringLiteral("StaffCopyScreen cover"));
                }));
        auto* coverRow = bareRow();
        if (m_uploading) {
            auto* spinner = new ProgressSpinner(AppColors::primary, header);
            spinner->setFixedSize(16, 16);
            coverRow->addWidget(spinner);
        }
        coverRow->addWidget(m_cover);
        coverRow->addStretch();
        column->addLayout(coverRow);
    }
    column->addStretch();
    row->addLayout(column, 1);
    return header;
}

// Needs a copy with an active loan. The borrower may still be unknown, in which case the name is
// blank and the contact line is left out.
QWidget* StaffCopyScreen::buildLoanCard(const StaffCopy& copy)
{
    const StaffCopyLoan& loan = *copy.activeLoan;
    auto* content = new QWidget;
    auto* row = bareRow(content);
    row->setSpacing(12);
    row->addWidget(new StaffAvatar(m_loader, loan.borrower, 46, content), 0, Qt::AlignTop);
    auto* column = bareColumn();
    column->setSpacing(3);
    column->addWidget(new AppLabel(tr2(QStringLiteral("On loan to"), QStringLiteral("جاری کی گئی")),
                                   appTextStyle(TypeScale::note, {.color = AppColors::muted}), content));
    column->addWidget(new AppLabel(
        loan.borrower ? loan.borrower->name.value_or(QString()) : QString(),
        appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}), content));
    // The phone number is preferred and the email stands in when no number is set.
    const QString contact
        = loan.borrower ? loan.borrower->phone.value_or(loan.borrower->email.value_or(QString())) : QString();
    if (!contact.isEmpty())
        column->addWidget(new AppLabel(staffLeftToRight(contact),
                                       appTextStyle(TypeScale::label, {.color = AppColors::bodyText}), content));
    QString due;
    QColor dueColour = AppColors::primary;
    if (loan.isOverdue) {
        // Whole days since the due date, at least one.
        const qint64 days = loan.dueAt ? loan.dueAt->toLocalTime().date().daysTo(Clock::now().toLocalTime().date()) : 0;
        // Dates are compared, not hours. Due yesterday at 23:00 and read today at 01:00 is 1 day;
        // due this morning and read in the afternoon gives 0, raised to 1. An overdue loan without
        // a due date also reads as 1.
        due = staffDaysOverdue(qMax<qint64>(1, days));
        dueColour = AppColors::warningInk;
    } else {
        due = dueText(loan.dueAt);
    }
    auto* dueLabel = new AppLabel(
        due, appTextStyle(TypeScale::body, {.color = dueColour, .fontWeight = QFont::DemiBold}), content);
    dueLabel->setObjectName(QStringLiteral("staffCopyDue"));
    column->addWidget(dueLabel);
    // Shown beside the due line, whether or not the loan is overdue.
    if (loan.returnRequestedAt)
        column->addWidget(new AppLabel(
            tr2(QStringLiteral("Asked to return %1"), QStringLiteral("واپسی کی درخواست %1"))
                .arg(staffDate(loan.returnRequestedAt)),
            appTextStyle(TypeScale::label, {.color = AppColors::warning, .fontWeight = QFont::DemiBold}), content));
    row->addLayout(column, 1);
    auto* card = new StaffCard(content, {}, StaffCard::defaultPadding,
                               loan.isOverdue ? AppColors::warningFill : AppColors::chipFill);
    card->setObjectName(QStringLiteral("staffCopyLoanCard"));
    return card;
}

QWidget* StaffCopyScreen::buildPrimary(const StaffCopy& copy)
{
    // m_primary stays null on this path, as render() cleared it, and the focus code there relies
    // on that.
    if (!copy.canReturn && !copy.canIssue) {
        auto* note = new InfoNote(cannotIssue(copy), InfoNoteOptions{.icon = AppIcon::Info});
        note->setObjectName(QStringLiteral("staffCopyCannotIssue"));
        return note;
    }
    // Returning wins when both flags are set, since a copy on loan has to come back before it can
    // go out again.
    const bool returning = copy.canReturn;
    m_primary = new AppButton(returning ? tr2(QStringLiteral("Confirm return"), QStringLiteral("واپسی کی تصدیق کریں"))
                                        : tr2(QStringLiteral("Issue to a member"), QStringLiteral("ممبر کو جاری کریں")),
                              AppButtonStyle::Primary,
                              AppButtonOptions{.icon = returning ? AppIcon::Inbox : AppIcon::Person, .height = 52_h});
    m_primary->setObjectName(QStringLiteral("staffCopyPrimary"));
    // Until a reload succeeds, after a change without the service's copy of it.
    m_primary->setEnabled(!(m_reloadAwaited && !m_answered) && !m_answerFromLoan);
    // The kind of action is captured, so a click does what the label says, while the copy is read
    // afresh.
    connect(m_primary, &QAbstractButton::clicked, this, guarded("StaffCopyScreen primary", [this, returning] {
                const std::optional<StaffCopy> shown = shownCopy();
                if (!shown)
                    return;
                if (returning)
                    spawn(startReturn(*shown), QStringLiteral("StaffCopyScreen return"));
                else
                    spawn(startIssue(*shown), QStringLiteral("StaffCopyScreen issue"));
            }));
    return m_primary;
}

QWidget* StaffCopyScreen::buildDetails(const StaffCopy& copy)
{
    auto* content = new QWidget;
    auto* column = bareColumn(content);
    column->setSpacing(10);
    // An unset value is passed on as empty text, so the row is created in each case and the order
    // of the rows stays fixed.
    const auto add = [&](AppIcon icon, const QString& label, const std::optional<QString>& value) {
        column->addWidget(new StaffInfoRow(icon, label, value.value_or(QString()), content));
    };
    add(AppIcon::ViewWeek, tr2(QStringLiteral("Barcode"), QStringLiteral("بارکوڈ")), copy.barcode);
    add(AppIcon::Bookmarks, tr2(QStringLiteral("Accession no."), QStringLiteral("ایکسیشن نمبر")), copy.accessionNumber);
    add(AppIcon::LibraryBooks, tr2(QStringLiteral("Call number"), QStringLiteral("کال نمبر")), copy.callNumber);
    add(AppIcon::Verified, tr2(QStringLiteral("Condition"), QStringLiteral("حالت")), copy.condition);
    add(AppIcon::LocalLibrary, tr2(QStringLiteral("Library"), QStringLiteral("لائبریری")), copy.libraryName);
    add(AppIcon::MeetingRoom, tr2(QStringLiteral("Room"), QStringLiteral("کمرہ")), copy.roomName);
    add(AppIcon::ViewAgenda, tr2(QStringLiteral("Rack"), QStringLiteral("ریک")), copy.shelfName);
    add(AppIcon::MenuBook, QStringLiteral("ISBN"), copy.isbn);
    auto* card = new StaffCard(content, {}, StaffCard::defaultPadding, AppColors::cream);
    card->setObjectName(QStringLiteral("staffCopyDetails"));
    return card;
}

QWidget* StaffCopyScreen::buildHistory(const AsyncValue<StaffCopyDetail>& value)
{
    const QList<StaffLoan> loans = value.hasValue() ? value.value()->loans : QList<StaffLoan>();
    // The loading view is for the first load alone. During a reload the earlier value is still
    // there and its loans stay in place.
    if (loans.isEmpty() && value.isLoading() && !value.hasValue())
        return new StaffListLoading;
    auto* history = new QWidget;
    history->setObjectName(QStringLiteral("staffCopyHistory"));
    auto* column = bareColumn(history);
    column->setSpacing(10);
    if (loans.isEmpty()) {
        column->addWidget(new AppLabel(tr2(QStringLiteral("No loans yet."), QStringLiteral("ابھی تک کوئی اجرا نہیں۔")),
                                       appTextStyle(TypeScale::body, {.color = AppColors::muted}), history));
        return history;
    }
    for (const StaffLoan& loan : loans) {
        auto* row = bareRow();
        row->setSpacing(10);
        row->addWidget(new StaffAvatar(m_loader, loan.borrower, 32, history));
        auto* text = bareColumn();
        text->setSpacing(2);
        text->addWidget(new AppLabel(
            loan.borrower ? loan.borrower->name.value_or(QString()) : QString(),
            appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), history));
        // A closed loan reads as a span, "issued – returned"; an open one has no end yet and reads
        // "issued · Due date".
        const QString dates = loan.returnedAt
            ? staffDate(loan.issuedAt) + QStringLiteral(" – ") + staffDate(loan.returnedAt)
            : staffDate(loan.issuedAt) + QStringLiteral(" · ") + dueText(loan.dueAt);
        auto* line = new AppLabel(dates, appTextStyle(TypeScale::note, {.color = AppColors::muted}), history);
        line->setObjectName(QStringLiteral("staffHistoryDates"));
        text->addWidget(line);
        row->addLayout(text, 1);
        // The condition is noted at the end of the row only when the loan has one recorded.
        if (!loan.conditionIn.value_or(QString()).isEmpty())
            row->addWidget(
                new AppLabel(*loan.conditionIn, appTextStyle(TypeScale::caption, {.color = AppColors::hint}), history));
        column->addLayout(row);
    }
    return history;
}

void StaffCopyScreen::runAutoAction()
{
    // Without a copy in the arguments there is nothing to decide on. A page that is not open yet
    // leaves m_autoDone unset, so a later call can still start the action.
    if (m_autoDone || !m_args.copy || m_args.autoAction == StaffCopyAutoAction::None || !ScreenTask::isOpen(this))
        return;
    // Set before the action starts: a rebuild cannot start it twice.
    m_autoDone = true;
    // The decision uses the copy that came with the arguments, so it does not wait for the detail
    // to load.
    const StaffCopy& copy = *m_args.copy;
    if (m_args.autoAction == StaffCopyAutoAction::ReturnCopy) {
        // A refused action ends in a toast and also counts as done, so the toast does not come
        // back on a later show.
        if (!copy.canReturn)
            CustomToast::showSnack(
                this, tr2(QStringLiteral("This book isn't on loan."), QStringLiteral("یہ کتاب جاری نہیں ہے۔")), true);
        else
            spawn(startReturn(copy), QStringLiteral("StaffCopyScreen auto return"));
        return;
    }
    if (!copy.canIssue) {
        CustomToast::showSnack(this,
                               copy.activeLoan ? tr2(QStringLiteral("This book is already on loan."),
                                                     QStringLiteral("یہ کتاب پہلے سے جاری ہے۔"))
                                               : cannotIssue(copy),
                               true);
        return;
    }
    spawn(startIssue(copy), QStringLiteral("StaffCopyScreen auto issue"));
}

// Takes the copy by value: it lives in the coroutine's frame, whatever render() does to the shown
// one during the wait.
QCoro::Task<void> StaffCopyScreen::startReturn(StaffCopy copy)
{
    const QPointer<StaffCopyScreen> self(this);
    const QVariant answer = co_await showStaffSheet(this, std::make_unique<StaffReturnSheet>(m_container, copy));
    // The order matters: self is tested first, and only then is the screen asked about. A
    // cancelled sheet has no copy in its answer and leaves the page unchanged.
    if (!self || !ScreenTask::isOpen(self) || !holdsCopy(answer))
        co_return;
    const StaffCopy returned = answer.value<StaffCopy>();
    // Comes before the done sheet, so the page beneath it already shows the returned copy.
    changed(returned);
    const QString title = returned.status == QStringLiteral("lost")
        ? tr2(QStringLiteral("Return recorded · marked Lost"), QStringLiteral("واپسی درج · گم شدہ"))
        : tr2(QStringLiteral("Return confirmed"), QStringLiteral("واپسی کی تصدیق ہو گئی"));
    // No member is used after this wait, because the sheet can lead to a scan that replaces this
    // page.
    co_await showStaffDoneSheet(this, returned.location(), StaffScanIntent::ReturnCopy, title);
}

QCoro::Task<void> StaffCopyScreen::startIssue(StaffCopy copy)
{
    // A widget outside a navigator has no stack to push on, and the action ends without effect.
    Navigator* stack = Navigator::of(this);
    if (!stack)
        co_return;
    const QPointer<StaffCopyScreen> self(this);
    const QVariant answer = co_await stack->pushNamed(RouteNames::staffIssue, QVariant::fromValue(copy));
    // Going back from the issue page without issuing brings no loan, so the type of the answer
    // tells whether the book went out.
    if (!self || !ScreenTask::isOpen(self) || answer.metaType() != QMetaType::fromType<StaffLoan>())
        co_return;
    const StaffLoan loan = answer.value<StaffLoan>();
    // Stands before changed(), which looks at whether a load is already running. A load begun by
    // this call is then counted as the awaited one.
    refreshStaffCirculation(m_container);
    // The loan is merged into the copy this action started from, and the flag keeps the primary
    // action disabled until the service's own record arrives.
    changed(issuedCopy(copy, loan), true);
    const QString name = loan.borrower ? loan.borrower->name.value_or(QString()) : QString();
    // Without a due date there is no subtitle, and the sheet leaves that line out.
    co_await showStaffDoneSheet(this, loan.dueAt ? std::optional<QString>(dueText(loan.dueAt)) : std::nullopt,
                                StaffScanIntent::Issue,
                                tr2(QStringLiteral("Issued to %1"), QStringLiteral("%1 کو جاری کر دی گئی")).arg(name));
}

QCoro::Task<void> StaffCopyScreen::edit(StaffCopy copy)
{
    const QPointer<StaffCopyScreen> self(this);
    const QVariant answer = co_await showStaffSheet(this, std::make_unique<StaffEditCopySheet>(m_container, copy));
    // Nothing is changed and no toast appears when the sheet closes without a copy.
    if (!self || !ScreenTask::isOpen(self) || !holdsCopy(answer))
        co_return;
    changed(answer.value<StaffCopy>());
    CustomToast::showSnack(this, tr2(QStringLiteral("Changes saved."), QStringLiteral("تبدیلیاں محفوظ ہو گئیں۔")));
}

QCoro::Task<void> StaffCopyScreen::move(StaffCopy copy)
{
    const QPointer<StaffCopyScreen> self(this);
    const QVariant answer = co_await showStaffSheet(this, std::make_unique<StaffMoveCopySheet>(m_container, copy));
    if (!self || !ScreenTask::isOpen(self) || !holdsCopy(answer))
        co_return;
    // Kept in a local because the toast names the new rack after the page has been rendered.
    const StaffCopy moved = answer.value<StaffCopy>();
    changed(moved);
    CustomToast::showSnack(this,
                           tr2(QStringLiteral("Moved to %1"), QStringLiteral("%1 میں منتقل ہو گئی"))
                               .arg(moved.shelfName.value_or(QString())));
}

QCoro::Task<void> StaffCopyScreen::addCover()
{
    const QPointer<StaffCopyScreen> self(this);
    const std::optional<QString> photo = co_await pickStaffCoverPhoto(this);
    // No photo means the choice was cancelled; nothing has been marked as uploading by then, so
    // there is nothing to undo.
    if (!photo || !self || !ScreenTask::isOpen(self))
        co_return;
    // Rendered at once, so the button turns into a disabled "Uploading…" with a spinner before the
    // request is sent.
    m_uploading = true;
    render();
    const auto repository = m_container.read(staffRepository);
    try {
        const StaffCopy covered = co_await repository->apiAddCover(m_args.copyId, *photo);
        if (!self || !ScreenTask::isOpen(self))
            co_return;
        refreshStaffCirculation(m_container);
        // Cleared before changed(), which renders: otherwise a body that still has the button
        // would show it as uploading.
        m_uploading = false;
        changed(covered);
        CustomToast::showSnack(
            this, tr2(QStringLiteral("Cover photo added."), QStringLiteral("سرورق کی تصویر شامل ہو گئی۔")));
    } catch (const DataException& error) {
        if (!self || !ScreenTask::isOpen(self))
            co_return;
        // For a 401 too the toast says why the photo did not go.
        showSessionExpiredOn401(m_container, error);
        // The catch path calls render() itself, as there is no answer to hand to changed(). The
        // button becomes active again for another try.
        m_uploading = false;
        render();
        // A message about the picture itself is more use than the general one, so the field's
        // error comes first when there is one.
        CustomToast::showSnack(this, error.fieldError(QStringLiteral("cover_image")).value_or(error.message()), true);
    }
}

// Completes when the new load has ended, so the pull gesture and the retry button can wait for it.
// The result reaches the page through the watcher and not from here.
QCoro::Task<void> StaffCopyScreen::refresh()
{
    const QPointer<ProviderContainer> state(&m_container);
    m_container.invalidate(staffCopyDetailProvider(m_args.copyId));
    try {
        // No member is used after this wait, so the screen may close while the load is running.
        co_await m_container.future(staffCopyDetailProvider(m_args.copyId));
    } catch (...) {
        // The page shows the failure through the watched value.
    }
    Q_UNUSED(state)
}
