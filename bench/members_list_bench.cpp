// How the memberships list copes with hostile answers, in the real window at 1280 × 800
// signed in as staff over the fake service:
//   records  10,000 memberships in one answer (requests and members in turn): the time
//            from opening the screen to the first paint of its cards, then the longest
//            frame of 300 wheel notches and of 400 jumps spread over the whole list.
//   long     six memberships whose every text is 100,000 characters long: the same
//            figures, and the peak resident memory of the process.
// One scenario a run, so the peak memory is its own. Prints milliseconds and MB.
// Run: build/bench/bench/bench_members_list records | long
#include "list_frames.h"

#include "providers/staff_state.h"
#include "route/route_names.h"
#include "support/staff_circulation_fixture.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "views/staff/circulation/members/staff_members_screen.h"
#include "widgets/paged_list_view.h"

#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

std::string longText(char letter, int length)
{
    // Words of seven letters, as a real text wraps.
    std::string text;
    text.reserve(size_t(length));
    while (int(text.size()) < length)
        text += text.size() % 8 == 7 ? ' ' : letter;
    return text;
}

Json membership(qint64 id, int textLength)
{
    static const char* statuses[] = {"pending", "approved", "rejected", "cancelled", "expired", "pending"};
    const std::string status = statuses[id % 6];
    const auto text = [textLength, id](const char* normal, char letter) {
        return textLength > 0 ? longText(letter, textLength) : std::string(normal) + " " + std::to_string(id);
    };
    return Json{{"id", id},
                {"status", status},
                {"member",
                 {{"id", id},
                  {"name", text("Ayesha Khan", 'n')},
                  {"email", text("ayesha@example.org", 'e')},
                  {"phone", text("0300 1234567", 'p')}}},
                {"library", {{"id", 7}, {"name", text("Central Library", 'l')}}},
                {"plan", {{"id", 2}, {"name", text("Gold", 'g')}, {"borrowing_limit", 3}}},
                {"amount", 500},
                {"currency", text("PKR", 'c')},
                {"payment_method", text("Cash", 'm')},
                {"notes", text("Moved away", 'r')},
                {"membership_number", text("M-0042", '4')},
                {"active_loans_count", 2},
                {"submitted_at", "2024-07-05T10:00:00Z"},
                {"approved_at", "2024-01-10T10:00:00Z"},
                {"expires_at", "2024-12-10T10:00:00Z"},
                {"can_deactivate", id % 3 == 1},
                {"can_reactivate", id % 3 == 2}};
}

}  // namespace

int main(int argc, char* argv[])
{
    paintOffscreenUnlessTold();
    const bool longTexts = argc > 1 && std::strcmp(argv[1], "long") == 0;
    QApplication application(argc, argv);
    useKitTheme(QStringLiteral("en"));

    StaffCirculationFixture app;
    if (!app.shell()) {
        std::fprintf(stderr, "the staff area did not open\n");
        return 1;
    }
    const int count = longTexts ? 6 : 10'000;
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(membership(i + 1, longTexts ? 100'000 : 0));
    const Json body{{"data", items},
                    {"meta",
                     {{"pagination", {{"current_page", 1}, {"last_page", 1}, {"total", count}}},
                      {"stats", {{"pending", count}, {"active", 0}, {"history", 0}}}}}};
    app.fake.reply(QStringLiteral("GET"), QStringLiteral("owner/memberships"), FakeReply::json(200, body));
    app.fake.reply(QStringLiteral("GET"), QStringLiteral("owner/dashboard"),
                   FakeReply::json(200, envelope(Json::object())));
    app.container.set(staffMembershipTabProvider, QStringLiteral("pending"));
    QTest::qWait(200);
    const double before = peakResidentMb();

    QElapsedTimer clock;
    clock.start();
    app.pages()->pushNamed(RouteNames::staffMembers);
    StaffMembersScreen* screen = nullptr;
    // The first paint with cards: the end of the list's first paint once it holds every
    // record.
    FirstPaintWatch watch;
    double firstPaint = 0;
    while (clock.elapsed() < 600'000 && !watch.painted) {
        if (!screen && (screen = app.top<StaffMembersScreen>()) != nullptr)
            watch.ready = [screen, count] { return screen->feed() && screen->feed()->itemCount() == count; };
        if (screen && screen->list() && !watch.parent()) {
            watch.setParent(screen->list());
            screen->list()->viewport()->installEventFilter(&watch);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    firstPaint = double(clock.nsecsElapsed()) / 1e6;
    watch.setParent(nullptr);
    if (!screen || !screen->list() || screen->feed()->itemCount() != count) {
        std::fprintf(stderr, "the list did not load\n");
        return 1;
    }
    PagedListView* list = screen->list();
    const LongestFrames frames = longestFrames(*list);
    const QScrollBar* bar = list->verticalScrollBar();
    std::printf("%s: %d memberships, list %d px tall, window 1280 x 800\n",
                longTexts ? "six records, every text 100,000 characters" : "10,000 records", count,
                bar->maximum() + bar->pageStep());
    std::printf("first paint with cards  %10.1f ms\n", firstPaint);
    std::printf("longest wheel frame     %10.1f ms (300 notches)\n", frames.wheel);
    std::printf("longest jump frame      %10.1f ms (400 jumps over the list)\n", frames.jump);
    std::printf("peak resident           %10.1f MB (%.1f MB before the screen opened)\n", peakResidentMb(), before);
    return 0;
}
