/*
 * Builds three bottom-of-flow sheets for one copy: recording its return, editing its details and
 * moving it to another rack. Each sheet keeps its own input state, and its confirm button spawns a
 * coroutine that marks the sheet busy, clears the error line, builds the request and hands it to
 * sendChange(). That shared step refreshes the circulation lists and closes the sheet with the
 * copy the service answered, or calls the sheet's failure handler, which ends the busy state and
 * shows the message. Chip rows, error line and button styling come from helpers the sheets share.
 */
#include "views/staff/circulation/staff_copy_sheets.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "providers/staff_lists.h"
#include "repository/staff_repository.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/overlay_host.h"
#include "toolkit/uncaught_errors.h"
#include "views/common/request_state.h"
#include "views/common/staff_sheet.h"
#include "views/staff/common/staff_card.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_texts.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/icon_view.h"
#include "widgets/notes.h"
#include "widgets/text_fields.h"

#include <QApplication>
#include <QBoxLayout>
#include <QRegularExpression>

namespace {

QString optionalBadge()
{
    return tr2(QStringLiteral("Optional"), QStringLiteral("اختیاری"));
}

// Stands in for the button's normal label while a request runs; each sheet's setBusy() swaps it in
// and out.
QString savingLabel()
{
    return tr2(QStringLiteral("Saving…"), QStringLiteral("محفوظ ہو رہا ہے…"));
}

AppLabel* boldLabel(const QString& text)
{
    return new AppLabel(text, appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::Bold}));
}

// Starts hidden so that an empty line takes no room in the column; showError() decides later
// whether it is seen.
AppLabel* errorLine()
{
    auto* error = new AppLabel(QString(), appTextStyle(TypeScale::bodySmall, {.color = AppColors::errorText}));
    error->setObjectName(QStringLiteral("staffSheetError"));
    error->hide();
    return error;
}

// An empty string both clears and hides the label, which is how a sheet removes the previous
// failure before it tries again.
void showError(AppLabel* label, const QString& error)
{
    label->setText(error);
    label->setVisible(!error.isEmpty());
}

// The object name is a default: the return sheet replaces it with its own, while the edit and move
// sheets keep this one.
AppButton* primaryButton(const QString& label, std::optional<AppIcon> icon, qreal height)
{
    auto* button = new AppButton(label, AppButtonStyle::Primary, AppButtonOptions{.icon = icon, .height = height});
    button->setObjectName(QStringLiteral("staffSheetPrimary"));
    return button;
}

QVBoxLayout* sheetColumn(QWidget* sheet)
{
    auto* column = bareColumn(sheet, 12);
    return column;
}

// Sends a change: on success the circulation lists refresh (whether or not the sheet
// is still open) and the sheet closes with the service's copy; a failure goes to
// onFailure while the sheet is open.
QCoro::Task<void> sendChange(QWidget* sheet, ProviderContainer& container, QCoro::Task<StaffCopy> request,
                             std::function<void(const DataException&)> onFailure)
{
    // The sheet can be closed and destroyed while the request is in flight, and the container may
    // go too. Both are held as QPointer, which turns null on destruction, so each can be tested
    // after the await.
    const QPointer<QWidget> self(sheet);
    const QPointer<ProviderContainer> state(&container);
    try {
        // Only DataException is handled below; an exception of another type leaves through the
        // awaiting coroutine.
        const StaffCopy copy = co_await std::move(request);
        // This check is separate from the one on the sheet because the change has been accepted
        // either way, so the lists are stale even when nobody is left to see the sheet close.
        if (state)
            refreshStaffCirculation(*state);
        // The closing result carries the service's copy, so the opener can show it. The busy state
        // is not reset on this path, which keeps the button disabled until the sheet is gone.
        if (self)
            if (OverlayHost* host = OverlayHost::find(self))
                host->close(self, QVariant::fromValue(copy));
    } catch (const DataException& error) {
        // The handlers passed in capture the sheet's raw this pointer, so they may run only while
        // the sheet still exists.
        if (self)
            onFailure(error);
    }
}

}  // namespace

