// Membership administration: request and member cards of every status, the reason
// sheets, the payment proof, and the screen itself over a local stand-in service.
#include "gallery.h"

#include "env/server_address.h"
#include "l10n/app_localizations.h"
#include "providers/shell_state.h"
#include "providers/staff_lists.h"
#include "support/fake_service.h"
#include "support/session_fixture.h"
#include "toolkit/clock.h"
#include "views/staff/circulation/members/staff_members_screen.h"
#include "views/staff/circulation/members/staff_membership_card.h"
#include "views/staff/circulation/members/staff_membership_dialogs.h"
#include "views/common/staff_sheet.h"
#include "widgets/image_loader.h"

#include <QScrollArea>

namespace {

// Shows membership administration from one set of JSON records used in two ways. The card page
// turns them straight into StaffMembership objects, while the screen page serves them from a
// FakeService, so the real screen fetches and parses them itself. membership() builds a record,
// and sampleRequests() and sampleMembers() vary it; other functions pick records by position, so
// the order of those arrays matters. Sample texts follow the language in use, and dates are
// counted from Clock::now() so that "ends soon" or "waiting 3 days" stays true whenever the page
// is drawn.
std::string text(const char* english, const char* urdu)
{
    return loc().isUrdu() ? urdu : english;
}

// A date n days from today at 10:00 UTC, as the service writes it.
std::string daysFromNow(int days)
{
    // The days are added to the UTC date, not the local one, so close to midnight the result can
    // differ by a day from what the local calendar suggests.
    return QDateTime(Clock::now().toUTC().date().addDays(days), QTime(10, 0), Qt::UTC)
        .toString(Qt::ISODate)
        .toStdString();
}

Json membership(qint64 id, const char* status, const char* name, Json extra = Json::object())
{
    // Several values derive from the id, which also serves as the member's id. Id 31 gives the
    // number M-1131 and a phone ending in 5550031. to_string adds no leading zeros, so an id such
    // as 105 would give a shorter phone number than the two-digit endings used here.
    Json record{{"id", id},
                {"status", status},
                {"member",
                 {{"id", id},
                  {"name", name},
                  {"email", "member" + std::to_string(id) + "@example.org"},
                  {"phone", "+92 300 55500" + std::to_string(id % 100)}}},
                {"library", {{"id", 7}, {"name", text("Central Library", "مرکزی لائبریری")}}},
                {"plan", {{"id", 2}, {"name", text("Gold membership", "گولڈ ممبرشپ")}, {"borrowing_limit", 3}}},
                {"amount", 1500},
                {"currency", "PKR"},
                {"payment_method", "JazzCash"},
                {"membership_number", "M-" + std::to_string(1100 + id)}};
    // Replaces whole top-level values and does not merge into them. The request whose extra plan
    // holds just a name therefore loses the default plan's id and borrowing_limit, and a nullptr
    // leaves the key in place with a null value.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record[it.key()] = it.value();
    return record;
}

Json sampleRequests()
{
    // The first has a receipt and came today, the second has waited three days and has a price
    // with a fraction, and the third is free, with no date and no payment method. cardsPage()
    // relies on this order for its captions.
    return Json::array({
        membership(31, "pending", "Ayesha Khan",
                   {{"submitted_at", daysFromNow(0)}, {"payment_proof_url", "http://127.0.0.1:1/receipt.jpg"}}),
        membership(32, "pending", "Bilal Ahmed", {{"submitted_at", daysFromNow(-3)}, {"amount", 12.5}}),
        membership(
            33, "pending", "Sana Malik Chaudhry with a rather long name",
            {{"amount", 0}, {"payment_method", nullptr}, {"plan", {{"name", text("Free reading", "مفت مطالعہ")}}}}),
    });
}

Json sampleMembers()
{
    // What a manager may do is stated by the can_... flags and not left to the status: the
    // rejected and the frozen record carry none. "frozen" stands for a status outside the usual
    // set. The first three records double as the active tab's content in screenPage().
    return Json::array({
        membership(41, "approved", "Usman Tariq",
                   {{"expires_at", daysFromNow(120)}, {"active_loans_count", 2}, {"can_deactivate", true}}),
        membership(42, "approved", "Hina Farooq",
                   {{"expires_at", daysFromNow(6)}, {"active_loans_count", 1}, {"can_deactivate", true}}),
        membership(43, "expired", "Zara Ali",
                   {{"expires_at", daysFromNow(-20)}, {"active_loans_count", 1}, {"can_reactivate", true}}),
        membership(44, "rejected", "Kamran Shah",
                   {{"submitted_at", daysFromNow(-9)},
                    {"notes", text("The receipt could not be read.", "رسید پڑھی نہیں جا سکی۔")}}),
        membership(45, "cancelled", "Nadia Hussain",
                   {{"approved_at", daysFromNow(-200)},
                    {"notes", text("Moved to another city.", "دوسرے شہر منتقل ہو گئے۔")},
                    {"can_reactivate", true},
                    {"amount", 0}}),
        membership(46, "frozen", "Omar Siddiqui", {{"approved_at", daysFromNow(-40)}, {"membership_number", nullptr}}),
    });
}

QWidget* card(const std::shared_ptr<ImageLoader>& loader, const Json& json, bool busy = false)
{
    // Goes through fromJson as a reply from the service would, so a change in parsing shows up on
    // these cards too.
    return fixedWidth(new StaffMembershipCard(loader, StaffMembership::fromJson(json), busy, {}), 440);
}

QWidget* cardsPage()
{
    // Two cards of 440 with one gap of 16, and 48 left for the sides: 944 in all. The 440 must
    // match the width set in card().
    auto* canvas = new GalleryCanvas(2 * 440 + 16 + 48);
    const auto loader = std::make_shared<ImageLoader>();
    // Kept in locals because the cards below index into them. Indexing a const Json array does no
    // range check, so an index past the end is undefined behaviour; change the samples and these
    // indices together.
    const Json requests = sampleRequests();
    const Json members = sampleMembers();
    canvas->section(QStringLiteral("Request cards"));
    canvas->addRow(QStringLiteral("new today with a receipt; waiting 3 days, priced, no receipt"),
                   {card(loader, requests[0]), card(loader, requests[1])});
    // The second card is the very first request again, this time busy, so the two rows can be
    // compared.
    canvas->addRow(QStringLiteral("free plan without a date; busy"),
                   {card(loader, requests[2]), card(loader, requests[0], true)});
    canvas->section(QStringLiteral("Member cards"));
    canvas->addRow(QStringLiteral("active; active, ends soon"), {card(loader, members[0]), card(loader, members[1])});
    canvas->addRow(QStringLiteral("expired with a book out; rejected with a reason"),
                   {card(loader, members[2]), card(loader, members[3])});
    canvas->addRow(QStringLiteral("inactive with a reason; a status of its own, no actions"),
                   {card(loader, members[4]), card(loader, members[5])});
    return canvas;
}

// A sheet's content on the sheet's cream frame.
QWidget* sheet(QWidget* content)
{
    auto* frame = new StaffSheetFrame(content);
    // The height is measured on the content inside the scroll area, at the same 440 the frame
    // gets, because wrapped text grows taller as it gets narrower. Content that needs 300 makes a
    // frame of 312, which shows it whole without scrolling.
    QWidget* inner = frame->scrollArea()->widget();
    frame->setFixedSize(440, inner->heightForWidth(440) + 12);
    return frame;
}

QWidget* sheetsPage()
{
    // Three columns of 440 and two gaps of 16, plus 48: 1400.
    auto* canvas = new GalleryCanvas(3 * 440 + 2 * 16 + 48);
    canvas->section(QStringLiteral("Sheets and the payment proof"));
    auto* proof
        = new StaffProofDialog(std::make_shared<ImageLoader>(), QStringLiteral("http://127.0.0.1:1/receipt.jpg"));
    // The dialog is not passed through sheet(), so it needs a size of its own; it takes the
    // sheets' width to fit the row.
    proof->setFixedSize(440, 480);
    // Name and count match the first member sample, who has two active loans; the sheet in the
    // next row uses the second sample with one loan, so both wordings of the count are seen.
    canvas->addRow(
        QStringLiteral("StaffRejectSheet; StaffDeactivateSheet with 2 books out; StaffProofDialog"),
        {sheet(new StaffRejectSheet), sheet(new StaffDeactivateSheet(QStringLiteral("Usman Tariq"), 2)), proof});
    canvas->add(QStringLiteral("StaffDeactivateSheet: 1 book out"),
                sheet(new StaffDeactivateSheet(QStringLiteral("Hina Farooq"), 1)));
    return canvas;
}

// A signed-in owner of two libraries whose memberships come from a stand-in owned by
// `owner`.
ProviderContainer* membersState(QObject* owner, const Json& items, const char* tab)
{
    auto* container = new ProviderContainer(nullptr, owner);
    auto* fake = new FakeService(QStringLiteral("/api/v1/"), owner);
    container->read(serverAddressProvider)->useServerBaseUrl(fake->baseUrl().toString());
    storeSignedInSession(*container, QStringLiteral("gallery"));
    container->set(
        currentUserProvider,
        User{.id = QStringLiteral("8"),
             .name = QStringLiteral("Amina Qureshi"),
             .staff = StaffProfile{.role = QStringLiteral("owner"),
                                   .libraries = {StaffLibrary{.id = 7, .name = QStringLiteral("Central Library")},
                                                 StaffLibrary{.id = 8, .name = QStringLiteral("Model Town")}}}});
    container->set(staffMembershipTabProvider, QString::fromLatin1(tab));
    fake->reply(QStringLiteral("GET"), QStringLiteral("owner/memberships"),
                FakeReply::json(200,
                                {{"data", items},
                                 {"meta",
                                  {{"pagination", {{"current_page", 1}, {"last_page", 1}, {"total", items.size()}}},
                                   {"stats", {{"pending", 3}, {"active", 2}, {"history", 0}}}}}}));
    return container;
}

QWidget* membersWindow(const Json& items, const char* tab)
{
    auto* window = new QWidget;
    ProviderContainer* container = membersState(window, items, tab);
    return sandWindow(window, new StaffMembersScreen(*container), QSize(560, 1100));
}

QWidget* screenPage()
{
    auto* canvas = new GalleryCanvas(3 * 560 + 2 * 16 + 48);
    canvas->section(QStringLiteral("StaffMembersScreen"));
    const Json members = sampleMembers();
    // The active tab gets two approved members and the expired one, and the last window an empty
    // array, to show the screen's message for an empty list.
    canvas->addRow(QStringLiteral("requests; members; no past memberships"),
                   {membersWindow(sampleRequests(), "pending"),
                    membersWindow(Json::array({members[0], members[1], members[2]}), "active"),
                    membersWindow(Json::array(), "history")});
    // The screens fetch over a real local connection, so the page is given time for the replies to
    // arrive; without it the lists could still be loading when the picture is taken.
    canvas->afterShow([] { settle(800); });
    return canvas;
}

// These names, like text() and card() above, are private to the file through the unnamed
// namespace. Other gallery pages use some of them again, so the files can't be joined into one
// translation unit as they stand.
const GalleryRegistration cards{QStringLiteral("members-cards"), cardsPage};
const GalleryRegistration sheets{QStringLiteral("members-sheets"), sheetsPage};
const GalleryRegistration screen{QStringLiteral("members-screen"), screenPage};

}  // namespace
