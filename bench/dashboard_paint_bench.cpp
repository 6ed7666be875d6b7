// How long a full repaint of the staff window takes on the dashboard: the real window
// at 1280 × 800 (wide layout), signed in as staff over the fake service, with a
// realistic answer (13 weekly points, 12 rooms, 10 titles) and the revenue card. The
// whole window is rendered into an image, in English and in Urdu, three ways: while
// the cards still count up and grow, settled, and dimmed during a reload. Prints the
// median and the 95th percentile of each, in milliseconds.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench/bench_dashboard_paint
#include "l10n/app_localizations.h"
#include "providers/staff_state.h"
#include "support/app_window_fixture.h"
#include "support/session_fixture.h"
#include "support/staff_dashboard_answers.h"
#include "theme/app_theme.h"
#include "toolkit/async.h"
#include "views/staff_dashboard/staff_dashboard_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

Json account()
{
    return {{"id", 8}, {"name", "Amina Qureshi"}, {"email", "amina@example.org"},
            {"staff", {{"role", "owner"}, {"libraries", {{{"id", 7}, {"name", "Central Library"}}, {{"id", 8}, {"name", "East Wing"}}}}}}};
}

Json realisticAnswer()
{
    Json trend = Json::array();
    for (int i = 0; i < 13; ++i)
        trend.push_back({{"start", QDate(2026, 9, 21).addDays(7 * i).toString(Qt::ISODate).toStdString()},
                         {"issued", 5 + (i * 7) % 13}, {"returned", 3 + (i * 5) % 11}});
    Json rooms = Json::array();
    for (int i = 0; i < 12; ++i)
        rooms.push_back({{"id", 100 + i}, {"library_id", 7 + i % 2}, {"name", "Room " + std::to_string(i + 1)},
                         {"library", {{"name", i % 2 ? "East Wing" : "Central Library"}}}, {"copies", 640 - 50 * i}});
    Json titles = Json::array();
    for (int i = 0; i < 10; ++i)
        titles.push_back({{"title", "A much borrowed title number " + std::to_string(i + 1)}, {"loans", 24 - 2 * i}});
    const Json stats{{"libraries", 2}, {"rooms", 12}, {"shelves", 86}, {"titles", 3120}, {"copies", 5480},
                     {"active_loans", 412}, {"overdue_loans", 37}, {"pending_returns", 5}, {"pending_memberships", 9},
                     {"members", 1284}, {"librarians", 6}};
    return dashboardAnswer(stats, {{"period", 90}, {"interval", "week"}, {"issued", 163}, {"returned", 131},
                                   {"trend", trend}, {"popular_titles", titles}, {"rooms", rooms}});
}

struct Figures
{
    double median;
    double p95;
};

// Renders the whole window `frames` times, letting the event loop run between.
Figures measure(QWidget& window, int frames)
{
    std::vector<double> times;
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < frames; ++i) {
        QElapsedTimer clock;
        clock.start();
        window.render(&image);
        times.push_back(clock.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 95 / 100)]};
}

void report(const char* language, const char* state, Figures figures)
{
    std::printf("%-3s %-14s median %6.2f ms   95%% %6.2f ms\n", language, state, figures.median, figures.p95);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    AppTheme::install();
    for (const char* language : {"en", "ur"}) {
        AppLocalizations::install(AppLocalizations::load(QString::fromLatin1(language)));
        AppWindowFixture app;
        storeSignedInSession(app.container, QStringLiteral("t-1"));
        app.container.set(currentUserProvider, User::fromJson(account()));
        app.fake.reply(QStringLiteral("GET"), QStringLiteral("auth/me"), FakeReply::json(200, Json{{"success", true}, {"data", account()}}));
        app.fake.reply(QStringLiteral("GET"), QStringLiteral("owner/dashboard"), FakeReply::json(200, realisticAnswer()));
        app.fake.reply(QStringLiteral("GET"), QStringLiteral("owner/revenue"),
                       FakeReply::json(200, revenueAnswer(25025.5, {{"memberships", 16800}, {"sales", 4250.5}, {"events", 3000}, {"fines", 975}})));
        app.window.resize(1280, 800);
        app.navigator->pushNamed(QStringLiteral("/staff_home"));
        const bool shown = QTest::qWaitFor([&] {
            auto* screen = app.window.findChild<StaffDashboardScreen*>();
            return screen && screen->view() == DashboardView::Body;
        });
        if (!shown) {
            std::fprintf(stderr, "the dashboard did not show\n");
            return 1;
        }
        report(language, "mid-animation", measure(app.window, 30));
        QTest::qWait(1500);
        report(language, "settled", measure(app.window, 200));

        // A reload held back: the cards stay, dimmed.
        app.fake.reply(QStringLiteral("GET"), QStringLiteral("owner/dashboard"), FakeReply::json(200, realisticAnswer()).withDelay(3000));
        spawn(app.container.notifier(apiStaffDashboardNotifierProvider).load(false));
        QTest::qWait(300);
        report(language, "dimmed", measure(app.window, 200));
        waitForStaffDashboard(app.container);
    }
    return 0;
}