// Builds a row of chips of which one at most is selected, and appends them to the caller's list.
// The click handlers keep a pointer to that list, so it must live as long as the row; the sheets
// pass a member for this reason. A selected value that matches none of the values, such as an
// empty string, leaves all chips unselected. The row is returned without a parent and gets one
// when the caller adds it to a layout.
QWidget* staffChoiceRow(const QStringList& values, const QString& selected, QList<AppChoiceChip*>& chips,
                        const std::function<void(const QString&)>& onChoose)
{
    auto* row = new QWidget;
    auto* layout = bareRow(row, 8);
    for (const QString& value : values) {
        // Statuses and conditions share this row, so the three status values are matched first and
        // whatever remains is labelled as a condition. The chip shows the label, but onChoose
        // receives the untranslated value, which is what goes into the request.
        const QString label = value == QLatin1String("available")
            ? tr2(QStringLiteral("Available"), QStringLiteral("دستیاب"))
            : value == QLatin1String("in_use") ? tr2(QStringLiteral("In use"), QStringLiteral("زیر استعمال"))
            : value == QLatin1String("lost")   ? tr2(QStringLiteral("Lost"), QStringLiteral("گم شدہ"))
                                               : staffConditionLabel(value);
        auto* chip = new AppChoiceChip(label, value == selected, row);
        chip->setObjectName(QStringLiteral("staffChoice_") + value);
        chips << chip;
        layout->addWidget(chip);
        // The row is the connection's context object, so the handler is disconnected when the row
        // is destroyed.
        QObject::connect(chip, &QAbstractButton::clicked, row,
                         guarded("staff sheet choice", [chips = &chips, chip, value, onChoose] {
                             // The list is read at click time through the pointer, so it holds the
                             // whole row even though this connection was made while the loop was
                             // still filling it. Selection is settled before onChoose runs.
                             for (AppChoiceChip* each : *chips)
                                 each->setSelected(each == chip);
                             onChoose(value);
                         }));
    }
    layout->addStretch();
    return row;
}

