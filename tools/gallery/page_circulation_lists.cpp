// Circulation lists: the Books and Loans tabs on narrow and wide windows, full and
// empty, their scan tiles and add-book button, and the pieces of a membership card.
#include "gallery.h"

#include "l10n/app_localizations.h"
#include "providers/shell_state.h"
#include "providers/staff_lists.h"
#include "providers/staff_state.h"
#include "theme/app_colors.h"
#include "toolkit/provider.h"
#include "views/staff/circulation/staff_books_tab.h"
#include "views/staff/circulation/staff_list_actions.h"
#include "views/staff/circulation/staff_loans_tab.h"
#include "views/staff/common/staff_membership_pieces.h"
#include "widgets/image_loader.h"

#include <QVBoxLayout>

namespace {

// Picks the language at the moment of the call, through tr2. It is therefore called inside the
// page builders and sample functions, not from the namespace constants, which are initialised
// before main runs.
QString text(const char* english, const QString& urdu)
{
    return tr2(QString::fromUtf8(english), urdu);
}

// Pins the time to 10:00 UTC so that the calendar date stays the same when shown in most local
// zones: at UTC+5 it reads 15:00 on the same day, and the date only slips for offsets below -10 or
// from +14 up. An impossible date gives an invalid QDateTime.
QDateTime day(int year, int month, int dayOfMonth)
{
    return QDateTime(QDate(year, month, dayOfMonth), QTime(10, 0), Qt::UTC);
}

const StaffPerson bilal{.id = 5, .name = QStringLiteral("Bilal Ahmed")};
const StaffPerson sana{.id = 6, .name = QStringLiteral("Sana Malik")};

// Builds five copies whose ids, barcodes and shelves all follow the list index, so the samples
// stay the same from run to run. sampleLoans() takes its first four by position, so shortening the
// title list below four would make it read past the end.
QList<StaffCopy> sampleCopies()
{
    const QList<std::pair<QString, QString>> titles{
        {text("Dune", QStringLiteral("ٹیلا")), QStringLiteral("Frank Herbert")},
        {text("The Reluctant Fundamentalist", QStringLiteral("ہچکچاتا بنیاد پرست")), QStringLiteral("Mohsin Hamid")},
        {text("Aag ka Darya", QStringLiteral("آگ کا دریا")), QStringLiteral("Qurratulain Hyder")},
        {text("Basti", QStringLiteral("بستی")), QStringLiteral("Intizar Husain")},
        {text("Train to Pakistan", QStringLiteral("ٹرین ٹو پاکستان")), QStringLiteral("Khushwant Singh")},
    };
    QList<StaffCopy> copies;
    for (int i = 0; i < titles.size(); ++i) {
        // For i = 2 this gives id 43, barcode ZRV-000412 and shelf A-3. The barcode holds one
        // digit for the index, so more than ten titles would make the barcodes uneven in length.
        StaffCopy copy{.id = 41 + i,
                       .barcode = QStringLiteral("ZRV-00041%1").arg(i),
                       .status = QStringLiteral("available"),
                       .statusLabel = QStringLiteral("Available"),
                       .title = titles[i].first,
                       .authors = {titles[i].second},
                       .libraryName = text("Central Library", QStringLiteral("مرکزی لائبریری")),
                       .roomName = text("Reading room", QStringLiteral("مطالعہ گاہ")),
                       .shelfName = QStringLiteral("A-%1").arg(i + 1)};
        // Two copies are lent with the same due date, and only the one at index 3 counts as
        // overdue. The flag is set by hand and not worked out from the date, so the sample does
        // not change with today's date.
        if (i == 1 || i == 3) {
            copy.status = QStringLiteral("on_loan");
            copy.activeLoan = StaffCopyLoan{.borrower = bilal, .dueAt = day(2024, 7, 10), .isOverdue = i == 3};
        }
        copies << copy;
    }
    return copies;
}

// Makes one loan for each entry of states, over the copy at the same index, so that title, authors
// and copy id agree with the Books sample.
QList<StaffLoan> sampleLoans()
{
    QList<StaffLoan> loans;
    const QList<StaffCopy> copies = sampleCopies();
    const char* const states[] = {"overdue", "return_requested", "overdue", "active"};
    // The bound must match the length of states and may not exceed the number of sample copies.
    for (int i = 0; i < 4; ++i) {
        const QString state = QString::fromLatin1(states[i]);
        // Only isOverdue follows the state. The return request date and daysOverdue are filled for
        // each loan: loans 0 and 2 are overdue by 1 and 3 days, while loan 3 is active and still
        // carries a 4. Odd indexes go to Sana, even ones to Bilal.
        loans << StaffLoan{.id = 70 + i,
                           .state = state,
                           .dueAt = day(2024, 7, 10),
                           .returnRequestedAt = day(2024, 7, 5),
                           .isOverdue = state == QLatin1String("overdue"),
                           .daysOverdue = i + 1,
                           .borrower = i % 2 ? sana : bilal,
                           .copyId = copies[i].id,
                           .title = copies[i].title,
                           .authors = copies[i].authors};
    }
    return loans;
}

// Puts canned records behind a real list notifier by replacing only the step that fetches a page.
// Base must offer a PageFetch type and a virtual watchFilters(Ref&), and Record must be the type
// its pages hold.
template <class Base, class Record>
class SampleList : public Base
{
public:
    SampleList(QList<Record> items, QMap<QString, qint64> stats) : m_items(std::move(items)), m_stats(std::move(stats))
    { }

protected:
    // The Ref is left unused, so this fetch depends on no filter provider, and the returned
    // function ignores the page number: each page holds the same items.
    typename Base::PageFetch watchFilters(Ref&) override
    {
        // Local copies let the lambda capture the data itself and not this, so the fetch does not
        // depend on the notifier's lifetime.
        const QList<Record> items = m_items;
        const QMap<QString, qint64> stats = m_stats;
        // The captures live in the lambda object, not in the coroutine frame. They are read with
        // no co_await before them; adding one would require the lambda to outlive the suspended
        // coroutine.
        return [items, stats](qint64) -> QCoro::Task<StaffPage<Record>> {
            // A full list claims 57 records over 3 pages, more than the four or five it holds, so
            // the tab shows a list with more to come. An empty list must claim 0.
            co_return StaffPage<Record>{
                .items = items, .total = items.isEmpty() ? 0 : 57, .stats = stats, .lastPage = 3};
        };
    }

private:
    QList<Record> m_items;
    QMap<QString, qint64> m_stats;
};

// Prepares all the state a tab reads: an owner of one library, both lists and the chosen loan
// status. The overrides have to be in place before a tab is built on the container.
ProviderContainer* listState(QObject* owner, bool full)
{
    auto* container = new ProviderContainer(nullptr, owner);
    container->set(
        currentUserProvider,
        User{.id = QStringLiteral("8"),
             .name = QStringLiteral("Amina Qureshi"),
             .staff = StaffProfile{.role = QStringLiteral("owner"),
                                   .libraries = {StaffLibrary{.id = 7, .name = QStringLiteral("Central Library")}}}});
    const QList<StaffCopy> copies = full ? sampleCopies() : QList<StaffCopy>();
    const QList<StaffLoan> loans = full ? sampleLoans() : QList<StaffLoan>();
    // When full, the overdue and return_requested counts agree with sampleLoans(), which has two
    // loans of the first state and one of the second.
    const QMap<QString, qint64> stats{{QStringLiteral("active"), 12},
                                      {QStringLiteral("overdue"), full ? 2 : 0},
                                      {QStringLiteral("return_requested"), full ? 1 : 0}};
    container->overrideWith(staffCopiesProvider, [copies] {
        return std::make_unique<SampleList<StaffCopiesNotifier, StaffCopy>>(copies, QMap<QString, qint64>());
    });
    container->overrideWith(staffLoansProvider, [loans, stats] {
        return std::make_unique<SampleList<StaffLoansNotifier, StaffLoan>>(loans, stats);
    });
    // Sets the chosen status only. SampleList does not filter, so all four loans are handed over
    // whatever their state, even with overdue chosen.
    container->set(staffLoansStatusProvider, full ? QStringLiteral("overdue") : QStringLiteral("active"));
    return container;
}

// The container is made before the tab because the tab's constructor takes it by reference, and
// each sample gets its own, so full and empty samples share no state.
QWidget* tabSample(bool books, bool full, QSize size)
{
    auto* window = new QWidget;
    ProviderContainer* container = listState(window, full);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both branches are cast because the conditional operator finds no common type for pointers to
    // two different widget classes.
    layout->addWidget(books ? static_cast<QWidget*>(new StaffBooksTab(*container))
                            : static_cast<QWidget*>(new StaffLoansTab(*container)));
    window->setFixedSize(size);
    return window;
}

// Returns a builder and creates no widget itself: the registrations below call this before main,
// when there is no QApplication yet and making a QWidget would abort.
std::function<QWidget*()> tabsPage(bool wide)
{
    return [wide] {
        // The canvas is the window: its width decides the layout.
        const QSize size = wide ? QSize(960, 720) : QSize(420, 760);
        // Leaves room for two samples side by side: 1984 for the wide windows and 880 for the
        // narrow ones. A new sample size has to be changed here as well.
        auto* canvas = new GalleryCanvas(wide ? 2 * 960 + 16 + 48 : 2 * 420 + 16 + 24);
        canvas->section(wide ? QStringLiteral("Books and Loans tabs, wide window")
                             : QStringLiteral("Books and Loans tabs, narrow window"));
        canvas->addRow(QStringLiteral("StaffBooksTab and StaffLoansTab (overdue chosen), full"),
                       {tabSample(true, true, size), tabSample(false, true, size)});
        canvas->addRow(QStringLiteral("empty"), {tabSample(true, false, size), tabSample(false, false, size)});
        return canvas;
    };
}

QWidget* piecesPage()
{
    auto* canvas = new GalleryCanvas(880);
    canvas->section(QStringLiteral("Scan tiles and add-book button"));
    const QString start = text("Scan the book to start", QStringLiteral("شروع کرنے کے لیے کتاب اسکین کریں"));
    auto* issue = new StaffScanAction(AppIcon::Outbox, text("Issue", QStringLiteral("جاری کریں")), start, {}, true);
    auto* giveBack = new StaffScanAction(AppIcon::Inbox, text("Return", QStringLiteral("واپس لیں")), start, {}, false);
    issue->setFixedWidth(200);
    giveBack->setFixedWidth(200);
    canvas->addRow(QStringLiteral("StaffScanAction: primary and light; StaffAddBookButton"),
                   {issue, giveBack, new StaffAddBookButton(text("Add book", QStringLiteral("کتاب شامل کریں")), {})});

    canvas->section(QStringLiteral("Membership card pieces"));
    auto* plan = new StaffPlanPanel(text("Gold membership", QStringLiteral("گولڈ ممبرشپ")), QStringLiteral("PKR 1,500"),
                                    QStringLiteral("JazzCash"), 3);
    auto* free = new StaffPlanPanel(std::nullopt, std::nullopt, std::nullopt, 1);
    plan->setFixedWidth(400);
    free->setFixedWidth(400);
    canvas->addRow(QStringLiteral("StaffPlanPanel: priced with a method; no name, free, one book"), {plan, free});
    auto* proof = new StaffProofTile(std::make_shared<ImageLoader>(), std::nullopt, {});
    proof->setFixedWidth(400);
    canvas->add(QStringLiteral("StaffProofTile"), proof);
    auto* strip = new StaffFactStrip(
        {{text("Member since", QStringLiteral("ممبر از")), QStringLiteral("Jan 2, 2024")},
         {text("Expires", QStringLiteral("میعاد")), QStringLiteral("Jul 20, 2024"),
          text("in 8 days", QStringLiteral("8 دن میں")), QColor(0xFFB45309)},
         {text("Loans", QStringLiteral("اجرا")), QStringLiteral("2"), text("of 3", QStringLiteral("3 میں سے"))}});
    strip->setFixedWidth(560);
    canvas->add(QStringLiteral("StaffFactStrip: 4 : 3 : 3 from the start side"), strip);
    // In many fonts a 1 is narrower than an 8. The two numbers swap their groups of ones and
    // eights, so cells that followed the figure's width would no longer line up between the two
    // cards.
    canvas->addRow(
        QStringLiteral("StaffCardNumber: equal cells for every figure"),
        {new StaffCardNumber(QStringLiteral("M-1101-8888")), new StaffCardNumber(QStringLiteral("M-8888-1111"))});
    auto* rejected = new StaffReasonNote(
        text("The receipt could not be read.", QStringLiteral("رسید پڑھی نہیں جا سکی۔")), QColor(0xFFC0392B));
    auto* ended = new StaffReasonNote(text("Moved to another city.", QStringLiteral("دوسرے شہر منتقل ہو گئے۔")),
                                      QColor(0xFF5C6F73));
    rejected->setFixedWidth(400);
    ended->setFixedWidth(400);
    canvas->addRow(QStringLiteral("StaffReasonNote: rejected (red) and otherwise (grey)"), {rejected, ended});
    return canvas;
}

const GalleryRegistration narrowTabs{QStringLiteral("circulation-tabs-narrow"), tabsPage(false)};
const GalleryRegistration wideTabs{QStringLiteral("circulation-tabs-wide"), tabsPage(true)};
const GalleryRegistration pieces{QStringLiteral("circulation-pieces"), piecesPage};

}  // namespace
