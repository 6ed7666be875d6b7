// Circulation: its controls, the return, edit, move and done sheets, the scan screen
// and the copy page.
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "models/staff/staff_copy_detail.h"
#include "providers/shell_state.h"
#include "providers/staff_state.h"
#include "theme/app_colors.h"
#include "toolkit/provider.h"
#include "views/staff/circulation/staff_copy_actions.h"
#include "views/staff/circulation/staff_copy_screen.h"
#include "views/staff/circulation/staff_copy_sheets.h"
#include "views/staff/circulation/staff_scan_screen.h"
#include "views/staff/common/staff_card.h"
#include "views/staff/common/staff_copy_badges.h"
#include "views/staff/common/staff_list_controls.h"
#include "views/staff/common/staff_pictures.h"
#include "views/staff/common/staff_record_tiles.h"
#include "views/staff/common/staff_search_field.h"
#include "views/common/staff_sheet.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/image_loader.h"
#include "widgets/text_fields.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QString text(const char* english, const QString& urdu)
{
    return tr2(QString::fromUtf8(english), urdu);
}

// A fixed hour in UTC gives the same instant on any machine. At 10:00 the calendar day is also the
// same in local time from ten hours behind UTC to thirteen hours ahead.
QDateTime day(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(10, 0), Qt::UTC);
}

const StaffPerson bilal{.id = 5, .name = QStringLiteral("Bilal Ahmed"), .phone = QStringLiteral("+92 300 1234567")};

// The base record for the samples: loanedCopy and the lost copy start from it and change some
// fields. Its id 41 is the one that staffState answers for, so the two have to change together.
StaffCopy availableCopy()
{
    return StaffCopy{.id = 41,
                     .barcode = QStringLiteral("ZRV-000418"),
                     .accessionNumber = QStringLiteral("AC-2291"),
                     .callNumber = QStringLiteral("813.54 HER"),
                     .status = QStringLiteral("available"),
                     .statusLabel = QStringLiteral("Available"),
                     .condition = QStringLiteral("Good"),
                     .title = text("Dune", QStringLiteral("ٹیلا")),
                     .authors = {text("Frank Herbert", QStringLiteral("فرینک ہربرٹ"))},
                     .isbn = QStringLiteral("9780441013593"),
                     .publisher = QStringLiteral("Ace"),
                     .publicationYear = 1990,
                     .libraryName = text("Central Library", QStringLiteral("مرکزی لائبریری")),
                     .roomName = text("Reading room", QStringLiteral("مطالعہ گاہ")),
                     .shelfName = QStringLiteral("A-3"),
                     .canIssue = true};
}

// Only the flag tells an overdue copy from one that is on loan in good time: the status stays
// "on_loan" and the due date is the same for both. A sample therefore does not change as real time
// passes.
StaffCopy loanedCopy(bool overdue)
{
    StaffCopy copy = availableCopy();
    copy.status = QStringLiteral("on_loan");
    copy.statusLabel = text("On loan", QStringLiteral("جاری شدہ"));
    copy.activeLoan = StaffCopyLoan{
        .borrower = bilal, .issuedAt = day(2024, 6, 26), .dueAt = day(2024, 7, 10), .isOverdue = overdue};
    // The two permissions swap along with the status. If only the status were changed, the sample
    // would be a copy on loan that can still be issued.
    copy.canIssue = false;
    copy.canReturn = true;
    return copy;
}

// Only the state "returned" gets a return date, two days before the due date. The request for a
// return and the condition are filled in for every state, and daysOverdue is taken as given, so an
// overdue sample has to pass its own number, such as 3.
StaffLoan loanIn(const char* state, qint64 daysOverdue = 0)
{
    return StaffLoan{.id = 9,
                     .state = QString::fromLatin1(state),
                     .issuedAt = day(2024, 6, 26),
                     .dueAt = day(2024, 7, 10),
                     .returnedAt = QString::fromLatin1(state) == QLatin1String("returned")
                         ? std::optional<QDateTime>(day(2024, 7, 8))
                         : std::nullopt,
                     .returnRequestedAt = day(2024, 7, 5),
                     .daysOverdue = daysOverdue,
                     .conditionIn = QStringLiteral("Fair"),
                     .borrower = bilal,
                     .title = text("The Reluctant Fundamentalist", QStringLiteral("ہچکچاتا بنیاد پرست")),
                     .authors = {QStringLiteral("Mohsin Hamid")}};
}

