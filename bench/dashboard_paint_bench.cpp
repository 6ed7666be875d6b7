// How long a full repaint of the staff window takes on the dashboard: the real window
// at 1280 × 800 (wide layout), signed in as staff over the fake service, with a
// realistic answer (13, 52 or 365 trend points, 12 rooms, 10 titles) and the revenue
// card, scrolled so that the activity chart and the collection ring are on screen.
// The whole window is rendered into an image, in English and in Urdu, three ways:
// while the cards still count up and grow, settled, and dimmed during a reload; the
// activity chart is also rendered alone. On a real display (not offscreen) a settled
// repaint of the window with its flush to the display is timed as well, and so is every
// frame the window makes while a new answer grows in. Prints the
// median and the 95th percentile of each, in milliseconds. The chart alone is also
// timed while its bars grow (the growth restarted a few times). On a display, a bare
// QWidget of the window's size is repainted and flushed last, for the display's own share.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench/bench_dashboard_paint, or under
// xvfb-run -a -s "-screen 0 1366x768x24". With `--frames DIR` it writes the chart as
// the window shows it at a few moments of its growth, with and without a selection,
// into DIR (PNG files named by language, points, selection and moment), to compare
// two builds' drawings; the collection ring too.
#include "l10n/app_localizations.h"
#include "providers/staff_state.h"
#include "support/app_window_fixture.h"
#include "support/session_fixture.h"
#include "support/staff_dashboard_answers.h"
#include "theme/app_theme.h"
#include "toolkit/async.h"
#include "views/staff/dashboard/dashboard_cards.h"
#include "views/staff/dashboard/dashboard_charts.h"
#include "views/staff/dashboard/staff_dashboard_screen.h"
#include "widgets/page_scaffolds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QVariantAnimation>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <vector>

namespace {

Json account()
{
    return {{"id", 8},
            {"name", "Amina Qureshi"},
            {"email", "amina@example.org"},
            {"staff",
             {{"role", "owner"},
              {"libraries", {{{"id", 7}, {"name", "Central Library"}}, {{"id", 8}, {"name", "East Wing"}}}}}}};
}

// 13 and 52 points are weeks, 365 are days. A later `round` moves every figure.
Json realisticAnswer(int points, int round = 0)
{
    const bool weekly = points < 365;
    Json trend = Json::array();
    for (int i = 0; i < points; ++i)
        trend.push_back(
            {{"start", QDate(2025, 12, 29).addDays((weekly ? 7 : 1) * i).toString(Qt::ISODate).toStdString()},
             {"issued", 5 + (i * 7 + round) % 13},
             {"returned", 3 + (i * 5 + round) % 11}});
    Json rooms = Json::array();
    for (int i = 0; i < 12; ++i)
        rooms.push_back({{"id", 100 + i},
                         {"library_id", 7 + i % 2},
                         {"name", "Room " + std::to_string(i + 1)},
                         {"library", {{"name", i % 2 ? "East Wing" : "Central Library"}}},
                         {"copies", 640 - 50 * i}});
    Json titles = Json::array();
    for (int i = 0; i < 10; ++i)
        titles.push_back({{"title", "A much borrowed title number " + std::to_string(i + 1)}, {"loans", 24 - 2 * i}});
    const Json stats{{"libraries", 2},
                     {"rooms", 12},
                     {"shelves", 86},
                     {"titles", 3120 + round},
                     {"copies", 5480 + 40 * round},
                     {"active_loans", 412 + 9 * round},
                     {"overdue_loans", 37 + round},
                     {"pending_returns", 5},
                     {"pending_memberships", 9},
                     {"members", 1284 + round},
                     {"librarians", 6}};
    return dashboardAnswer(stats,
                           {{"period", weekly ? points * 7 : points},
                            {"interval", weekly ? "week" : "day"},
                            {"issued", 163 + round},
                            {"returned", 131 + round},
                            {"trend", trend},
                            {"popular_titles", titles},
                            {"rooms", rooms}});
}

struct Figures
{
    double median;
    double p95;
};

Figures figuresOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 95 / 100)]};
}

// Renders the widget `frames` times, letting the event loop run between.
Figures measure(QWidget& widget, int frames)
{
    std::vector<double> times;
    QImage image(widget.size() * widget.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(widget.devicePixelRatio());
    for (int i = 0; i < frames; ++i) {
        QElapsedTimer clock;
        clock.start();
        widget.render(&image);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }
    return figuresOf(times);
}

// Repaints the whole window on its display: every widget painted into the backing
// store, then flushed to the window. Returns none when the chart was not repainted.
std::optional<Figures> measureOnDisplay(QWidget& window, QWidget& chart, int frames)
{
    struct PaintCount : QObject
    {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } count;
    chart.installEventFilter(&count);

    std::vector<double> times;
    // The window's own update leaves out children that paint themselves whole; each is
    // asked, as a change of language or theme would.
    const QList<QWidget*> all = window.findChildren<QWidget*>();
    for (int i = 0; i < frames; ++i) {
        window.update();
        for (QWidget* widget : all)
            widget->update();
        QElapsedTimer clock;
        clock.start();
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &request);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }
    chart.removeEventFilter(&count);
    if (count.paints < frames)
        return std::nullopt;
    return figuresOf(times);
}

