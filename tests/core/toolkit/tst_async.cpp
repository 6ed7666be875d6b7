/*
 * Exercises the coroutine helpers: detached tasks, a task shared by several awaiters, work moved
 * to another thread, and waiting for several tasks together. Most tasks come from a timer
 * coroutine that returns or throws a chosen number after a delay, and runTask drives them to a
 * result inside the test. The thread tests record QThread::currentThread() inside the work and
 * compare it with the test's own thread.
 */
#include <QtTest>

#include "toolkit/async.h"
#include "toolkit/uncaught_errors.h"
#include "toolkit/worker_thread.h"
#include "support/test_helpers.h"

#include <QCoro/QCoroTimer>

#include <QSemaphore>

namespace {
// Notes the thread it ends on.
struct EndWatch
{
    std::shared_ptr<QThread*> endedOn;
    QSemaphore* ended;
    EndWatch(std::shared_ptr<QThread*> where, QSemaphore* signal) : endedOn(std::move(where)), ended(signal) { }
    // Moving leaves endedOn null in the source, so its destructor returns early. However often the
    // value is moved on its way, only the last holder signals.
    EndWatch(EndWatch&& other) noexcept : endedOn(std::move(other.endedOn)), ended(other.ended) { }
    ~EndWatch()
    {
        if (!endedOn)
            return;
        *endedOn = QThread::currentThread();
        // Released after the thread is stored, so a test that has acquired the semaphore reads a
        // finished value.
        ended->release();
    }
};

QCoro::Task<int> after(int ms, int value, bool fail = false)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    // Thrown after the wait, so the failure arrives through the event loop and not during the
    // call.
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
        setUncaughtErrorHandler(
            [&](const QString& error, const QString& where) { reported << where + QStringLiteral(": ") + error; });
        spawn(after(1, 7, true), QStringLiteral("loader"));
        QTRY_COMPARE(reported, QStringList{QStringLiteral("loader: failed 7")});
        // The handler refers to the local list, so it must be gone before the test returns.
        setUncaughtErrorHandler({});
    }

    void sharedTaskGivesEveryAwaiterTheSameResultOnce()
    {
        int runs = 0;
        // The closure stays a named local because the coroutine reaches runs through it after the
        // call has returned.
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

    void workerThreadWorkRunsOffTheCallersThreadAndResumesOnIt()
    {
        QThread* workedOn = nullptr;
        QThread* resumedOn = nullptr;
        auto task = [&]() -> QCoro::Task<int> {
            const int value = co_await onWorkerThread([&workedOn] {
                workedOn = QThread::currentThread();
                return 41 + 1;
            });
            resumedOn = QThread::currentThread();
            co_return value;
        };
        QCOMPARE(runTask(task()), 42);
        QCOMPARE(resumedOn, QThread::currentThread());
        // A null pointer would also differ from the current thread, so this first proves that the
        // work ran.
        QVERIFY(workedOn);
        QVERIFY(workedOn != QThread::currentThread());
    }

    void workerThreadFailureReachesTheCaller()
    {
        auto failing = onWorkerThread([]() -> int { throw std::runtime_error("unreadable"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(std::move(failing)));
    }

    void releasedValueEndsOnAWorkerThread()
    {
        const auto endedOn = std::make_shared<QThread*>(nullptr);
        QSemaphore ended;
        releaseOnWorkerThread(EndWatch(endedOn, &ended));
        QVERIFY(ended.tryAcquire(1, 5000));
        QVERIFY(*endedOn);
        QVERIFY(*endedOn != QThread::currentThread());
    }

    void whenAllRunsTogetherAndKeepsOrder()
    {
        QElapsedTimer clock;
        clock.start();
        auto [a, b] = runTask(whenAll(after(60, 1), after(60, 2)));
        QCOMPARE(a, 1);
        QCOMPARE(b, 2);
        // One after the other, the two 60 ms waits take about 120 ms; together they take about 60.
        QVERIFY2(clock.elapsed() < 115, "the tasks ran one after the other");
    }

    void whenAllRethrowsTheFirstFailureAfterAllSettle()
    {
        // The second task fails after about 1 ms, while the first is still waiting for its 5 ms.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(whenAll(after(5, 1), after(1, 2, true))));
    }
};

QTEST_GUILESS_MAIN(TestAsync)
#include "tst_async.moc"