// Signs in an owner with one library, without any service behind the container. The container is a
// child of owner and lives as long as the window or canvas that uses it.
ProviderContainer* staffState(QObject* owner)
{
    auto* container = new ProviderContainer(nullptr, owner);
    container->set(
        currentUserProvider,
        User{.id = QStringLiteral("8"),
             .name = QStringLiteral("Amina Qureshi"),
             .email = QStringLiteral("amina@example.org"),
             .staff = StaffProfile{.role = QStringLiteral("owner"),
                                   .libraries = {StaffLibrary{.id = 7, .name = QStringLiteral("Central Library")}}}});
    // The copy page reads its record here, never from the network.
    container->overrideWith(staffCopyDetailProvider(41), [](Ref&) -> QCoro::Task<StaffCopyDetail> {
        // The lambda captures nothing, so the suspended coroutine does not depend on the lambda
        // object staying alive. The override covers id 41 alone; a page for another copy adds its
        // own, as copyPage does for 42.
        co_return StaffCopyDetail{.copy = loanedCopy(true), .loans = {loanIn("returned"), loanIn("active")}};
    });
    return container;
}

// A sheet's content in its frame, as the window shows it.
QWidget* inSheet(QWidget* content, int width = 560)
{
    auto* frame = new StaffSheetFrame(content);
    frame->setFixedWidth(width);
    // The content sits in a scroll area, which does not ask for the full height of what it holds,
    // so the frame is sized from the inner widget. Wrapped text needs more height when it is
    // narrow, so heightForWidth is used where the widget supports it and the size hint otherwise.
    // Content 400 high gives a frame of 412.
    const QWidget* inner = frame->scrollArea()->widget();
    frame->setFixedHeight((inner->hasHeightForWidth() ? inner->heightForWidth(width) : inner->sizeHint().height())
                          + 12);
    return frame;
}

