/*
 * Checks how a ProviderContainer builds, updates, notifies and disposes of provider values, and
 * what it does with asynchronous results that come late or fail. The providers are shared
 * constants that describe how to build a value, while the values live in the container; each test
 * makes its own, so it starts from the initial state. The load counters, gate and buildDelays lie
 * outside the container and last for the whole process. Changes reach watchers during the call
 * that causes them, but loads finish through the event loop, so the tests wait for those with
 * runTask or the QTRY macros.
 */
#include <QtTest>

#include "toolkit/provider.h"
#include "support/test_helpers.h"

#include <QCoro/QCoroTimer>

namespace {
// Collects the names of updated providers in the order reported, with repeats.
struct CountingObserver : ProviderObserver
{
    QStringList updates;
    void didUpdateProvider(const ProviderBase& provider) override { updates << QString::fromLatin1(provider.name()); }
};

inline const StateProvider<int> countProvider{"countProvider", [](Ref&) { return 0; }};
// Reading the count through ref.watch makes it a dependency, so setting the count to 2 rebuilds
// the label as "n=2".
inline const Provider<QString> labelProvider{
    "labelProvider", [](Ref& ref) { return QStringLiteral("n=%1").arg(ref.watch(countProvider)); }};

class CounterNotifier : public StateNotifier<int>
{
public:
    explicit CounterNotifier(Ref& ref) : StateNotifier<int>(0) { ++instances; }
    ~CounterNotifier() override { --instances; }
    void increment() { setState(state() + 1); }
    // Notifiers alive now, not notifiers ever made. This lets a test see that a disposed or
    // replaced one was really destroyed.
    static inline int instances = 0;
};
inline const NotifierProvider<CounterNotifier> counterNotifierProvider{
    "counterNotifierProvider", [](Ref& ref) { return std::make_unique<CounterNotifier>(ref); }};

// A load whose result the test releases by hand, so stale results can be provoked.
struct Gate
{
    QTimer timer;
    int loads = 0;
};
// Must point to a live Gate whenever slowProvider starts a load, because the builder uses it
// without a check.
Gate* gate = nullptr;
inline const FutureProvider<int> slowProvider{"slowProvider", [](Ref&) -> QCoro::Task<int> {
                                                  // The number is taken before the wait and kept in
                                                  // the coroutine, so a load that finishes late still
                                                  // returns its own result and no longer needs the
                                                  // gate.
                                                  const int load = ++gate->loads;
                                                  QTimer timer;
                                                  timer.setSingleShot(true);
                                                  // The first load takes 60 ms and gives 10, the
                                                  // second takes 5 ms and gives 20, so the older
                                                  // result comes in last.
                                                  timer.start(load == 1 ? 60 : 5);
                                                  co_await timer;
                                                  co_return load * 10;
                                              }};

inline const FutureProvider<QString> countTextProvider{
    "countTextProvider", [](Ref& ref) -> QCoro::Task<QString> { co_return QString::number(ref.watch(countProvider)); }};

// Never reset, so tests compare it with a count taken beforehand.
int itemLoads = 0;
inline const Family<int, FutureProvider<QString>> itemProvider{"itemProvider",
                                                               [](Ref&, const int& id) -> QCoro::Task<QString> {
                                                                   ++itemLoads;
                                                                   co_return QStringLiteral("item %1").arg(id);
                                                               }};
int sizedLoads = 0;
inline const StateProvider<int> sizeProvider{"sizeProvider", [](Ref&) { return 3; }};
inline const FutureProvider<int> sizedProvider{"sizedProvider", [](Ref& ref) -> QCoro::Task<int> {
                                                   ++sizedLoads;
                                                   // Watched before the wait, so sizeProvider is built
                                                   // for the first time while this load is already
                                                   // under way.
                                                   const int size = ref.watch(sizeProvider);
                                                   QTimer timer;
                                                   timer.setSingleShot(true);
                                                   timer.start(5);
                                                   co_await timer;
                                                   co_return size;
                                               }};

// A value built from factorProvider after a delay; a negative factor fails. The
// notifier counts its builds, which shows that a rebuild keeps it.
inline const StateProvider<int> factorProvider{"factorProvider", [](Ref&) { return 1; }};
QList<int> buildDelays;  // milliseconds for the builds in turn; 0 once used up

// Takes its arguments by value, so the coroutine holds its own copies across the wait. A factor of
// 2 gives 20, and -1 throws once the delay is over.
QCoro::Task<int> scaled(int factor, int delay)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
    if (factor < 0)
        throw std::runtime_error("negative factor");
    co_return factor * 10;
}

