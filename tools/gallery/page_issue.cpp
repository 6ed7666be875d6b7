// Issuing a copy: the member rows, the issue page with its member picker and its
// confirmation, and the due-date picker, over a local stand-in service.
#include "gallery.h"

#include "env/server_address.h"
#include "l10n/app_localizations.h"
#include "models/staff/staff_copy.h"
#include "providers/shell_state.h"
#include "support/fake_service.h"
#include "support/session_fixture.h"
#include "views/staff/circulation/issue/staff_borrower_tile.h"
#include "views/staff/circulation/issue/staff_date_picker.h"
#include "views/staff/circulation/issue/staff_issue_screen.h"
#include "widgets/buttons.h"
#include "widgets/image_loader.h"
#include "widgets/paged_list_view.h"
#include "widgets/text_fields.h"

#include <QTest>

namespace {

// The English text is read as UTF-8 bytes, while the Urdu one must already be a QString; tr2 picks
// between them.
QString text(const char* english, const QString& urdu)
{
    return tr2(QString::fromUtf8(english), urdu);
}

// Builds one borrower record as the service would send it. An empty email or phone, a missing
// limit and numbered = false leave their keys out instead of sending null or an empty string. The
// email and phone pointers are read at once, so pass "" and not null. With id 5 the membership
// number becomes MC-1005.
Json member(qint64 id, const char* name, const char* email, const char* phone, std::optional<qint64> limit,
            qint64 loans, bool canBorrow, bool numbered = true)
{
    Json person = {{"id", id}, {"name", name}};
    if (*email)
        person["email"] = email;
    if (*phone)
        person["phone"] = phone;
    Json borrower = {{"member", person}, {"active_loans_count", loans}, {"can_borrow", canBorrow}};
    if (numbered)
        borrower["membership_number"] = "MC-" + std::to_string(1000 + id);
    if (limit)
        borrower["borrowing_limit"] = *limit;
    return borrower;
}

// The order matters: tilesPage matches its captions to positions 0 to 3, and screenPage clicks
// rows 0 and 2. Row 2 is the member who may not borrow, with 2 loans against a limit of 2; row 0
// may borrow, with 1 of 3.
Json sampleMembers()
{
    return Json::array({member(5, "Sara Khan", "sara.khan@example.org", "+92 300 1234567", 3, 1, true),
                        member(6, "Ali Raza", "ali@example.org", "", std::nullopt, 0, true),
                        member(7, "Zara Ali", "", "+92 321 7654321", 2, 2, false),
                        member(8, "Muhammad Usman Chaudhry", "usman.chaudhry.long.address@example.org",
                               "+92 333 5550000", std::nullopt, 4, true, false)});
}

StaffCopy sampleCopy()
{
    return StaffCopy{.id = 41,
                     .barcode = QStringLiteral("ZRV-000418"),
                     .status = QStringLiteral("available"),
                     .title = text("The Reluctant Fundamentalist", QStringLiteral("ہچکچاتا بنیاد پرست")),
                     .authors = {QStringLiteral("Mohsin Hamid")},
                     .libraryName = text("Central Library", QStringLiteral("مرکزی لائبریری")),
                     .roomName = text("Reading room", QStringLiteral("مطالعہ گاہ")),
                     .shelfName = QStringLiteral("A-3"),
                     .canIssue = true};
}

// A signed-in owner whose requests go to a stand-in service owned by `owner`, which
// lists the sample members and refuses an issue with a field message.
ProviderContainer* issueState(QObject* owner)
{
    // The service has to exist before the container, which takes its base address from it. Both
    // belong to the same owner, and the replies are in place before issueWindow builds the screen
    // that asks for them.
    auto* fake = new FakeService(QStringLiteral("/api/v1/"), owner);
    ProviderContainer* container = signedInOwnerState(owner, fake);
    fake->reply(QStringLiteral("GET"), QStringLiteral("owner/borrowers"),
                FakeReply::json(200, {{"success", true}, {"data", sampleMembers()}}));
    // Keyed by borrower_id, the message belongs to the member field and not to the form as a
    // whole.
    fake->reply(QStringLiteral("POST"), QStringLiteral("owner/loans"),
                FakeReply::json(422,
                                {{"message", "The given data was invalid."},
                                 {"errors", {{"borrower_id", {"This member's membership has expired."}}}}}));
    return container;
}

QWidget* tilesPage()
{
    // Comes to 1024, room for two 480 tiles side by side with 64 left for the gap and the edges.
    auto* canvas = new GalleryCanvas(2 * 480 + 16 + 48);
    const auto loader = std::make_shared<ImageLoader>();
    canvas->section(QStringLiteral("StaffBorrowerTile"));
    QList<QWidget*> tiles;
    for (const Json& borrower : sampleMembers())
        tiles << fixedWidth(new StaffBorrowerTile(loader, StaffBorrower::fromJson(borrower), [] {}), 480);
    canvas->addRow(QStringLiteral("1 of 3 with number and contacts; none on loan, no phone"), {tiles[0], tiles[1]});
    canvas->addRow(QStringLiteral("may not borrow (amber); no number, a long name and address"), {tiles[2], tiles[3]});
    auto* change
        = new AppButton(text("Change", QStringLiteral("تبدیل کریں")), AppButtonStyle::Plain,
                        AppButtonOptions{.height = 36, .fontSize = 14, .expand = false, .look = textButtonLook()});
    // The first tile gets a callback that does nothing, which still counts as a callback; the
    // second gets an empty one, and that is what makes it the sample that can't be tapped.
    canvas->addRow(
        QStringLiteral("with a trailing control; not tappable"),
        {fixedWidth(new StaffBorrowerTile(
                        loader, StaffBorrower::fromJson(sampleMembers()[0]), [] {}, change),
                    480),
         fixedWidth(new StaffBorrowerTile(loader, StaffBorrower::fromJson(member(9, "Hina", "", "", 1, 1, true)), {}),
                    480)});
    // Read once, so the first day, the chosen day and the last day are counted from the same date
    // even if midnight passes while the page is built.
    const QDate today = QDate::currentDate();
    canvas->add(QStringLiteral("StaffDatePicker: today to today + 365, on today + 14"),
                fixedWidth(new StaffDatePicker(text("Due date", QStringLiteral("واپسی کی تاریخ")), today,
                                               today.addDays(14), today.addDays(365)),
                           380));
    return canvas;
}

// The issue page in a window of its own, after `afterShow` ran on it.
QWidget* issueWindow(QSize size, StaffIssueScreen*& screen)
{
    // The window owns the container and the service, so each sample has its own state and one
    // window's refusal can't show up in another. The screen is handed back through the reference
    // parameter for the caller to drive later.
    auto* window = new QWidget;
    ProviderContainer* container = issueState(window);
    screen = new StaffIssueScreen(*container, sampleCopy());
    return sandWindow(window, screen, size);
}

QWidget* screenPage()
{
    auto* canvas = new GalleryCanvas(3 * 560 + 2 * 16 + 48);
    canvas->section(QStringLiteral("StaffIssueScreen"));
    // These are filled by the issueWindow calls inside addRow. The afterShow lambda copies the
    // pointers, so it must be set up after that row; earlier it would capture nulls.
    StaffIssueScreen* picking = nullptr;
    StaffIssueScreen* confirming = nullptr;
    StaffIssueScreen* refused = nullptr;
    canvas->addRow(QStringLiteral("picking a member; a member who may not borrow, a note; an issue refused"),
                   {issueWindow(QSize(560, 1000), picking), issueWindow(QSize(560, 1000), confirming),
                    issueWindow(QSize(560, 1000), refused)});
    canvas->afterShow([picking, confirming, refused] {
        // Gives the member lists time to arrive and be laid out; before that there are no rows to
        // click.
        settle(600);
        Q_UNUSED(picking);
        // The first window is left untouched, still picking. The size check makes sure row 2
        // exists before its rectangle is asked for. The click goes to the viewport because that is
        // the widget which receives mouse events in a scrolling view.
        for (StaffIssueScreen* screen : {confirming, refused}) {
            // A click on the member's row as the list draws it.
            if (PagedListView* list = screen->borrowerList(); list && screen->shownBorrowers().size() > 2)
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->recordRect(screen == confirming ? 2 : 0).center());
        }
        confirming->noteField()->setText(text("Spine taped; handle with care", QStringLiteral("جلد پر ٹیپ لگی ہے")));
        // Only this window submits, and its request meets the 422 reply. The confirming window
        // stops at its filled-in note.
        refused->issueButton()->click();
        // The refusal comes back asynchronously, so the page waits again for the message to be
        // shown.
        settle(800);
    });
    return canvas;
}

const GalleryRegistration tiles{QStringLiteral("circulation-issue-pieces"), tilesPage};
const GalleryRegistration screen{QStringLiteral("circulation-issue"), screenPage};

}  // namespace

// Sits outside the unnamed namespace so that other gallery pages can link to it. It makes a
// container owned by `owner`, points it at the service's address, stores a session and sets an
// owner of one library as the current user. The service must not be null, is not taken over here,
// and gets no replies: the caller registers those, as issueState does.
ProviderContainer* signedInOwnerState(QObject* owner, FakeService* service)
{
    auto* container = new ProviderContainer(nullptr, owner);
    container->read(serverAddressProvider)->useServerBaseUrl(service->baseUrl().toString());
    storeSignedInSession(*container, QStringLiteral("gallery"));
    container->set(
        currentUserProvider,
        User{.id = QStringLiteral("8"),
             .name = QStringLiteral("Amina Qureshi"),
             .staff = StaffProfile{.role = QStringLiteral("owner"),
                                   .libraries = {StaffLibrary{.id = 7, .name = QStringLiteral("Central Library")}}}});
    return container;
}