QWidget* controlsPage()
{
    auto* canvas = new GalleryCanvas(1180);
    const auto loader = std::make_shared<ImageLoader>();
    canvas->section(QStringLiteral("Circulation controls"));
    StaffCopy lost = availableCopy();
    lost.status = QStringLiteral("lost");
    lost.statusLabel = text("Lost", QStringLiteral("گم شدہ"));
    // This copy is both overdue and asked back, and the caption names it "return requested", so
    // the sample shows which of the two the pill puts first.
    StaffCopy asked = loanedCopy(true);
    // The loan can be reached through the arrow only because loanedCopy has filled it in; a record
    // from availableCopy has none.
    asked.activeLoan->returnRequestedAt = day(2024, 7, 5);
    canvas->addRow(
        QStringLiteral("StaffCopyStatusPill: available, lost, on loan, overdue, return requested; the barcode tag"),
        {new StaffCopyStatusPill(availableCopy()), new StaffCopyStatusPill(lost),
         new StaffCopyStatusPill(loanedCopy(false)), new StaffCopyStatusPill(loanedCopy(true)),
         new StaffCopyStatusPill(asked), new StaffBarcodeTag(QStringLiteral("ZRV-000418"))});
    canvas->addRow(QStringLiteral("StaffCopyTile: on its rack; overdue with a reader"),
                   {fixedWidth(new StaffCopyTile(loader, availableCopy(), [] {}), 560),
                    fixedWidth(new StaffCopyTile(loader, loanedCopy(true), [] {}), 560)});
    // All three tiles get the same pair of handlers, so any difference in the buttons shown comes
    // from the state of the loan.
    canvas->addRow(QStringLiteral("StaffLoanTile: due with Confirm return; 3 days overdue; returned"),
                   {fixedWidth(new StaffLoanTile(
                                   loader, loanIn("active"), [] {}, [] {}),
                               370),
                    fixedWidth(new StaffLoanTile(
                                   loader, loanIn("overdue", 3), [] {}, [] {}),
                               370),
                    fixedWidth(new StaffLoanTile(
                                   loader, loanIn("returned"), [] {}, [] {}),
                               370)});
    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->addWidget(
        new StaffInfoRow(AppIcon::ViewWeek, text("Barcode", QStringLiteral("بارکوڈ")), QStringLiteral("ZRV-000418")));
    rowsLayout->addWidget(
        new StaffInfoRow(AppIcon::ViewAgenda, text("Rack", QStringLiteral("ریک")), QStringLiteral("A-3")));
    // The value is two spaces and not an empty string, to show that a value of blanks alone counts
    // as missing too.
    rowsLayout->addWidget(new StaffInfoRow(AppIcon::Place, text("Room", QStringLiteral("کمرہ")), QStringLiteral("  ")));
    canvas->addRow(
        QStringLiteral(
            "StaffInfoRow (a blank value shows nothing); StaffAvatar 46 and without a person; StaffSheetHeader"),
        {fixedWidth(new StaffCard(rows, {}, StaffCard::defaultPadding, AppColors::cream), 380),
         new StaffAvatar(loader, bilal, 46), new StaffAvatar(loader, std::nullopt, 46),
         fixedWidth(new StaffSheetHeader(text("Confirm return", QStringLiteral("واپسی کی تصدیق")),
                                         text("Dune · Bilal Ahmed", QStringLiteral("ٹیلا · Bilal Ahmed"))),
                    360)});
    canvas->add(QStringLiteral("StaffFilterChips with counts"),
                makeStaffFilterChips<QString>(
                    {QStringLiteral("active"), QStringLiteral("overdue"), QStringLiteral("returned")},
                    QStringLiteral("overdue"),
                    [](const QString& value) {
                        return value == QLatin1String("active") ? text("On loan", QStringLiteral("جاری شدہ"))
                            : value == QLatin1String("overdue") ? text("Overdue", QStringLiteral("تاخیر شدہ"))
                                                                : text("Returned", QStringLiteral("واپس شدہ"));
                    },
                    [](const QString& value) {
                        // The count is just the length of the key, which gives stable numbers: 6
                        // for "active" and 7 for "overdue". "returned" yields no value, which
                        // shows a chip without a count.
                        return value == QLatin1String("returned") ? std::nullopt : std::optional<qint64>(value.size());
                    },
                    [](const QString&) {}));
    // Of the two flags, the last is the one that marks a failure; the first is false in both
    // samples.
    canvas->addRow(
        QStringLiteral("StaffLoadMoreFooter: more to load; after a failure"),
        {new StaffLoadMoreFooter(1, 3, false, false, [] {}), new StaffLoadMoreFooter(2, 3, false, true, [] {})});
    canvas->addRow(QStringLiteral("StaffSearchField with text; StaffScanHero"),
                   {fixedWidth(new StaffSearchField(text("Search books", QStringLiteral("کتابیں تلاش کریں")),
                                                    QStringLiteral("Dune"), [](const QString&) {}),
                               420),
                    fixedWidth(new StaffScanHero(text("Scan a book", QStringLiteral("کتاب اسکین کریں")),
                                                 text("Issue or return with the scanner",
                                                      QStringLiteral("اسکینر سے جاری کریں یا واپس لیں")),
                                                 [] {}),
                               520)});
    return canvas;
}

QWidget* sheetsPage()
{
    // Room for two sheets side by side at the default width of inSheet, so a change to that
    // default has to be made here as well.
    auto* canvas = new GalleryCanvas(2 * 560 + 16 + 48);
    // The sheets share this one container, whereas each screen made by screenSample has its own.
    // Something stored in it by one sheet would be visible to the others.
    ProviderContainer* container = staffState(canvas);
    canvas->section(QStringLiteral("Circulation sheets"));
    auto* returning = new StaffReturnSheet(*container, loanedCopy(true));
    auto* fined = new StaffReturnSheet(*container, loanedCopy(true));
    canvas->addRow(QStringLiteral("StaffReturnSheet: as it opens; Lost with a fine and a refused fine"),
                   {inSheet(returning), inSheet(fined)});
    canvas->addRow(QStringLiteral("StaffEditCopySheet: a copy on its rack; a copy on loan"),
                   {inSheet(new StaffEditCopySheet(*container, availableCopy())),
                    inSheet(new StaffEditCopySheet(*container, loanedCopy(false)))});
    canvas->addRow(QStringLiteral("StaffMoveCopySheet; StaffDoneSheet"),
                   {inSheet(new StaffMoveCopySheet(*container, availableCopy())),
                    inSheet(new StaffDoneSheet(text("Return confirmed", QStringLiteral("واپسی کی تصدیق ہو گئی")),
                                               availableCopy().location()))});
    canvas->afterShow([fined] {
        // Chips count from 0, so this is the fourth condition, which the caption calls Lost.
        // Putting the conditions in another order would make the sample show a different one.
        fined->conditionChips()[3]->click();
        fined->fineField()->lineEdit()->setFocus();
        // insert adds the text at the cursor, much as typing would, where setText would replace
        // the whole value. The amount has three decimal places, and the caption counts on its
        // being refused.
        fined->fineField()->lineEdit()->insert(QStringLiteral("12.345"));
        // Comes last, because confirming is what has the sheet judge the fine entered above.
        fined->confirmButton()->click();
    });
    return canvas;
}

