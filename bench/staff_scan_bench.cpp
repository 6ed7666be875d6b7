// How fast a hardware scan shows its page: the real window at 1280 × 800, signed in
// as staff over the fake service with its "owner/scan" answer held back (so the
// network is left out), takes 100 bursts "AB12" + Enter, keys 10 ms apart, as a
// keyboard-wedge scanner sends them (time stamps and US key positions). Each run
// times from the Enter entering the application to the end of the first paint of
// the scan page, then closes the page. Prints the cold first scan, the median and
// the 95th percentile, in milliseconds and in 16.7 ms frames.
// Run under Xvfb: xvfb-run -s "-screen 0 1280x800x24" build/bench/bench/bench_staff_scan
#include "providers/shell_state.h"
#include "route/route_names.h"
#include "support/app_window_fixture.h"
#include "support/hardware_keyboard.h"
#include "support/session_fixture.h"
#include "support/sample_accounts.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"
#include "views/staff/shell/staff_shell_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int runs = 100;
constexpr qint64 keyGap = 10;
constexpr double frameMs = 1000.0 / 60;

// Notes when the window's first repaint showing the scan page has ended: Qt paints
// every changed widget and flushes the window in one update request.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget* window, Navigator* pages) : m_window(window), m_pages(pages)
    {
        window->installEventFilter(this);
    }

    void arm(const QElapsedTimer* clock)
    {
        m_clock = clock;
        m_paintedAt.reset();
    }
    std::optional<qint64> paintedAt() const { return m_paintedAt; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || event->type() != QEvent::UpdateRequest || m_paintedAt || !m_clock
            || m_pages->currentRoute().name != RouteNames::staffScan)
            return false;
        m_window->removeEventFilter(this);
        QApplication::sendEvent(m_window, event);
        m_window->installEventFilter(this);
        m_paintedAt = m_clock->nsecsElapsed();
        return true;
    }

private:
    QWidget* m_window;
    Navigator* m_pages;
    const QElapsedTimer* m_clock = nullptr;
    std::optional<qint64> m_paintedAt;
};

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const auto index = size_t(std::clamp(share * double(values.size() - 1), 0.0, double(values.size() - 1)));
    return values[index];
}

void report(const char* what, double ms)
{
    std::printf("%-18s %8.2f ms  %5.2f frames\n", what, ms, ms / frameMs);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    useKitTheme(QStringLiteral("en"));

    AppWindowFixture app;
    app.fake.reply(QStringLiteral("GET"), QStringLiteral("owner/scan"), FakeReply::neverAnswer());
    app.window.resize(1280, 800);
    storeSignedInSession(app.container, QStringLiteral("t-1"));
    User owner = staffAccount();
    owner.staff->role = QStringLiteral("owner");
    app.container.set(currentUserProvider, owner);
    app.navigator->pushNamed(RouteNames::staffHome);
    QTest::qWait(500);
    auto* shell = qobject_cast<StaffShellScreen*>(app.navigator->currentPage());
    if (!shell || !shell->isWide()) {
        std::fprintf(stderr, "the wide staff area did not open\n");
        return 1;
    }

    HardwareKeyboard keyboard(app.window.windowHandle());
    FirstPaintWatch watch(&app.window, shell->pages());
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        for (const QChar c : QStringLiteral("AB12")) {
            keyboard.type(QString(c), keyGap);
            QTest::qWait(int(keyGap));
        }
        QElapsedTimer clock;
        clock.start();
        watch.arm(&clock);
        keyboard.type(QStringLiteral("\n"), keyGap);
        QElapsedTimer limit;
        limit.start();
        while (!watch.paintedAt() && limit.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (!watch.paintedAt()) {
            std::fprintf(stderr, "run %d: the scan page did not show\n", run + 1);
            return 1;
        }
        times.push_back(double(*watch.paintedAt()) / 1e6);
        shell->pages()->maybePop();
        QTest::qWait(200);
        keyboard.wait(500);
    }

    std::printf("%d scans of \"AB12\" + Enter, keys %lld ms apart, at 1280 x 800\n", runs, keyGap);
    report("cold first", times.front());
    const std::vector<double> warm(times.begin() + 1, times.end());
    report("median", percentile(warm, 0.5));
    report("95th percentile", percentile(warm, 0.95));
    return 0;
}
