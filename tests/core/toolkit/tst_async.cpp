#include <QtTest>

#include "toolkit/async.h"
#include "toolkit/uncaught_errors.h"
#include "support/test_helpers.h"

#include <QCoro/QCoroTimer>

namespace {
QCoro::Task<int> after(int ms, int value, bool fail = false)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    if (fail)
        throw std::runtime_error("failed " + std::to_string(value));
    co_return value;
}
}  // namespace

class TestAsync : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void spawnReportsWhatADetachedTaskThrows()
    {
        QStringList reported;
        setUncaughtErrorHandler([&](const QString& error, const QString& where) { reported << where + QStringLiteral(": ") + error; });
        spawn(after(1, 7, true), QStringLiteral("loader"));
        QTRY_COMPARE(reported, QStringList{QStringLiteral("loader: failed 7")});
        setUncaughtErrorHandler({});
    }

    void sharedTaskGivesEveryAwaiterTheSameResultOnce()
    {
        int runs = 0;
        auto source = [&]() -> QCoro::Task<int> {
            ++runs;
            co_return co_await after(5, 42);
        };
        SharedTask<int> shared(source());
        auto first = shared.task();
        auto second = shared.task();
        QCOMPARE(runTask(std::move(first)), 42);
        QCOMPARE(runTask(std::move(second)), 42);
        QCOMPARE(runs, 1);
        QVERIFY(shared.isSettled());
    }

    void sharedTaskRethrowsToEveryAwaiter()
    {
        SharedTask<int> shared(after(1, 3, true));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(shared.task()));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(shared.task()));
    }

    void whenAllRunsTogetherAndKeepsOrder()
    {
        QElapsedTimer clock;
        clock.start();
        auto [a, b] = runTask(whenAll(after(60, 1), after(60, 2)));
        QCOMPARE(a, 1);
        QCOMPARE(b, 2);
        QVERIFY2(clock.elapsed() < 115, "the tasks ran one after the other");
    }

    void whenAllRethrowsTheFirstFailureAfterAllSettle()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(whenAll(after(5, 1), after(1, 2, true))));
    }
};

QTEST_GUILESS_MAIN(TestAsync)
#include "tst_async.moc"
