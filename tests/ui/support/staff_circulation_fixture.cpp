/*
 * Signs in a library owner, opens the staff home page on the window's navigator and gives tests a
 * way down to the pages inside it. The accessors build on one another: shell() finds the staff
 * screen, pages() its inner navigator, and pageRoutes() and topPage() read that. They look the
 * screen up afresh on each call and give null or an empty list when it is not on top. The JSON
 * builders make service answers that fit the signed-in library.
 */
#include "support/staff_circulation_fixture.h"

#include "network/session_expiry.h"
#include "providers/shell_state.h"
#include "route/route_names.h"
#include "support/fixed_time_zone.h"
#include "support/navigator_test_helpers.h"
#include "support/sample_accounts.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "views/staff/shell/staff_shell_screen.h"

StaffCirculationFixture::StaffCirculationFixture()
{
    // POSIX zone strings count westward, so "PKT-5" is five hours ahead of UTC: a loan due at
    // 10:00Z falls at 15:00 local time.
    useFixedTimeZone("PKT-5");
    // The presenter, session and user are all set before the staff page is pushed, so the page is
    // built with them in place. The pointer is shared, which lets the test answer the dialog the
    // program shows.
    container.set(sessionDialogPresenterProvider, std::shared_ptr<SessionDialogPresenter>(sessionDialog));
    storeSignedInSession(container, QStringLiteral("t-1"));
    User owner = staffAccount();
    owner.staff->role = QStringLiteral("owner");
    // The same id and name as the library in copyJson(), so those copies belong to a library this
    // owner has.
    owner.staff->libraries = {StaffLibrary{.id = 7, .name = QStringLiteral("Central")}};
    container.set(currentUserProvider, owner);
    window.resize(1280, 800);
    navigator->pushNamed(RouteNames::staffHome);
    settle();
}

StaffCirculationFixture::~StaffCirculationFixture()
{
    // Whatever is still open closes, so nothing waits on it when the window goes.
    if (OverlayHost* overlays = OverlayHost::find(&window))
        while (overlays->hasOpenOverlay())
            overlays->close(overlays->topOverlay());
    settle();
    // Ends a session question that may still be waiting; the settle() after it lets the code that
    // waited run on while the window still exists.
    sessionDialog->answer(false);
    settle();
}

StaffShellScreen* StaffCirculationFixture::shell() const
{
    // An empty stack is caught before currentPage() is asked, and a top page of another type gives
    // null through the cast.
    return qobject_cast<StaffShellScreen*>(navigator->routes().isEmpty() ? nullptr : navigator->currentPage());
}

Navigator* StaffCirculationFixture::pages() const
{
    StaffShellScreen* area = shell();
    return area ? area->pages() : nullptr;
}

QStringList StaffCirculationFixture::pageRoutes() const
{
    return pages() ? routeNames(*pages()) : QStringList();
}

QWidget* StaffCirculationFixture::topPage() const
{
    return pages() ? pages()->currentPage() : nullptr;
}

Json copyJson(qint64 id)
{
    // The loan fields agree with each other: no active loan, so it can be issued and not returned.
    // A test that changes one should change the rest, as loanedCopyJson() does.
    return Json{{"id", id},
                {"barcode", "B-41"},
                {"accession_number", "AC-9"},
                {"call_number", "813.54 HER"},
                {"status", "available"},
                {"status_label", "Available"},
                {"condition", "Good"},
                {"title",
                 {{"title", "Dune"},
                  {"authors", {"Frank Herbert"}},
                  {"isbn", "9780441013593"},
                  {"publisher", "Ace"},
                  {"publication_year", 1990},
                  {"cover_url", "http://127.0.0.1:1/dune.jpg"}}},
                {"library", {{"id", 7}, {"name", "Central"}}},
                {"room", {{"id", 3}, {"name", "Reading room"}}},
                {"shelf", {{"id", 12}, {"name", "A-3"}}},
                {"active_loan", nullptr},
                {"can_issue", true},
                {"can_return", false}};
}

Json loanedCopyJson(qint64 id, bool overdue)
{
    Json copy = copyJson(id);
    copy["status"] = "on_loan";
    copy["status_label"] = "On loan";
    // overdue sets only the flag; the dates stay the same 14 days apart, 26 June to 10 July, so a
    // test of overdue display must not expect a different due date.
    copy["active_loan"] = Json{{"borrower", {{"id", 5}, {"name", "Bilal Ahmed"}, {"phone", "+92 300 1234567"}}},
                               {"issued_at", "2024-06-26T10:00:00Z"},
                               {"due_at", "2024-07-10T10:00:00Z"},
                               {"is_overdue", overdue}};
    copy["can_issue"] = false;
    copy["can_return"] = true;
    return copy;
}

Json envelope(const Json& data)
{
    return Json{{"data", data}};
}
