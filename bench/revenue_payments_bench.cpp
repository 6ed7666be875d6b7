// The revenue screen with 10,000 latest payments in one report, in the real window at
// 1280 × 800 signed in as staff over the fake service: the time from opening the screen
// to the first paint of the page showing the report, then the longest frame of 300
// wheel notches and of 400 jumps spread over the whole list, and the peak memory.
// Prints milliseconds and MB.
// Run: build/bench/bench/bench_revenue_payments
#include "list_frames.h"

#include "route/route_names.h"
#include "support/staff_circulation_fixture.h"
#include "support/staff_dashboard_answers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "views/staff/dashboard/staff_revenue_screen.h"

#include <QScrollBar>
#include <QTest>

#include <cstdio>

namespace {

Json payment(int i)
{
    static const char* sources[] = {"memberships", "sales", "events", "fines"};
    Json entry{{"source", sources[i % 4]}, {"title", "Annual membership"}, {"amount", 100 + i}, {"currency", "PKR"}};
    if (i % 3) {
        entry["subtitle"] = "Sana Iqbal";
        entry["date"] = "2026-12-16T10:20:00+05:00";
    }
    return entry;
}

}  // namespace

int main(int argc, char* argv[])
{
    paintOffscreenUnlessTold();
    QApplication application(argc, argv);
    useKitTheme(QStringLiteral("en"));

    StaffCirculationFixture app;
    if (!app.shell()) {
        std::fprintf(stderr, "the staff area did not open\n");
        return 1;
    }
    const int count = 10'000;
    Json answer = revenueAnswer(25025.5, {{"memberships", 25025.5}});
    Json recent = Json::array();
    for (int i = 0; i < count; ++i)
        recent.push_back(payment(i));
    answer["data"]["recent"] = recent;
    app.fake.reply(QStringLiteral("GET"), QStringLiteral("owner/revenue"), FakeReply::json(200, answer));
    QTest::qWait(200);
    const double before = peakResidentMb();

    QElapsedTimer clock;
    clock.start();
    app.pages()->pushNamed(RouteNames::staffRevenue);
    StaffRevenueScreen* screen = nullptr;
    QAbstractScrollArea* list = nullptr;
    FirstPaintWatch watch;
    while (clock.elapsed() < 600'000 && !watch.painted) {
        if (!screen && (screen = app.top<StaffRevenueScreen>()) != nullptr) {
            // The screen's one scrolling view holds the report and its payments.
            list = screen->findChild<QAbstractScrollArea*>();
            watch.ready = [screen] { return screen->view() == StaffRevenueScreen::View::Report; };
            watch.setParent(list);
            list->viewport()->installEventFilter(&watch);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double firstPaint = double(clock.nsecsElapsed()) / 1e6;
    watch.setParent(nullptr);
    if (!screen || screen->view() != StaffRevenueScreen::View::Report) {
        std::fprintf(stderr, "the report did not load\n");
        return 1;
    }
    const LongestFrames frames = longestFrames(*list);
    const QScrollBar* bar = list->verticalScrollBar();
    std::printf("10,000 payments, list %d px tall, window 1280 x 800\n", bar->maximum() + bar->pageStep());
    std::printf("first paint with payments %8.1f ms\n", firstPaint);
    std::printf("longest wheel frame       %8.1f ms (300 notches)\n", frames.wheel);
    std::printf("longest jump frame        %8.1f ms (400 jumps over the list)\n", frames.jump);
    std::printf("peak resident             %8.1f MB (%.1f MB before the screen opened)\n", peakResidentMb(), before);
    return 0;
}
