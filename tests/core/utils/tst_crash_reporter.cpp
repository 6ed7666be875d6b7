/*
 * Drives the crash reporter in its unconfigured state and checks the one console line it writes,
 * then attaches recorders and checks which calls reach them. A CrashRecorder starts observing when
 * it is built and stops when it is destroyed, so the inner scopes below decide who is listening at
 * each call.
 */
#include "support/crash_recorder.h"
#include "utils/crash_reporter.h"

#include <QtTest>

namespace {

// A message handler is a plain function pointer and can carry no state, so the captured lines live
// in a static that is built on first use.
QStringList& consoleLines()
{
    static QStringList lines;
    return lines;
}

void captureConsole(QtMsgType, const QMessageLogContext&, const QString& message)
{
    consoleLines().append(message);
}

}  // namespace

class TestCrashReporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Calling init twice must still give one line. The other slots do not call init, so they
    // cannot use up the message first.
    void initSaysOnceWhyItStaysOff()
    {
        const QtMessageHandler previous = qInstallMessageHandler(captureConsole);
        CrashReporter::init();
        CrashReporter::init();
        // The old handler comes back before the checks, because a failed check leaves the slot at
        // once and would keep the capture installed.
        qInstallMessageHandler(previous);

        // The size is checked first, since first() on an empty list is not allowed.
        QCOMPARE(consoleLines().size(), 1);
        const QString line = consoleLines().first();
        QVERIFY2(line.startsWith(QStringLiteral("Firebase is not configured for this platform. (")), qPrintable(line));
        QVERIFY(line.endsWith(QLatin1Char(')')));
        QVERIFY(line.contains(QStringLiteral("Android")));
        QVERIFY(!line.contains(QLatin1Char('\n')));
        QVERIFY(!firebaseReady());
    }

    void operationsDoNothingWhileOff()
    {
        QVERIFY(CrashReporter::navigatorObservers().isEmpty());
        // Without an observer these must simply return.
        CrashReporter::recordError(QStringLiteral("boom"), QString(), QStringLiteral("API GET me"), true);
        CrashReporter::log(QStringLiteral("opened scan screen"));
        CrashReporter::setUser(QStringLiteral("7"), std::nullopt);
    }

    void observerSeesCallsUntilRemoved()
    {
        {
            CrashRecorder recorder;
            CrashReporter::recordError(QStringLiteral("HTML response from auth/me"), QStringLiteral("#0 getRequest"),
                                       QStringLiteral("<!DOCTYPE html>"));
            CrashReporter::recordError(QStringLiteral("uncaught"), QString(), std::nullopt, true);
            CrashReporter::setUser(QStringLiteral("42"), QStringLiteral("owner"));
            CrashReporter::setUser(std::nullopt, std::nullopt);

            // An absent reason appears here as an empty string, so the has_value check further
            // down is needed to tell it from a reason that is empty.
            QCOMPARE(recorder.reasons(), QStringList({QStringLiteral("<!DOCTYPE html>"), QString()}));
            QCOMPARE(recorder.errors().at(0).error, QStringLiteral("HTML response from auth/me"));
            QCOMPARE(recorder.errors().at(0).stack, QStringLiteral("#0 getRequest"));
            // The first call leaves out the last argument, which shows that errors are not fatal
            // unless said so.
            QVERIFY(!recorder.errors().at(0).fatal);
            QVERIFY(recorder.errors().at(1).fatal);
            QVERIFY(!recorder.errors().at(1).reason.has_value());
            // Clearing the user with two absent values is reported to the observer too, as a
            // second entry without an id.
            QCOMPARE(recorder.users().size(), 2);
            QCOMPARE(recorder.users().at(0).id, std::optional<QString>(QStringLiteral("42")));
            QCOMPARE(recorder.users().at(0).role, std::optional<QString>(QStringLiteral("owner")));
            QVERIFY(!recorder.users().at(1).id.has_value());
        }
        // The recorder is gone: nothing may call into it any more.
        CrashReporter::recordError(QStringLiteral("after"), QString());
        CrashReporter::setUser(QStringLiteral("1"), std::nullopt);
    }

    // One observer is served at a time: the inner recorder takes over from the outer one and gives
    // the place back when its scope ends.
    void nestedRecorderHandsTheSlotBack()
    {
        CrashRecorder outer;
        {
            CrashRecorder inner;
            CrashReporter::recordError(QStringLiteral("first"), QString());
            QCOMPARE(inner.errors().size(), 1);
        }
        CrashReporter::recordError(QStringLiteral("second"), QString());
        // One error in the outer recorder proves two things: "second" arrived after the handover,
        // and "first" did not reach it while the inner one was listening.
        QCOMPARE(outer.errors().size(), 1);
        QCOMPARE(outer.errors().first().error, QStringLiteral("second"));
    }
};

QTEST_GUILESS_MAIN(TestCrashReporter)
#include "tst_crash_reporter.moc"