// Every frame the window paints and flushes to its display for `ms`, as the event loop
// makes them. Returns none when the chart was not among what they painted.
std::optional<Figures> measureFrames(QWidget& window, QWidget& chart, int ms)
{
    struct FrameClock : QObject
    {
        QWidget* window = nullptr;
        QWidget* chart = nullptr;
        bool inside = false;
        int chartPaints = 0;
        std::vector<double> times;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            chartPaints += watched == chart && event->type() == QEvent::Paint;
            if (inside || watched != window || event->type() != QEvent::UpdateRequest)
                return false;
            // The frame is delivered from here, so that its end can be timed.
            inside = true;
            QElapsedTimer clock;
            clock.start();
            QCoreApplication::sendEvent(window, event);
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
            inside = false;
            return true;
        }
    } frames;
    frames.window = &window;
    frames.chart = &chart;
    window.installEventFilter(&frames);
    chart.installEventFilter(&frames);
    QTest::qWait(ms);
    window.removeEventFilter(&frames);
    chart.removeEventFilter(&frames);
    if (frames.chartPaints == 0 || frames.times.empty())
        return std::nullopt;
    return figuresOf(frames.times);
}

// Renders the chart alone while it grows, the growth restarted `rounds` times.
Figures measureGrowing(GroupedBarChart& chart, int rounds)
{
    std::vector<double> times;
    const QList<BarGroup> groups = chart.groups();
    QImage image(chart.size() * chart.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(chart.devicePixelRatio());
    for (int round = 0; round < rounds; ++round) {
        chart.setGroups({});
        chart.setGroups(groups);
        while (chart.growth() < 1) {
            QElapsedTimer clock;
            clock.start();
            chart.render(&image);
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
            QCoreApplication::processEvents();
        }
    }
    return figuresOf(times);
}

// The chart as the window shows it at moments of its growth (ms into it), selected or
// not, and the collection ring likewise, written as PNG files.
void writeFrames(QWidget& window, GroupedBarChart& chart, DonutChart& ring, const QString& folder, const QString& name)
{
    const auto write = [&](QWidget& widget, const QString& what, int ms) {
        const QRect box(widget.mapTo(&window, QPoint()), widget.size());
        window.grab(box).save(
            QStringLiteral("%1/%2-%3-%4ms.png").arg(folder, name, what).arg(ms, 3, 10, QLatin1Char('0')));
    };
    auto* growth = chart.findChild<QVariantAnimation*>();
    const QList<BarGroup> groups = chart.groups();
    for (const std::optional<int> selected : {std::optional<int>(), std::optional<int>(int(groups.size()) - 3)}) {
        chart.setSelected(selected);
        for (const int ms : {0, 60, 200, 400, 640, 650}) {
            chart.setGroups({});
            chart.setGroups(groups);
            growth->pause();
            growth->setCurrentTime(ms);
            if (ms >= growth->duration())
                chart.finish();
            write(chart, selected ? QStringLiteral("selected") : QStringLiteral("plain"), ms);
        }
    }
    chart.setSelected(std::nullopt);
    chart.finish();

    auto* filling = ring.findChild<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly);
    const QList<DonutSlice> slices = ring.slices();
    for (const int ms : {0, 60, 200, 400, 790, 800}) {
        ring.setSlices({});
        ring.setSlices(slices);
        filling->pause();
        filling->setCurrentTime(ms);
        if (ms >= filling->duration())
            ring.finish();
        write(ring, QStringLiteral("ring"), ms);
    }
    ring.finish();
}

void report(const char* language, int points, const char* state, Figures figures)
{
    std::printf("%-3s %3d points  %-18s median %6.2f ms   95%% %6.2f ms\n", language, points, state, figures.median,
                figures.p95);
}

