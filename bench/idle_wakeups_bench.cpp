// What the program costs while nobody touches it: the real window at 1280 × 800,
// signed in as staff over the fake service, leaves each staff tab (and the revenue
// page) open for a while and counts, on the UI thread, the event loop's wake-ups
// (each return from waiting), the timer events by receiver and the window's repaints,
// with the UI thread's and the process's CPU time. It then comes back to the dashboard
// and to each other tab, counting again, and last minimises the window on the
// dashboard and counts once more.
// Run under Xvfb: xvfb-run -a -s "-screen 0 1366x768x24" build/bench/bench/bench_idle_wakeups [seconds]
// (30 s per page unless given; offscreen works too, without the minimised case.)
#include "providers/shell_state.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "support/app_window_fixture.h"
#include "support/sample_accounts.h"
#include "support/session_fixture.h"
#include "support/staff_dashboard_answers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "views/staff/shell/staff_shell_screen.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts what wakes the UI thread: returns from the dispatcher's wait and, while it
// watches events, timer events (by the class of their receiver, to tell who asks for
// them), window repaints and paint events. Watching events puts a filter in front of
// every event the thread handles, so the thread's CPU is measured without it.
class WakeCounter : public QObject
{
public:
    WakeCounter()
    {
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { ++m_blocks; });
    }

    void watchEvents(bool watch)
    {
        if (watch)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

    void reset()
    {
        m_blocks = 0;
        m_timers.clear();
        m_paints.clear();
        m_repaints = 0;
    }
    qint64 wakeUps() const { return m_blocks; }
    qint64 repaints() const { return m_repaints; }
    QString topTimers() const { return top(m_timers, 3); }
    QString topPaints() const { return top(m_paints, 12); }

    static QString top(const QHash<QString, qint64>& counts, qsizetype count)
    {
        QList<std::pair<qint64, QString>> sorted;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            sorted.append({it.value(), it.key()});
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QStringList parts;
        for (qsizetype i = 0; i < std::min<qsizetype>(count, sorted.size()); ++i)
            parts << QStringLiteral("%1 %2").arg(sorted[i].second).arg(sorted[i].first);
        return parts.join(QStringLiteral(", "));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++m_timers[QString::fromLatin1(watched->metaObject()->className())];
        else if (event->type() == QEvent::UpdateRequest && watched->isWidgetType())
            ++m_repaints;
        else if (event->type() == QEvent::Paint)
            ++m_paints[QString::fromLatin1(watched->metaObject()->className())];
        return false;
    }

private:
    qint64 m_blocks = 0;
    qint64 m_repaints = 0;
    QHash<QString, qint64> m_timers;
    QHash<QString, qint64> m_paints;
};

// Runs the event loop for ms as the program's own loop does: it waits, never polls.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void measure(WakeCounter& counter, const char* page, int seconds)
{
    idle(2500);  // the page's own entrance (count-ups, growing bars) ends first
    // The wake-ups and the CPU, nothing of the benchmark's own in the thread's way.
    counter.watchEvents(false);
    counter.reset();
    const double threadStart = cpuSeconds(RUSAGE_THREAD);
    const double processStart = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    idle(seconds * 1000);
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    const double thread = cpuSeconds(RUSAGE_THREAD) - threadStart;
    const double process = cpuSeconds(RUSAGE_SELF) - processStart;
    // Every wait but the first follows a wake-up; the wait's own end is the last and waits no more.
    const qint64 wakeUps = counter.wakeUps() - 1;
    // Then what woke it and what it painted, for as long again (at most 5 s).
    counter.watchEvents(true);
    counter.reset();
    wall.restart();
    idle(std::min(seconds, 5) * 1000);
    const double watched = double(wall.nsecsElapsed()) / 1e9;
    counter.watchEvents(false);
    std::printf(
        "%-18s wake-ups/s %7.2f (%3lld)  repaints/s %6.1f  UI thread CPU %5.2f %%  process CPU %5.2f %%  timers: %s\n",
        page, double(wakeUps) / elapsed, static_cast<long long>(wakeUps), double(counter.repaints()) / watched,
        100 * thread / elapsed, 100 * process / elapsed, qPrintable(counter.topTimers()));
    if (counter.repaints() > 0)
        std::printf("%-18s painted: %s\n", "", qPrintable(counter.topPaints()));
    std::fflush(stdout);
}