// Reads a typed fine, with a point or a comma as the decimal mark and two decimals at most. Empty
// text means no fine and gives 0.0, while nullopt means the text is not a readable amount; callers
// must keep the two apart. For example "12,5" gives 12.5 and ".5" gives 0.5, but "1.234" and
// "1.2.3" give nullopt.
std::optional<double> staffFineFrom(const QString& text)
{
    // Both digit groups may be empty, so "12." and a lone "." also match; the code below fills in
    // the absent half. The comma is a decimal mark and not a thousands separator, so "1,500" fails
    // on its third decimal.
    static const QRegularExpression shape(QStringLiteral("^(\\d*)(?:[.,](\\d{0,2}))?$"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = shape.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    const QString whole = match.captured(1);
    const QString fraction = match.captured(2);
    bool ok = true;
    const double amount = (whole.isEmpty() && fraction.isEmpty())
        ? 0.0
        : QString(QStringLiteral("%1.%2"))
              .arg(whole.isEmpty() ? QStringLiteral("0") : whole, fraction.isEmpty() ? QStringLiteral("0") : fraction)
              .toDouble(&ok);
    return ok ? std::optional<double>(amount) : std::nullopt;
}

// --- StaffReturnSheet

StaffReturnSheet::StaffReturnSheet(ProviderContainer& container, const StaffCopy& copy, std::optional<qint64> loanId,
                                   QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_copy(copy),
      m_loanId(loanId),
      m_lostNote(new InfoNote(
          tr2(QStringLiteral("The book will be marked Lost."), QStringLiteral("کتاب گم شدہ درج ہو جائے گی۔")),
          InfoNoteOptions{.icon = AppIcon::Info})),
      m_fine(new AppTextField(AppTextFieldOptions{.label = tr2(QStringLiteral("Fine"), QStringLiteral("جرمانہ")),
                                                  .badge = optionalBadge(),
                                                  .keyboardType = KeyboardType::Number,
                                                  .inputFormatters = {[](const QString& text) {
                                                      // Drops characters that cannot belong to an amount,
                                                      // so "12a.5" becomes "12.5". It does not check the
                                                      // order or number of marks: "1.2.3" passes through
                                                      // here and is refused later by staffFineFrom().
                                                      QString kept;
                                                      for (const QChar c : text)
                                                          if ((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                                              || c == QLatin1Char('.') || c == QLatin1Char(','))
                                                              kept += c;
                                                      return kept;
                                                  }}})),
      m_paidRow(new QWidget),
      m_paid(new AppCheckbox(false, m_paidRow)),
      m_note(new AppTextField(AppTextFieldOptions{.label = tr2(QStringLiteral("Note"), QStringLiteral("نوٹ")),
                                                  .badge = optionalBadge(),
                                                  .textCapitalization = TextCapitalization::Sentences,
                                                  .maxLines = 2})),
      m_error(errorLine()),
      m_confirm(primaryButton(tr2(QStringLiteral("Confirm return"), QStringLiteral("واپسی کی تصدیق کریں")),
                              AppIcon::Inbox, 52_h))
{
    // The initialiser of m_paid uses m_paidRow as its parent, so the class has to declare
    // m_paidRow before m_paid: members are initialised in declaration order, whatever the order of
    // the list above.
    setObjectName(QStringLiteral("staffReturnSheet"));
    m_fine->setObjectName(QStringLiteral("staffFine"));
    m_note->setObjectName(QStringLiteral("staffNote"));
    m_paid->setObjectName(QStringLiteral("staffFinePaid"));
    m_confirm->setObjectName(QStringLiteral("staffConfirmReturn"));
    const QString borrower = copy.activeLoan && copy.activeLoan->borrower
        ? copy.activeLoan->borrower->name.value_or(QString())
        : QString();
    // Empty parts are left out before joining, so a copy with a title but no known borrower shows
    // the title alone, with no dangling separator.
    QStringList subtitle;
    for (const QString& part : {copy.title.value_or(QString()), borrower})
        if (!part.isEmpty())
            subtitle << part;

    auto* column = sheetColumn(this);
    column->addWidget(new StaffSheetHeader(tr2(QStringLiteral("Confirm return"), QStringLiteral("واپسی کی تصدیق")),
                                           subtitle.join(QStringLiteral(" · "))));
    column->addWidget(boldLabel(tr2(QStringLiteral("Condition on return"), QStringLiteral("واپسی پر حالت"))));
    column->addWidget(staffChoiceRow(
        {QStringLiteral("Good"), QStringLiteral("Fair"), QStringLiteral("Damaged"), QStringLiteral("Lost")},
        m_condition, m_chips, [this](const QString& value) { choose(value); }));
    column->addWidget(m_lostNote);
    // choose() brings the note back when Lost is picked.
    m_lostNote->hide();
    column->addWidget(m_fine);
    auto* paidLayout = bareRow(m_paidRow);
    paidLayout->addWidget(
        new AppLabel(tr2(QStringLiteral("Fine paid"), QStringLiteral("جرمانہ ادا ہو گیا")),
                     appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}),
                     m_paidRow),
        1);
    paidLayout->addWidget(m_paid);
    m_paid->setAccessibleName(tr2(QStringLiteral("Fine paid"), QStringLiteral("جرمانہ ادا ہو گیا")));
    column->addWidget(m_paidRow);
    // With an empty fine there is nothing to mark as paid; fineEdited() shows the row once an
    // amount above zero is typed.
    m_paidRow->hide();
    column->addWidget(m_note);
    column->addWidget(m_error);
    column->addWidget(m_confirm);
    // Enter records the defaults; no field is there to catch a scanner's burst.
    setFocusProxy(m_confirm);

    // The new state is written back to the checkbox, since submit() reads it from there and the
    // sheet keeps no flag of its own.
    connect(m_paid, &AppCheckbox::changed, this,
            guarded("StaffReturnSheet paid", [this](bool paid) { m_paid->setValue(paid); }));
    connect(m_fine, &AppTextField::textChanged, this, guarded("StaffReturnSheet fine", [this] { fineEdited(); }));
    connect(m_confirm, &QAbstractButton::clicked, this, guarded("StaffReturnSheet confirm", [this] {
                spawn(submit(), QStringLiteral("StaffReturnSheet submit"));
            }));
}

// A focus proxy only redirects focus that the sheet is given, so the button is focused explicitly
// on each show.
void StaffReturnSheet::showEvent(QShowEvent* event)
{
    runGuarded("StaffReturnSheet::showEvent", [&] {
        QWidget::showEvent(event);
        m_confirm->setFocus(Qt::OtherFocusReason);
    });
}

void StaffReturnSheet::choose(const QString& condition)
{
    m_condition = condition;
    m_lostNote->setVisible(condition == QLatin1String("Lost"));
}

// Runs on each change of the text. It first drops the refusal that submit() may have set, so an
// old error does not stay beside a corrected amount, then shows the paid row only for a readable
// fine above zero: "12,5" shows it, while "0.00", "" and "1.2.3" hide it.
void StaffReturnSheet::fineEdited()
{
    m_fine->setServerError(std::nullopt);
    m_fine->validate();
    const std::optional<double> fine = staffFineFrom(m_fine->text());
    // The paid flag keeps its value while the row is hidden.
    m_paidRow->setVisible(fine && *fine > 0);
}

// m_busy is what submit() tests; the disabled button and changed label are what the user sees of
// it. The failure handler must call this with false, or the sheet cannot be submitted again.
void StaffReturnSheet::setBusy(bool busy)
{
    m_busy = busy;
    m_confirm->setEnabled(!busy);
    m_confirm->setLabel(busy ? savingLabel()
                             : tr2(QStringLiteral("Confirm return"), QStringLiteral("واپسی کی تصدیق کریں")));
}

// Checks the fine before anything is marked busy, then sends the return. After the final await
// nothing here touches the sheet, because a successful change closes it.
QCoro::Task<void> StaffReturnSheet::submit()
{
    if (m_busy)
        co_return;
    // An empty field gives 0.0 and goes on as a return without a fine; only unreadable text stops
    // here.
    const std::optional<double> fine = staffFineFrom(m_fine->text());
    if (!fine) {
        // Nothing is sent and everything typed stays.
        m_fine->setServerError(tr2(QStringLiteral("Enter the fine as a number, for example 150 or 12.50."),
                                   QStringLiteral("جرمانہ ہندسوں میں لکھیں، مثلاً 150 یا 12.50۔")));
        m_fine->validate();
        co_return;
    }
    setBusy(true);
    showError(m_error, QString());
    Json body = Json::object();
    body["condition"] = m_condition.toStdString();
    // Both fine keys are sent or neither. If 50 is typed, marked paid and then deleted, the hidden
    // checkbox still holds its tick, but the fine is 0 and so no status goes out.
    if (*fine > 0) {
        body["fine_amount"] = *fine;
        body["fine_status"] = m_paid->value() ? "paid" : "unpaid";
    }
    if (const QString note = m_note->text().trimmed(); !note.isEmpty())
        body["notes"] = note.toStdString();
    // One id: the loan's path when the sheet has a loan, else the copy's.
    const std::optional<qint64> copyId = m_loanId ? std::nullopt : std::optional<qint64>(m_copy.id);
    const auto repository = m_container.read(staffRepository);
    // On failure the fields are left alone, so the user can correct the input and confirm again.
    co_await sendChange(this, m_container, repository->apiReturn(std::move(body), copyId, m_loanId),
                        [this](const DataException& error) {
                            showSessionExpiredOn401(m_container, error);
                            setBusy(false);
                            showError(m_error, error.message());
                        });
}

// --- StaffEditCopySheet

namespace {

// Gives the copy's status only when one of the three chips can show it. For any other or absent
// status the result is nullopt: no chip is selected, and save() sends no status until the user
// picks one.
std::optional<QString> editableStatus(const StaffCopy& copy)
{
    const QString status = copy.status.value_or(QString());
    if (status == QLatin1String("available") || status == QLatin1String("in_use") || status == QLatin1String("lost"))
        return status;
    return std::nullopt;
}

// Matches without regard to case but returns the chip's own spelling, so a stored "good" selects
// "Good". A condition with no chip here, such as "Lost", gives an empty string, which save()
// treats as nothing to send.
QString editableCondition(const StaffCopy& copy)
{
    const QString condition = copy.condition.value_or(QString()).toLower();
    for (const QString& value : {QStringLiteral("Good"), QStringLiteral("Fair"), QStringLiteral("Damaged")})
        if (value.toLower() == condition)
            return value;
    return {};
}

QString saveLabel()
{
    return tr2(QStringLiteral("Save"), QStringLiteral("محفوظ کریں"));
}

}  // namespace

StaffEditCopySheet::StaffEditCopySheet(ProviderContainer& container, const StaffCopy& copy, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_copy(copy),
      m_status(editableStatus(copy)),
      m_condition(editableCondition(copy)),
      m_accession(new AppTextField(AppTextFieldOptions{
          .label = tr2(QStringLiteral("Accession no."), QStringLiteral("ایکسیشن نمبر")), .badge = optionalBadge()})),
      m_callNumber(new AppTextField(AppTextFieldOptions{
          .label = tr2(QStringLiteral("Call number"), QStringLiteral("کال نمبر")), .badge = optionalBadge()})),
      m_error(errorLine()),
      m_save(primaryButton(saveLabel(), std::nullopt, 50_h))
{
    setObjectName(QStringLiteral("staffEditCopySheet"));
    m_accession->setObjectName(QStringLiteral("staffAccession"));
    m_callNumber->setObjectName(QStringLiteral("staffCallNumber"));
    m_accession->setText(copy.accessionNumber.value_or(QString()));
    m_callNumber->setText(copy.callNumber.value_or(QString()));

    auto* column = sheetColumn(this);
    column->addWidget(new StaffSheetHeader(tr2(QStringLiteral("Edit details"), QStringLiteral("تفصیلات میں ترمیم")),
                                           copy.title.value_or(QString())));
    column->addWidget(boldLabel(tr2(QStringLiteral("Status"), QStringLiteral("حیثیت"))));
    // With an active loan the status chips are not created at all, so m_status keeps the value it
    // was given at the start; save() checks the loan as well.
    if (copy.activeLoan) {
        column->addWidget(
            new InfoNote(tr2(QStringLiteral("This book is on loan. Record the return first to change its status."),
                             QStringLiteral("یہ کتاب جاری ہے۔ حیثیت بدلنے کے لیے پہلے واپسی درج کریں۔")),
                         InfoNoteOptions{.icon = AppIcon::Info}));
    } else {
        column->addWidget(staffChoiceRow(
            {QStringLiteral("available"), QStringLiteral("in_use"), QStringLiteral("lost")},
            m_status.value_or(QString()), m_statusChips, [this](const QString& value) { m_status = value; }));
    }
    column->addWidget(boldLabel(tr2(QStringLiteral("Condition"), QStringLiteral("حالت"))));
    column->addWidget(staffChoiceRow({QStringLiteral("Good"), QStringLiteral("Fair"), QStringLiteral("Damaged")},
                                     m_condition, m_conditionChips,
                                     [this](const QString& value) { m_condition = value; }));
    column->addWidget(m_accession);
    column->addWidget(m_callNumber);
    column->addWidget(m_error);
    column->addWidget(m_save);
    connect(m_save, &QAbstractButton::clicked, this,
            guarded("StaffEditCopySheet save", [this] { spawn(save(), QStringLiteral("StaffEditCopySheet save")); }));
}

// This sheet has no busy flag: the enabled state of the button is the flag that save() reads.
// Disabling the button for another reason would therefore also stop save().
void StaffEditCopySheet::setBusy(bool busy)
{
    m_save->setEnabled(!busy);
    m_save->setLabel(busy ? savingLabel() : saveLabel());
}

// Sends the edited fields as one update. Status goes only when it changed, the condition whenever
// one is selected, and the two numbers on each save.
QCoro::Task<void> StaffEditCopySheet::save()
{
    if (!m_save->isEnabled())
        co_return;
    setBusy(true);
    showError(m_error, QString());
    Json body = Json::object();
    // Compares with the copy the sheet was opened on. For an "available" copy, picking "lost"
    // sends it, while picking "lost" and then "available" again sends no status.
    if (m_status && m_status != m_copy.status && !m_copy.activeLoan)
        body["status"] = m_status->toStdString();
    // Empty means that no chip stands for the stored condition and none was picked; leaving the
    // key out avoids sending a blank value.
    if (!m_condition.isEmpty())
        body["condition"] = m_condition.toStdString();
    // Both numbers always go: an emptied field clears the value at the service.
    const QString accession = m_accession->text().trimmed();
    // Trimming comes before the empty test, so a field holding only spaces counts as emptied and
    // is sent as null.
    const QString callNumber = m_callNumber->text().trimmed();
    body["accession_number"] = accession.isEmpty() ? Json(nullptr) : Json(accession.toStdString());
    body["call_number"] = callNumber.isEmpty() ? Json(nullptr) : Json(callNumber.toStdString());
    const auto repository = m_container.read(staffRepository);
    co_await sendChange(
        this, m_container, repository->apiUpdateCopy(m_copy.id, std::move(body)), [this](const DataException& error) {
            showSessionExpiredOn401(m_container, error);
            setBusy(false);
            // There is one error line for the whole sheet, so the most specific text wins: the
            // accession number's error, then the status error, then the general message. If both
            // fields are refused, only the accession number's error is shown.
            showError(m_error,
                      error.fieldError(QStringLiteral("accession_number"))
                          .value_or(error.fieldError(QStringLiteral("status")).value_or(error.message())));
        });
}

// --- StaffMoveCopySheet

namespace {

QString moveLabel()
{
    return tr2(QStringLiteral("Move book"), QStringLiteral("کتاب منتقل کریں"));
}

}  // namespace

// The rack card holds a hint and a label in the same place, with only one of them visible at a
// time. The sheet opens with the hint and a disabled button; pick() swaps the two and enables the
// button.
StaffMoveCopySheet::StaffMoveCopySheet(ProviderContainer& container, const StaffCopy& copy, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_copy(copy),
      m_rackHint(new AppLabel(tr2(QStringLiteral("Choose Rack"), QStringLiteral("ریک منتخب کریں")),
                              appTextStyle(TypeScale::bodyLarge, {.color = AppColors::hint}))),
      m_rackLabel(new AppLabel(
          QString(), appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}))),
      m_reason(new AppTextField(AppTextFieldOptions{.label = tr2(QStringLiteral("Reason"), QStringLiteral("وجہ")),
                                                    .badge = optionalBadge(),
                                                    .textCapitalization = TextCapitalization::Sentences})),
      m_error(errorLine()),
      m_move(primaryButton(moveLabel(), std::nullopt, 50_h))
{
    setObjectName(QStringLiteral("staffMoveCopySheet"));
    m_reason->setObjectName(QStringLiteral("staffMoveReason"));
    auto* cardContent = new QWidget;
    auto* cardRow = bareRow(cardContent, 10);
    cardRow->addWidget(new IconView(AppIcon::ViewAgenda, 22_r, AppColors::primary, cardContent));
    cardRow->addWidget(m_rackHint, 1);
    cardRow->addWidget(m_rackLabel, 1);
    m_rackLabel->hide();
    cardRow->addWidget(new IconView(AppIcon::KeyboardArrowDown, 22_r, AppColors::muted, cardContent));
    // Pressing the card opens the rack picker as a spawned coroutine, so the click handler returns
    // at once while the picker is open.
    m_rackCard = new StaffCard(cardContent, [this] { spawn(pick(), QStringLiteral("StaffMoveCopySheet pick")); });
    m_rackCard->setObjectName(QStringLiteral("staffMoveRack"));
    m_rackCard->setAccessibleName(tr2(QStringLiteral("Choose Rack"), QStringLiteral("ریک منتخب کریں")));

    auto* column = sheetColumn(this);
    // The copy's present location is written into the header when the sheet is built, so it can be
    // compared with the rack chosen below.
    column->addWidget(
        new StaffSheetHeader(tr2(QStringLiteral("Move"), QStringLiteral("منتقل کریں")),
                             tr2(QStringLiteral("Now: %1"), QStringLiteral("ابھی: %1")).arg(copy.location())));
    column->addWidget(m_rackCard);
    column->addWidget(m_reason);
    column->addWidget(m_error);
    column->addWidget(m_move);
    m_move->setEnabled(false);
    connect(m_move, &QAbstractButton::clicked, this,
            guarded("StaffMoveCopySheet move", [this] { spawn(save(), QStringLiteral("StaffMoveCopySheet save")); }));
}

// The button needs two things, no request running and a rack chosen, so ending the busy state does
// not by itself enable it. pick() relies on this to refresh the button after a choice.
void StaffMoveCopySheet::setBusy(bool busy)
{
    m_busy = busy;
    m_move->setEnabled(!busy && m_chosen.has_value());
    m_move->setLabel(busy ? savingLabel() : moveLabel());
}

// Waits for the picker and takes over its answer. The sheet may be destroyed during the wait, so
// no member may be touched until self has been checked.
QCoro::Task<void> StaffMoveCopySheet::pick()
{
    const QPointer<StaffMoveCopySheet> self(this);
    const std::optional<StaffRackChoice> choice = co_await pickStaffRack(this, m_container);
    // Goes through QApplication and not through the sheet, so it may run before the check on self.
    // It applies to a cancelled pick as well.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    // A cancelled pick keeps the earlier choice.
    if (!choice || !self)
        co_return;
    m_chosen = choice;
    m_rackLabel->setText(choice->label);
    m_rackLabel->show();
    m_rackHint->hide();
    // Passes the current flag and not false: the call is made to re-evaluate the button now that a
    // rack is chosen, and if a request is running the button has to stay disabled.
    setBusy(m_busy);
}

// The test on m_chosen guards the dereference below as well as the button does, so the coroutine
// does not depend on how it was started.
QCoro::Task<void> StaffMoveCopySheet::save()
{
    if (m_busy || !m_chosen)
        co_return;
    setBusy(true);
    showError(m_error, QString());
    const auto repository = m_container.read(staffRepository);
    // The service hears of a 401 through the message alone here.
    co_await sendChange(this, m_container, repository->apiMoveCopy(m_copy.id, m_reason->text(), m_chosen->shelf.id),
                        [this](const DataException& error) {
                            // Ending the busy state enables the button again because the chosen
                            // rack is kept, so the same move can be retried or another rack picked
                            // first. An error tied to the shelf is preferred to the general
                            // message.
                            setBusy(false);
                            showError(m_error, error.fieldError(QStringLiteral("shelf_id")).value_or(error.message()));
                        });
}