class ScaledNotifier : public AsyncNotifier<int>
{
public:
    QCoro::Task<int> build(Ref& ref) override
    {
        ++builds;
        // Not a coroutine itself: the factor is watched and the delay taken during the call, and
        // only scaled waits. Delays are therefore handed out in the order in which the builds
        // start. takeFirst needs a list that is not empty, hence the check.
        return scaled(ref.watch(factorProvider), buildDelays.isEmpty() ? 0 : buildDelays.takeFirst());
    }
    // Adds to a loaded value; a build that is due comes first.
    void add(int amount)
    {
        // Without this the amount would be added to a value that is already out of date. If the
        // flush starts a load, the state is loading and the amount is dropped by the check below.
        flush();
        if (!state().isLoading() && state().value())
            setState(AsyncValue<int>::data(*state().value() + amount));
    }
    int builds = 0;
};
inline const AsyncNotifierProvider<ScaledNotifier> scaledProvider{"scaledProvider",
                                                                  [] { return std::make_unique<ScaledNotifier>(); }};
// Stays in the container without a watcher, which the test that holds no subscription depends on.
inline const AsyncNotifierProvider<ScaledNotifier> keptScaledProvider{
    "keptScaledProvider", [] { return std::make_unique<ScaledNotifier>(); }, AutoDispose::No};

// Gives the state as one word, followed by the value if there is one, as in "reloading 10" or
// "error 30". Reloading is asked before loading because a reload counts as loading too, and the
// general word would hide it.
QString describe(const AsyncValue<int>& v)
{
    QString text = v.isReloading() ? QStringLiteral("reloading")
        : v.isRefreshing()         ? QStringLiteral("refreshing")
        : v.isLoading()            ? QStringLiteral("loading")
        : v.hasError()             ? QStringLiteral("error")
                                   : QStringLiteral("data");
    if (v.value())
        text += QLatin1Char(' ') + QString::number(*v.value());
    return text;
}
}  // namespace