// Takes a function and not a finished screen, because the screen needs the container and the
// container needs the window as its owner. make runs before this returns, so a lambda that
// captures a caller's local by reference still finds it there.
QWidget* screenSample(const std::function<QWidget*(ProviderContainer&)>& make, QSize size)
{
    auto* window = new QWidget;
    ProviderContainer* container = staffState(window);
    return sandWindow(window, make(*container), size);
}

QWidget* scanPage()
{
    auto* canvas = new GalleryCanvas(2 * 720 + 16 + 48);
    canvas->section(QStringLiteral("StaffScanScreen"));
    // Filled by the second lambda while the row is being built. The step after showing then
    // captures the pointer by value, since this local is gone by the time that step runs.
    StaffScanScreen* refused = nullptr;
    canvas->addRow(QStringLiteral("Scan to return; an ISBN scan that was not an ISBN"),
                   {screenSample(
                        [](ProviderContainer& container) {
                            return new StaffScanScreen(container, StaffScanArgs{.intent = StaffScanIntent::ReturnCopy});
                        },
                        QSize(720, 560)),
                    screenSample(
                        [&refused](ProviderContainer& container) {
                            refused = new StaffScanScreen(container, StaffScanArgs{.mode = StaffScanMode::Isbn});
                            return refused;
                        },
                        QSize(720, 560))});
    canvas->afterShow([refused] {
        // An ISBN has 10 or 13 digits, so these 11 can't be one, whatever the check digit.
        refused->lineEdit()->setText(QStringLiteral("12345678901"));
        // Setting the text does not submit it, so the signal is emitted here in place of a press
        // of Enter.
        Q_EMIT refused->field()->submitted(refused->lineEdit()->text());
    });
    return canvas;
}

QWidget* copyPage()
{
    auto* canvas = new GalleryCanvas(2 * 640 + 16 + 48);
    canvas->section(QStringLiteral("StaffCopyScreen"));
    canvas->addRow(
        QStringLiteral("an overdue copy with its history; a copy on its rack without a cover"),
        {screenSample(
             [](ProviderContainer& container) {
                 // The record passed in equals the one that staffState gives for 41, so the copy's
                 // own details stay the same once the full record arrives; the loans are what it
                 // adds.
                 return new StaffCopyScreen(container, StaffCopyArgs{.copyId = 41, .copy = loanedCopy(true)});
             },
             QSize(640, 1100)),
         screenSample(
             [](ProviderContainer& container) {
                 // Has to come before the screen is made, since staffState has no answer for 42.
                 // The container belongs to this sample alone, so the other screen is not
                 // affected. With no loans in the record, the page shows a copy without a history.
                 container.overrideWith(staffCopyDetailProvider(42), [](Ref&) -> QCoro::Task<StaffCopyDetail> {
                     co_return StaffCopyDetail{.copy = availableCopy()};
                 });
                 StaffCopy copy = availableCopy();
                 // availableCopy gives id 41, so the id is changed to agree with copyId and with
                 // the override above.
                 copy.id = 42;
                 return new StaffCopyScreen(container, StaffCopyArgs{.copyId = 42, .copy = copy});
             },
             QSize(640, 1100))});
    return canvas;
}

const GalleryRegistration controls{QStringLiteral("circulation-controls"), controlsPage};
const GalleryRegistration sheets{QStringLiteral("circulation-sheets"), sheetsPage};
const GalleryRegistration scan{QStringLiteral("circulation-scan"), scanPage};
const GalleryRegistration copy{QStringLiteral("circulation-copy"), copyPage};

}  // namespace