// Scrolls the dashboard so that the activity card's chart and the collection ring
// stand inside the window.
bool scrollToCharts(StaffDashboardScreen& screen)
{
    GroupedBarChart* chart = screen.body()->activity()->chart();
    QScrollArea* area = screen.page()->scrollArea();
    area->ensureWidgetVisible(screen.body()->collection()->ring(), 0, 0);
    area->ensureWidgetVisible(chart, 0, 40);
    QCoreApplication::processEvents();
    const QRect seen(area->viewport()->mapToGlobal(QPoint()), area->viewport()->size());
    const QRect drawn(chart->mapToGlobal(QPoint()), chart->size());
    if (!chart->isVisible() || !seen.contains(drawn)) {
        std::fprintf(stderr, "chart at %d,%d %dx%d, view %d,%d %dx%d\n", drawn.x(), drawn.y(), drawn.width(),
                     drawn.height(), seen.x(), seen.y(), seen.width(), seen.height());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    AppTheme::install();
    const bool onDisplay = QGuiApplication::platformName() != QLatin1String("offscreen");
    const QString framesFolder
        = argc >= 3 && qstrcmp(argv[1], "--frames") == 0 ? QString::fromLocal8Bit(argv[2]) : QString();
    std::printf("platform %s, window 1280 x 800, scrolled to the charts\n",
                qPrintable(QGuiApplication::platformName()));
    for (const int points : {13, 52, 365}) {
        for (const char* language : {"en", "ur"}) {
            AppLocalizations::install(AppLocalizations::load(QString::fromLatin1(language)));
            AppWindowFixture app;
            storeSignedInSession(app.container, QStringLiteral("t-1"));
            app.container.set(currentUserProvider, User::fromJson(account()));
            app.fake.reply(QStringLiteral("GET"), QStringLiteral("auth/me"),
                           FakeReply::json(200, Json{{"success", true}, {"data", account()}}));
            app.fake.reply(QStringLiteral("GET"), QStringLiteral("owner/dashboard"),
                           FakeReply::json(200, realisticAnswer(points)));
            app.fake.reply(
                QStringLiteral("GET"), QStringLiteral("owner/revenue"),
                FakeReply::json(
                    200,
                    revenueAnswer(25025.5,
                                  {{"memberships", 16800}, {"sales", 4250.5}, {"events", 3000}, {"fines", 975}})));
            app.window.resize(1280, 800);
            app.navigator->pushNamed(QStringLiteral("/staff_home"));
            StaffDashboardScreen* screen = nullptr;
            const bool shown = QTest::qWaitFor([&] {
                screen = app.window.findChild<StaffDashboardScreen*>();
                return screen && screen->view() == DashboardView::Body;
            });
            QTest::qWait(200);  // laid out
            if (!shown || !scrollToCharts(*screen)) {
                std::fprintf(stderr, "the dashboard's charts did not show\n");
                return 1;
            }
            GroupedBarChart* chart = screen->body()->activity()->chart();
            if (chart->groups().size() != points) {
                std::fprintf(stderr, "the chart has %lld groups, not %d\n",
                             static_cast<long long>(chart->groups().size()), points);
                return 1;
            }
            if (!framesFolder.isEmpty()) {
                QTest::qWait(1500);
                writeFrames(app.window, *chart, *screen->body()->collection()->ring(), framesFolder,
                            QStringLiteral("%1-%2").arg(QString::fromLatin1(language)).arg(points));
                continue;
            }
            report(language, points, "mid-animation", measure(app.window, 30));
            QTest::qWait(1500);
            report(language, points, "settled", measure(app.window, 200));
            report(language, points, "chart alone", measure(*chart, 200));
            report(language, points, "chart growing", measureGrowing(*chart, 4));
            if (onDisplay) {
                const std::optional<Figures> flushed = measureOnDisplay(app.window, *chart, 200);
                if (!flushed) {
                    std::fprintf(stderr, "the window's repaint left the chart out\n");
                    return 1;
                }
                report(language, points, "repaint + flush", *flushed);
            }

            // A reload held back: the cards stay, dimmed.
            app.fake.reply(QStringLiteral("GET"), QStringLiteral("owner/dashboard"),
                           FakeReply::json(200, realisticAnswer(points)).withDelay(3000));
            spawn(app.container.notifier(apiStaffDashboardNotifierProvider).load(false));
            QTest::qWait(300);
            report(language, points, "dimmed", measure(app.window, 200));
            waitForStaffDashboard(app.container);

            if (onDisplay) {
                // A new answer: the figures count up to their new values, the bars and
                // the ring grow again, frame by frame as the window makes them.
                app.fake.reply(QStringLiteral("GET"), QStringLiteral("owner/dashboard"),
                               FakeReply::json(200, realisticAnswer(points, 1)));
                spawn(app.container.notifier(apiStaffDashboardNotifierProvider).load(false));
                if (!QTest::qWaitFor([&] { return chart->growth() < 1; })) {
                    std::fprintf(stderr, "the new answer did not grow the chart\n");
                    return 1;
                }
                const std::optional<Figures> frames = measureFrames(app.window, *chart, 900);
                if (!frames) {
                    std::fprintf(stderr, "the frames of the new answer left the chart out\n");
                    return 1;
                }
                report(language, points, "new answer, frames", *frames);
                waitForStaffDashboard(app.container);
            }
        }
    }
    if (onDisplay) {
        // What any window of this size pays on this display: a bare widget that fills
        // itself, repainted whole and flushed the same way.
        struct BareWindow : QWidget
        {
            void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0xf3, 0xee, 0xe4)); }
        } bare;
        bare.resize(1280, 800);
        bare.show();
        if (!QTest::qWaitForWindowExposed(&bare)) {
            std::fprintf(stderr, "the bare window was not shown\n");
            return 1;
        }
        QTest::qWait(200);
        const std::optional<Figures> flushed = measureOnDisplay(bare, bare, 200);
        if (!flushed)
            return 1;
        std::printf("bare QWidget 1280 x 800  repaint + flush  median %6.2f ms   95%% %6.2f ms\n", flushed->median,
                    flushed->p95);
    }
    return 0;
}