Json account()
{
    return {{"id", 8},
            {"name", "Amina Qureshi"},
            {"email", "amina@example.org"},
            {"staff", {{"role", "owner"}, {"libraries", {{{"id", 7}, {"name", "Central Library"}}}}}}};
}

Json listPage(const Json& items)
{
    return {{"data", items},
            {"meta", {{"pagination", {{"current_page", 1}, {"last_page", 1}, {"total", items.size()}}}}}};
}

void script(FakeService& fake)
{
    fake.reply(QStringLiteral("GET"), QStringLiteral("auth/me"),
               FakeReply::json(200, Json{{"success", true}, {"data", account()}}));
    Json trend = Json::array();
    for (int i = 0; i < 13; ++i)
        trend.push_back({{"start", QDate(2026, 9, 21).addDays(7 * i).toString(Qt::ISODate).toStdString()},
                         {"issued", 5 + (i * 7) % 13},
                         {"returned", 3 + (i * 5) % 11}});
    const Json stats{{"libraries", 1},           {"rooms", 4},          {"shelves", 20},       {"titles", 3120},
                     {"copies", 5480},           {"active_loans", 412}, {"overdue_loans", 37}, {"pending_returns", 5},
                     {"pending_memberships", 9}, {"members", 1284},     {"librarians", 6}};
    fake.reply(
        QStringLiteral("GET"), QStringLiteral("owner/dashboard"),
        FakeReply::json(
            200,
            dashboardAnswer(
                stats, {{"period", 90}, {"interval", "week"}, {"issued", 163}, {"returned", 131}, {"trend", trend}})));
    fake.reply(
        QStringLiteral("GET"), QStringLiteral("owner/revenue"),
        FakeReply::json(
            200,
            revenueAnswer(25025.5, {{"memberships", 16800}, {"sales", 4250.5}, {"events", 3000}, {"fines", 975}})));
    Json copies = Json::array();
    for (int i = 0; i < 20; ++i)
        copies.push_back({{"id", 100 + i},
                          {"barcode", "B-" + std::to_string(100 + i)},
                          {"status", "available"},
                          {"book", {{"title", "Dune " + std::to_string(i)}, {"authors", {"Frank Herbert"}}}},
                          {"library", {{"id", 7}, {"name", "Central"}}}});
    fake.reply(QStringLiteral("GET"), QStringLiteral("owner/copies"), FakeReply::json(200, listPage(copies)));
    fake.reply(QStringLiteral("GET"), QStringLiteral("owner/loans"), FakeReply::json(200, listPage(Json::array())));
    fake.reply(QStringLiteral("GET"), QStringLiteral("owner/libraries"),
               FakeReply::json(200, listPage(Json::array({{{"id", 7}, {"name", "Central Library"}}}))));
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    useKitTheme(QStringLiteral("en"));

    AppWindowFixture app;
    script(app.fake);
    storeSignedInSession(app.container, QStringLiteral("t-1"));
    app.container.set(currentUserProvider, User::fromJson(account()));
    app.window.resize(1280, 800);
    app.navigator->pushNamed(RouteNames::staffHome);
    idle(1000);
    auto* shell = qobject_cast<StaffShellScreen*>(app.navigator->currentPage());
    if (!shell) {
        std::fprintf(stderr, "the staff area did not open\n");
        return 1;
    }

    WakeCounter counter;
    std::printf("%d s per page on %s, window 1280 x 800\n", seconds, qPrintable(QGuiApplication::platformName()));
    const char* tabs[] = {"Dashboard", "Books", "Loans", "Library", "More"};
    for (int index = 0; index < 5; ++index) {
        app.container.set(staffNavigationIndexProvider, index);
        measure(counter, tabs[index], seconds);
    }
    shell->pages()->pushNamed(RouteNames::staffRevenue);
    measure(counter, "Revenue", seconds);
    shell->pages()->maybePop();
    app.container.set(staffNavigationIndexProvider, 0);
    measure(counter, "Dashboard again", seconds);
    // A page seen before: what it paints has been painted, so nothing new should wake
    // the thread on a second visit.
    const char* again[] = {"Books again", "Loans again", "Library again", "More again"};
    for (int index = 1; index < 5; ++index) {
        app.container.set(staffNavigationIndexProvider, index);
        measure(counter, again[index - 1], seconds);
    }
    app.container.set(staffNavigationIndexProvider, 0);
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        app.window.showMinimized();
        measure(counter, "Dashboard minimised", seconds);
        app.window.showNormal();
    }
    idle(300);
    waitForStaffDashboard(app.container);
    return 0;
}