class TestProvider : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stateNotifiesOnlyOnRealChangeAndDerivedFollows()
    {
        CountingObserver observer;
        ProviderContainer container(&observer);
        QStringList seen;
        // The watcher is not called for the value present at the start, or "n=0" would head the
        // list. The subscription lasts as long as sub does.
        auto sub = container.watch(labelProvider, nullptr, [&](const QString& label) { seen << label; });
        container.set(countProvider, 1);
        // Sets an equal value, so neither the count nor the label reports a change: three calls
        // leave two entries.
        container.set(countProvider, 1);
        container.set(countProvider, 2);
        QCOMPARE(seen, (QStringList{QStringLiteral("n=1"), QStringLiteral("n=2")}));
        QCOMPARE(container.read(labelProvider), QStringLiteral("n=2"));
        QVERIFY(observer.updates.contains(QStringLiteral("countProvider")));
    }

    void listenGivesPreviousValueAndStopsWithContext()
    {
        ProviderContainer container;
        QList<QPair<int, int>> changes;
        auto context = std::make_unique<QObject>();
        auto sub = container.listen(
            countProvider, context.get(),
            [&](const int* previous, const int& next) {
                // There is no previous value on the first call, so -1 stands for the null pointer.
                changes.append({previous ? *previous : -1, next});
            },
            true);
        container.set(countProvider, 5);
        // Destroying the context ends the listening although sub is still held, so the 6 is not
        // recorded.
        context.reset();
        container.set(countProvider, 6);
        QCOMPARE(changes, (QList<QPair<int, int>>{{-1, 0}, {0, 5}}));
    }

    void invalidateResetsStateToInitial()
    {
        ProviderContainer container;
        container.set(countProvider, 9);
        // Drops the 9 that was set; the next read gives the builder's 0 again.
        container.invalidate(countProvider);
        QCOMPARE(container.read(countProvider), 0);
    }

    void autoDisposedNotifierStartsFreshAfterLastWatcherLeaves()
    {
        ProviderContainer container;
        {
            // The inner block ends this subscription, the only one, and that makes the notifier
            // due for disposal.
            auto sub = container.watch(counterNotifierProvider, nullptr, [](const int&) {});
            container.notifier(counterNotifierProvider).increment();
            QCOMPARE(container.read(counterNotifierProvider), 1);
        }
        // Still there within the same turn: a screen may re-subscribe at once.
        QVERIFY(container.contains(counterNotifierProvider));
        // Disposal comes in a later turn of the event loop, so the test has to let it run.
        QTRY_VERIFY(!container.contains(counterNotifierProvider));
        QCOMPARE(CounterNotifier::instances, 0);
        auto sub = container.watch(counterNotifierProvider, nullptr, [](const int&) {});
        QCOMPARE(container.read(counterNotifierProvider), 0);
    }

    void invalidatedNotifierIsRecreatedAndWatchersSeeInitialState()
    {
        ProviderContainer container;
        QList<int> seen;
        auto sub = container.watch(counterNotifierProvider, nullptr, [&](const int& v) { seen << v; });
        container.notifier(counterNotifierProvider).increment();
        container.invalidate(counterNotifierProvider);
        // The 1 comes from increment and the 0 from the new notifier. Nothing is waited for, so
        // watchers must be told within invalidate itself.
        QCOMPARE(seen, (QList<int>{1, 0}));
        QCOMPARE(CounterNotifier::instances, 1);
    }

    void staleFutureResultIsDropped()
    {
        // Declared before the container and so destroyed after it.
        Gate g;
        gate = &g;
        ProviderContainer container;
        QList<QString> states;
        auto sub = container.watch(slowProvider, nullptr, [&](const AsyncValue<int>& v) {
            states << (v.isLoading() ? QStringLiteral("loading") : QString::number(*v.value()));
        });
        QVERIFY(container.read(slowProvider).isLoading());
        container.invalidate(slowProvider);  // second load finishes first
        QTRY_COMPARE(container.read(slowProvider).value(), std::optional<int>(20));
        // The wait has to outlast the first load's 60 ms, or the late result would not have been
        // put to the test.
        QTest::qWait(100);  // the first load (10) settles now and must be ignored
        QCOMPARE(*container.read(slowProvider).value(), 20);
        QCOMPARE(states.last(), QStringLiteral("20"));
        QVERIFY(!states.contains(QStringLiteral("10")));
        // The local Gate is about to end, and the global pointer must not outlive it.
        gate = nullptr;
    }

    // A future's refresh keeps what the screen shows; a change of what its load depends
    // on shows that it loads anew. Both keep the previous value meanwhile.
    void futureTellsRefreshFromReload()
    {
        ProviderContainer container;
        QList<AsyncValue<QString>> seen;
        auto sub = container.watch(countTextProvider, nullptr, [&](const AsyncValue<QString>& v) { seen << v; });
        QTRY_VERIFY(container.read(countTextProvider).hasValue());

        seen.clear();
        container.invalidate(countTextProvider);
        // With the list cleared beforehand, its first entry is the state in which the refresh
        // began, even if the load has finished since.
        QVERIFY(seen.first().isRefreshing());
        QVERIFY(!seen.first().isReloading());
        QCOMPARE(seen.first().value(), std::optional<QString>(QStringLiteral("0")));
        // The refresh must settle before the list is cleared again, or its result could become the
        // first entry of the next step.
        QTRY_VERIFY(!container.read(countTextProvider).isLoading());

        seen.clear();
        container.set(countProvider, 4);
        QVERIFY(seen.first().isReloading());
        QVERIFY(!seen.first().isRefreshing());
        QCOMPARE(seen.first().value(), std::optional<QString>(QStringLiteral("0")));
        QTRY_COMPARE(container.read(countTextProvider).value(), std::optional<QString>(QStringLiteral("4")));
        QVERIFY(!container.read(countTextProvider).isReloading());
    }

    void familyMembersAreSeparateAndInvalidatedTogether()
    {
        ProviderContainer container;
        auto a = container.watch(itemProvider(1), nullptr, [](const auto&) {});
        auto b = container.watch(itemProvider(2), nullptr, [](const auto&) {});
        QCOMPARE(runTask(container.future(itemProvider(2))), QStringLiteral("item 2"));
        QTRY_VERIFY(container.read(itemProvider(1)).hasValue());
        QCOMPARE(container.read(itemProvider(1)).value(), std::optional<QString>(QStringLiteral("item 1")));
        // Other tests may have loaded items too, so only the difference counts.
        const int loadsBefore = itemLoads;
        // Given the family and not one member, this reaches both items. They are watched, so both
        // load again at once.
        container.invalidate(itemProvider);
        QCOMPARE(itemLoads, loadsBefore + 2);
    }

    // A value built for the first time while a dependent watches it is no change to
    // rebuild that dependent for.
    void futureWatchingAValueBuiltMeanwhileLoadsOnce()
    {
        ProviderContainer container;
        auto sub = container.watch(sizedProvider, nullptr, [](const AsyncValue<int>&) {});
        QCOMPARE(runTask(container.future(sizedProvider)), 3);
        // Would be 2 if the first build of sizeProvider counted as a change. The plain number
        // works because no other test loads sizedProvider.
        QCOMPARE(sizedLoads, 1);
    }

    // A watched value's change reloads, an invalidation refreshes; the notifier stays.
    void asyncNotifierTellsWhyItLoadsAndKeepsItsNotifier()
    {
        ProviderContainer container;
        QStringList states;
        auto sub = container.watch(scaledProvider, nullptr, [&](const AsyncValue<int>& v) { states << describe(v); });
        QCOMPARE(describe(container.read(scaledProvider)), QStringLiteral("loading"));
        QTRY_COMPARE(describe(container.read(scaledProvider)), QStringLiteral("data 10"));

        container.set(factorProvider, 2);
        // The old 10 stays readable while the build for factor 2 is running.
        QCOMPARE(describe(container.read(scaledProvider)), QStringLiteral("reloading 10"));
        QTRY_COMPARE(describe(container.read(scaledProvider)), QStringLiteral("data 20"));

        container.invalidate(scaledProvider);
        QCOMPARE(describe(container.read(scaledProvider)), QStringLiteral("refreshing 20"));
        QTRY_COMPARE(describe(container.read(scaledProvider)), QStringLiteral("data 20"));

        // One build each for the start, the changed factor and the invalidation. A notifier made
        // anew would have begun counting at zero.
        QCOMPARE(container.notifier(scaledProvider).builds, 3);
        // The first "loading" is missing because the watcher hears of changes only, not of the
        // state at the start.
        QCOMPARE(states, (QStringList{"data 10", "reloading 10", "data 20", "refreshing 20", "data 20"}));
        container.set(factorProvider, 1);
    }

    void asyncNotifierDropsOlderBuildsAndKeepsDataOnFailure()
    {
        ProviderContainer container;
        auto sub = container.watch(scaledProvider, nullptr, [](const AsyncValue<int>&) {});
        QTRY_COMPARE(describe(container.read(scaledProvider)), QStringLiteral("data 10"));

        // The provider is watched, so each set starts a build at once: factor 2 takes the 80 ms
        // and factor 3 the 5 ms. The 30 arrives first, and the 20 that follows must be dropped.
        buildDelays = {80, 5};
        container.set(factorProvider, 2);  // slow
        container.set(factorProvider, 3);  // fast, and the one that counts
        QTRY_COMPARE(describe(container.read(scaledProvider)), QStringLiteral("data 30"));
        // Longer than the 80 ms of the slow build, so its result has come in by the time of the
        // check.
        QTest::qWait(120);
        QCOMPARE(describe(container.read(scaledProvider)), QStringLiteral("data 30"));

        container.set(factorProvider, -1);
        // A failed build keeps the last good value beside the error.
        QTRY_COMPARE(describe(container.read(scaledProvider)), QStringLiteral("error 30"));
        QCOMPARE(container.read(scaledProvider).errorText(), QStringLiteral("negative factor"));
        container.set(factorProvider, 1);
    }

    void asyncNotifierGivesItsBuildsResultAndFlushesADueBuild()
    {
        ProviderContainer container;
        QCOMPARE(runTask(container.future(keptScaledProvider)), 10);
        // The reference stays usable through the test because this provider is not disposed of
        // when nobody watches.
        ScaledNotifier& notifier = container.notifier(keptScaledProvider);
        notifier.add(5);
        // 10 from the build plus 5; adding does not start a build.
        QCOMPARE(describe(container.read(keptScaledProvider)), QStringLiteral("data 15"));

        // Nobody listens: the change only marks the build as due, and the notifier's
        // own operation runs it first.
        container.set(factorProvider, 4);
        QCOMPARE(notifier.builds, 1);
        notifier.add(5);
        QCOMPARE(notifier.builds, 2);
        // Still 15 and not 20: the flush started the build for factor 4, and add leaves a loading
        // state alone.
        QCOMPARE(describe(notifier.state()), QStringLiteral("reloading 15"));
        // The finished build replaces the 15 with 4 * 10, so the earlier addition does not carry
        // over.
        QCOMPARE(runTask(container.future(keptScaledProvider)), 40);
        container.set(factorProvider, 1);
    }

    void overrideReplacesBuilder()
    {
        ProviderContainer container;
        // Set before the first read; the provider's own builder would have given "n=0".
        container.overrideWith(labelProvider, [](Ref&) { return QStringLiteral("fake"); });
        QCOMPARE(container.read(labelProvider), QStringLiteral("fake"));
    }
};

QTEST_GUILESS_MAIN(TestProvider)
#include "tst_provider.moc"
