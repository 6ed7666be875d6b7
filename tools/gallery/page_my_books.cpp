// The reader's books: the Borrowed tab with loans due soon and overdue over a stand-in
// service, the loan sheet of an overdue, a return-requested and a returned loan, and
// the plain message that confirms its action.
#include "gallery.h"

#include "env/server_address.h"
#include "models/loan.h"
#include "providers/shell_state.h"
#include "support/fake_service.h"
#include "support/session_fixture.h"
#include "toolkit/provider.h"
#include "views/reader/my_books/loan_detail_sheet.h"
#include "views/reader/my_books/my_books_screen.h"
#include "widgets/plain_snack_bar.h"

#include <QDate>
#include <QVBoxLayout>

namespace {

// Shows the reader's loans as a list and as single sheets, both fed from the same JSON samples.
// The list page runs the real MyBooksScreen against a FakeService that picks its answer by the
// status asked for; the sheet page parses the samples itself and lays the sheets side by side. Due
// dates are counted from today, so "overdue" and "due today" hold on any day the page is drawn.
const QString get = QStringLiteral("GET");

// A date this many days from today, as the service writes it.
std::string inDays(int days)
{
    // Uses the local calendar day and writes no time, so an offset of 0 is today for the reader
    // and not for UTC.
    return QDate::currentDate().addDays(days).toString(Qt::ISODate).toStdString();
}

Json sampleLoan(int id, const char* title, const char* author, int dueInDays, const Json& extra = Json::object())
{
    // Derived values follow from the arguments: id 1 gives book 41 and barcode QAL-001201, and
    // with dueInDays -3 the loan was borrowed 17 days ago, 14 before it was due.
    Json item = {{"id", id},
                 {"status", "active"},
                 {"book", {{"id", 40 + id}, {"title", title}, {"author", author}}},
                 {"library", {{"name", "Quaid-e-Azam Library"}}},
                 {"barcode", "QAL-00" + std::to_string(1200 + id)},
                 {"borrowed_at", inDays(dueInDays - 14)},
                 {"due_at", inDays(dueInDays)},
                 {"renewal_count", 1}};
    // Overwrites or adds top-level keys, so {"status", "overdue"} replaces "active" while
    // "return_requested_at" is new.
    for (const auto& [key, value] : extra.items())
        item[key] = value;
    return item;
}

Json overdueLoans()
{
    // The status has to be given along with the past date, since sampleLoan does not work it out
    // from dueInDays.
    return Json::array({sampleLoan(1, "Aag ka Darya", "Qurratulain Hyder", -3, {{"status", "overdue"}})});
}

Json activeLoans()
{
    // Due today, in two days and in twelve. The last was borrowed two days ago, so its return
    // request of yesterday falls after that. sheetPage() takes it by its position, 2.
    return Json::array({sampleLoan(2, "Raja Gidh", "Bano Qudsia", 0),
                        sampleLoan(3, "Udaas Naslain", "Abdullah Hussain", 2),
                        sampleLoan(4, "Khuda ki Basti", "Shaukat Siddiqui", 12,
                                   {{"status", "return_requested"}, {"return_requested_at", inDays(-1)}})});
}

QWidget* borrowedPage()
{
    auto* canvas = new GalleryCanvas(520);
    auto* frame = new QWidget;
    frame->setFixedSize(480, 1340);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* container = new ProviderContainer(nullptr, frame);
    auto* fake = new FakeService(QStringLiteral("/api/v1/"), frame);
    container->read(serverAddressProvider)->useServerBaseUrl(fake->baseUrl().toString());
    storeSignedInSession(*container, QStringLiteral("gallery"));
    container->set(currentUserProvider, User{.id = QStringLiteral("42"), .name = QStringLiteral("Sara Khan")});
    // A handler is used in place of a fixed reply because the overdue and the other loans come
    // from the same path. A request without a status, or with one other than "overdue", gets the
    // active loans.
    fake->on(get, QStringLiteral("me/loans"), [](const RecordedRequest& request) {
        const bool overdue = request.queryValue(QStringLiteral("status")) == QLatin1String("overdue");
        return FakeReply::json(200, Json{{"success", true}, {"data", overdue ? overdueLoans() : activeLoans()}});
    });
    layout->addWidget(new MyBooksScreen(*container, frame));
    canvas->add(QStringLiteral("MyBooksScreen, Borrowed: overdue, due today, due in 2 days, return requested"), frame);
    // Leaves time for the requests to be answered before the page is captured.
    canvas->afterShow([] { settle(1500); });
    return canvas;
}

QWidget* sheetPage()
{
    auto* canvas = new GalleryCanvas(1040);
    auto* container = new ProviderContainer(nullptr, canvas);
    // at() throws on an index out of range, so a sample removed from the lists fails loudly here.
    const Loan overdue = Loan::fromJson(overdueLoans().at(0));
    const Loan asked = Loan::fromJson(activeLoans().at(2));
    // Due 20 days ago and returned 22 days ago, thus two days early, after being borrowed 34 days
    // ago.
    const Loan returned = Loan::fromJson(
        sampleLoan(5, "Jangloos", "Shaukat Siddiqui", -20, {{"status", "returned"}, {"returned_at", inDays(-22)}}));
    // Each at the height it asks for (a window would cap a taller page).
    QList<QWidget*> samples;
    for (const Loan& loan : {overdue, asked, returned}) {
        auto* sheet = new LoanDetailSheet(*container, loan, nullptr);
        // Three sheets of 320 make 960, which leaves 80 of the canvas's 1040 for gaps and sides.
        sheet->setFixedWidth(320);
        sheet->setFixedHeight(sheet->sizeHint().height());
        samples << sheet;
    }
    canvas->addRow(QStringLiteral("LoanDetailSheet: overdue, return requested, returned"), samples);
    canvas->add(QStringLiteral("PlainSnackBar after a renewal"),
                fixedWidth(new PlainSnackBar(QStringLiteral("Loan renewed.")), 480));
    canvas->setFixedHeight(860);
    return canvas;
}

// Registers the function itself; it is not called at this point.
const GalleryRegistration borrowed{QStringLiteral("reader-my-books"), borrowedPage};
const GalleryRegistration sheets{QStringLiteral("reader-loan-sheet"), sheetPage};

}  // namespace
