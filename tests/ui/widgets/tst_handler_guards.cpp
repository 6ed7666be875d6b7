/*
 * Makes handlers throw from a widget's action, a signal's slot, a timer and a direct call, and
 * checks that each exception ends up as a report. Before each test init() installs a handler that
 * adds one line per report to a shared list, and the tests compare that list with the exact texts
 * and order they expect.
 */
#include "support/widget_test_helpers.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/buttons.h"
#include "widgets/message_state_view.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

// What the program's own handlers throw is reported where it was thrown and never
// unwinds into Qt: the test application here has no catch of its own, so an escaping
// exception would end the run.
class TestHandlerGuards : public QObject
{
    Q_OBJECT

private:
    QStringList reported;

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }

    void init()
    {
        reported.clear();
        // Entries read "where: error", for instance "save: broken save". The closure holds this
        // object, so cleanup() replaces it after each test.
        setUncaughtErrorHandler(
            [this](const QString& error, const QString& where) { reported << where + QStringLiteral(": ") + error; });
    }

    void cleanup() { setUncaughtErrorHandler({}); }

    // Mouse and keyboard each trigger the action once, hence two equal entries. The second also
    // shows that the button still works after its action has thrown.
    void throwingActionOfAKitControlIsReported()
    {
        MessageStateView view(
            AppIcon::Inbox, QStringLiteral("No loans yet"),
            {.actionLabel = QStringLiteral("Try again"), .onAction = [] { throw std::runtime_error("no service"); }});
        QVERIFY(showActive(view));
        auto* action = view.findChild<AppButton*>(QStringLiteral("actionButton"));

        QTest::mouseClick(action, Qt::LeftButton);
        QTest::keyClick(action, Qt::Key_Return);

        QCOMPARE(reported,
                 (QStringList{QStringLiteral("MessageStateView action: no service"),
                              QStringLiteral("MessageStateView action: no service")}));
    }

    void throwingSlotAndTimerAreReported()
    {
        AppButton button(QStringLiteral("Save"), AppButtonStyle::Primary);
        // The slot takes the leading arguments it wants, as a plain connection would.
        bool checked = true;
        // The flag starts as true and the click delivers false, so a changed flag proves that the
        // signal's argument got through the guard before the throw.
        connect(&button, &QAbstractButton::clicked, &button, guarded("save", [&checked](bool state) {
            checked = state;
            throw std::logic_error("broken save");
        }));
        // A zero timer fires only once the event loop runs, whereas click() calls its slot at
        // once. So "save" is reported first although the timer was started earlier, and
        // QTRY_COMPARE has to spin the loop until the second entry arrives.
        QTimer::singleShot(0, &button, guarded("later", [] { throw std::runtime_error("late failure"); }));

        button.click();
        QTRY_COMPARE(reported.size(), 2);

        QVERIFY(!checked);
        QCOMPARE(reported, (QStringList{QStringLiteral("save: broken save"), QStringLiteral("later: late failure")}));
    }

    // The last argument is returned only when the callable throws: the first call yields its own
    // true despite the fallback false, and only the second leaves a report. That lambda spells out
    // its bool result because a body that merely throws would be deduced as void.
    void handlerThatAnswersQtGivesItsFallback()
    {
        QCOMPARE(runGuarded(
                     "filter", [] { return true; }, false),
                 true);
        QCOMPARE(runGuarded(
                     "filter", []() -> bool { throw std::runtime_error("bad event"); }, false),
                 false);
        QCOMPARE(reported, QStringList{QStringLiteral("filter: bad event")});
    }
};

QTEST_MAIN(TestHandlerGuards)
#include "tst_handler_guards.moc"
