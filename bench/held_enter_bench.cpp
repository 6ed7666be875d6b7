// Enter held in the issue page's member search for 5 s, in the real window at
// 1366 × 768 signed in as staff over the fake service: after "Ali" is typed, Enter is
// pressed and the keyboard repeats it every 33 ms (30 a second) until it is let go.
// Each repeat is sent unmarked, as X11 delivers nearly all of them, and once more
// marked as a repeat. Prints the member searches asked of the service in each run.
// The count includes the one search the Enter press itself asks for.
// Run: build/bench/bench/bench_held_enter
#include "list_frames.h"

#include "models/staff/staff_copy.h"
#include "route/route_names.h"
#include "support/hardware_keyboard.h"
#include "support/staff_circulation_fixture.h"
#include "support/staff_dashboard_answers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/navigator.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <cstdio>

namespace {

constexpr qint64 holdMs = 5000;
constexpr qint64 repeatMs = 33;

// The searches for "Ali" asked from typing it until Enter was let go.
qsizetype holdEnter(StaffCirculationFixture& app, bool markedRepeat)
{
    app.pages()->pushNamed(RouteNames::staffIssue, QVariant::fromValue(StaffCopy::fromJson(copyJson())));
    QTest::qWait(800);
    auto* field = app.topPage() ? app.topPage()->findChild<QLineEdit*>(QStringLiteral("staffSearchInput")) : nullptr;
    if (!field)
        return -1;
    HardwareKeyboard keys(app.window.windowHandle());
    field->setFocus();
    const auto searches = [&app] {
        qsizetype count = 0;
        for (const RecordedRequest& request :
             app.fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/borrowers")))
            count += request.queryValue(QStringLiteral("search")) == QStringLiteral("Ali") ? 1 : 0;
        return count;
    };
    const qsizetype before = searches();
    // Typed as a person types, Enter pressed at once after.
    for (const QChar c : QStringLiteral("Ali")) {
        keys.type(QString(c), 150);
        QTest::qWait(150);
    }
    QElapsedTimer clock;
    clock.start();
    keys.send(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, HardwareKeyboard::scanCodeOfKey(Qt::Key_Return),
              QStringLiteral("\r"));
    while (clock.elapsed() < holdMs) {
        QTest::qWait(int(repeatMs));
        keys.wait(repeatMs);
        keys.send(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, HardwareKeyboard::scanCodeOfKey(Qt::Key_Return),
                  QStringLiteral("\r"), markedRepeat);
    }
    keys.send(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, HardwareKeyboard::scanCodeOfKey(Qt::Key_Return),
              QStringLiteral("\r"));
    QTest::qWait(600);
    const qsizetype asked = searches() - before;
    app.pages()->maybePop();
    QTest::qWait(500);
    return asked;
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
    app.window.resize(1366, 768);
    answerStaffDashboard(app.fake);
    Json members = Json::array();
    for (qint64 id = 1; id <= 20; ++id)
        members.push_back(Json{{"member", {{"id", id}, {"name", "Ali Raza " + std::to_string(id)}}},
                               {"membership_number", "MC-" + std::to_string(1000 + id)},
                               {"borrowing_limit", 3},
                               {"active_loans_count", 0},
                               {"can_borrow", true}});
    app.fake.reply(QStringLiteral("GET"), QStringLiteral("owner/borrowers"),
                   FakeReply::json(200, Json{{"data", members}}).withDelay(40));

    for (const bool marked : {false, true}) {
        const qsizetype asked = holdEnter(app, marked);
        if (asked < 0) {
            std::fprintf(stderr, "the issue page did not open\n");
            return 1;
        }
        std::printf("Enter held %lld ms, repeats every %lld ms %-10s: %lld searches\n", holdMs, repeatMs,
                    marked ? "(marked)" : "(unmarked)", qlonglong(asked));
    }
    return 0;
}
