// The three lists of a staff page that come whole in one answer, with 10,000 records,
// in the real window at 1366 × 768 signed in as staff over the fake service:
//   borrowers  the issue page's members to lend a copy to
//   rooms      a library's page and its rooms
//   racks      a room's page and its racks
// For each: the time from opening the page to the first paint once its list holds every
// record, the longest frame of 300 wheel notches and of 400 jumps over the whole list,
// and the peak resident memory. One list a run, so the peak memory is its own. Prints
// milliseconds and MB.
// Run: build/bench/bench/bench_place_lists borrowers | rooms | racks
#include "list_frames.h"

#include "models/staff/staff_copy.h"
#include "models/staff/staff_route_args.h"
#include "route/route_names.h"
#include "support/staff_circulation_fixture.h"
#include "support/staff_dashboard_answers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int count = 10'000;

Json borrower(qint64 id)
{
    return Json{{"member",
                 {{"id", id},
                  {"name", "Ayesha Khan " + std::to_string(id)},
                  {"email", "reader" + std::to_string(id) + "@example.org"},
                  {"phone", "+92 300 1234567"}}},
                {"membership_number", "MC-" + std::to_string(1000 + id)},
                {"borrowing_limit", 3},
                {"active_loans_count", id % 4},
                {"can_borrow", id % 4 != 3}};
}

Json room(qint64 id)
{
    return Json{{"id", id},
                {"name", "Reading room " + std::to_string(id)},
                {"description", id % 3 == 0 ? Json(nullptr) : Json("Quiet study, first floor")},
                {"shelves_count", id % 12},
                {"copies_count", id % 7 * 40}};
}

Json rack(qint64 id)
{
    return Json{{"id", id},
                {"room_id", 3},
                {"name", "Rack " + std::to_string(id)},
                {"code", "A" + std::to_string(id)},
                {"description", id % 2 == 0 ? Json("Fiction, A to F") : Json(nullptr)},
                {"copies_count", id % 9}};
}

Json listOf(Json (*record)(qint64))
{
    Json items = Json::array();
    for (qint64 id = 1; id <= count; ++id)
        items.push_back(record(id));
    return Json{{"data", items}};
}

// The page's list: the scroll area under it that scrolls the furthest.
QAbstractScrollArea* scrollingList(QWidget* page)
{
    QAbstractScrollArea* longest = nullptr;
    for (QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>()) {
        if (area->isVisible()
            && (!longest || area->verticalScrollBar()->maximum() > longest->verticalScrollBar()->maximum()))
            longest = area;
    }
    return longest;
}

// Notes the first paint inside a page once ready() holds, whichever widget of it paints.
struct PagePaintWatch : QObject
{
    QPointer<QWidget> page;
    std::function<bool()> ready;
    bool painted = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || painted || !page || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if ((widget != page && !page->isAncestorOf(widget)) || !ready())
            return false;
        qApp->removeEventFilter(this);
        QApplication::sendEvent(watched, event);
        painted = true;
        return true;
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    paintOffscreenUnlessTold();
    const QByteArray which = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (which != "borrowers" && which != "rooms" && which != "racks") {
        std::fprintf(stderr, "usage: %s borrowers | rooms | racks\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    useKitTheme(QStringLiteral("en"));

    StaffCirculationFixture app;
    if (!app.shell()) {
        std::fprintf(stderr, "the staff area did not open\n");
        return 1;
    }
    app.window.resize(1366, 768);
    answerStaffDashboard(app.fake);
    const auto answer = [&](const QString& path, const Json& body) {
        app.fake.reply(QStringLiteral("GET"), path, FakeReply::json(200, body));
    };
    if (which == "borrowers") {
        answer(QStringLiteral("owner/borrowers"), listOf(borrower));
    } else {
        answer(QStringLiteral("owner/libraries/7"),
               Json{{"data",
                     {{"id", 7},
                      {"name", "Central Library"},
                      {"type", "public"},
                      {"status", "active"},
                      {"rooms_count", which == "rooms" ? count : 1},
                      {"shelves_count", count},
                      {"copies_count", 1250},
                      {"can_edit", true}}}});
        answer(QStringLiteral("owner/libraries/7/rooms"),
               which == "rooms" ? listOf(room) : Json{{"data", Json::array({room(3)})}});
        answer(QStringLiteral("owner/rooms/3/shelves"), listOf(rack));
    }
    QTest::qWait(300);
    const double before = peakResidentMb();

    QElapsedTimer clock;
    clock.start();
    if (which == "borrowers")
        app.pages()->pushNamed(RouteNames::staffIssue, QVariant::fromValue(StaffCopy::fromJson(copyJson())));
    else if (which == "rooms")
        app.pages()->pushNamed(QStringLiteral("/staff_library_detail"), QVariant(7));
    else
        app.pages()->pushNamed(RouteNames::staffRoom, QVariant::fromValue(StaffRoomArgs{.libraryId = 7, .roomId = 3}));
    // Ready once the page's list is as long as 10,000 records make it.
    PagePaintWatch watch;
    watch.ready = [&watch] {
        QAbstractScrollArea* list = scrollingList(watch.page);
        return list && list->verticalScrollBar()->maximum() > 100'000;
    };
    qApp->installEventFilter(&watch);
    while (clock.elapsed() < 600'000 && !watch.painted) {
        if (!watch.page)
            watch.page = app.topPage();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QWidget* page = watch.page;
    const double firstPaint = double(clock.nsecsElapsed()) / 1e6;
    qApp->removeEventFilter(&watch);
    QAbstractScrollArea* list = watch.painted ? scrollingList(page) : nullptr;
    if (!list) {
        std::fprintf(stderr, "the list did not load\n");
        return 1;
    }
    const LongestFrames frames = longestFrames(*list);
    const QScrollBar* bar = list->verticalScrollBar();
    std::printf("%s: %d records, list %d px tall, window %d x %d\n", which.constData(), count,
                bar->maximum() + bar->pageStep(), app.window.width(), app.window.height());
    std::printf("first paint with records %10.1f ms\n", firstPaint);
    std::printf("longest wheel frame      %10.1f ms (300 notches)\n", frames.wheel);
    std::printf("longest jump frame       %10.1f ms (400 jumps over the list)\n", frames.jump);
    std::printf("peak resident            %10.1f MB (%.1f MB before the page opened)\n", peakResidentMb(), before);
    return 0;
}
