#include <QtTest>

#include "toolkit/provider.h"
#include "support/test_helpers.h"

#include <QCoro/QCoroTimer>

namespace {
struct CountingObserver : ProviderObserver {
    QStringList updates;
    void didUpdateProvider(const ProviderBase& provider) override { updates << QString::fromLatin1(provider.name()); }
};

inline const StateProvider<int> countProvider{"countProvider", [](Ref&) { return 0; }};
inline const Provider<QString> labelProvider{"labelProvider",
                                             [](Ref& ref) { return QStringLiteral("n=%1").arg(ref.watch(countProvider)); }};

class CounterNotifier : public StateNotifier<int>
{
public:
    explicit CounterNotifier(Ref& ref) : StateNotifier<int>(0) { ++instances; }
    ~CounterNotifier() override { --instances; }
    void increment() { setState(state() + 1); }
    static inline int instances = 0;
};
inline const NotifierProvider<CounterNotifier> counterNotifierProvider{
    "counterNotifierProvider", [](Ref& ref) { return std::make_unique<CounterNotifier>(ref); }};

// A load whose result the test releases by hand, so stale results can be provoked.
struct Gate {
    QTimer timer;
    int loads = 0;
};
Gate* gate = nullptr;
inline const FutureProvider<int> slowProvider{"slowProvider", [](Ref&) -> QCoro::Task<int> {
                                                  const int load = ++gate->loads;
                                                  QTimer timer;
                                                  timer.setSingleShot(true);
                                                  timer.start(load == 1 ? 60 : 5);
                                                  co_await timer;
                                                  co_return load * 10;
                                              }};

int countTextLoads = 0;
inline const FutureProvider<QString> countTextProvider{"countTextProvider", [](Ref& ref) -> QCoro::Task<QString> {
                                                           ++countTextLoads;
                                                           const int count = ref.watch(countProvider);
                                                           QTimer timer;
                                                           timer.setSingleShot(true);
                                                           timer.start(1);
                                                           co_await timer;
                                                           co_return QString::number(count);
                                                       }};

int itemLoads = 0;
inline const Family<int, FutureProvider<QString>> itemProvider{
    "itemProvider", [](Ref&, const int& id) -> QCoro::Task<QString> {
        ++itemLoads;
        co_return QStringLiteral("item %1").arg(id);
    }};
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
        auto sub = container.watch(labelProvider, nullptr, [&](const QString& label) { seen << label; });
        container.set(countProvider, 1);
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
        auto sub = container.listen(countProvider, context.get(), [&](const int* previous, const int& next) {
            changes.append({previous ? *previous : -1, next});
        }, true);
        container.set(countProvider, 5);
        context.reset();
        container.set(countProvider, 6);
        QCOMPARE(changes, (QList<QPair<int, int>>{{-1, 0}, {0, 5}}));
    }

    void invalidateResetsStateToInitial()
    {
        ProviderContainer container;
        container.set(countProvider, 9);
        container.invalidate(countProvider);
        QCOMPARE(container.read(countProvider), 0);
    }

    void autoDisposedNotifierStartsFreshAfterLastWatcherLeaves()
    {
        ProviderContainer container;
        {
            auto sub = container.watch(counterNotifierProvider, nullptr, [](const int&) {});
            container.notifier(counterNotifierProvider).increment();
            QCOMPARE(container.read(counterNotifierProvider), 1);
        }
        // Still there within the same turn: a screen may re-subscribe at once.
        QVERIFY(container.contains(counterNotifierProvider));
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
        QCOMPARE(seen, (QList<int>{1, 0}));
        QCOMPARE(CounterNotifier::instances, 1);
    }

    void staleFutureResultIsDropped()
    {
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
        QTest::qWait(100);  // the first load (10) settles now and must be ignored
        QCOMPARE(*container.read(slowProvider).value(), 20);
        QCOMPARE(states.last(), QStringLiteral("20"));
        QVERIFY(!states.contains(QStringLiteral("10")));
        gate = nullptr;
    }

    // A refresh keeps what the screen shows; a change of what the load depends on
    // shows that it loads anew. Both keep the previous value meanwhile.
    void refreshAndReloadAreTold()
    {
        ProviderContainer container;
        QList<AsyncValue<QString>> seen;
        countTextLoads = 0;
        auto sub = container.watch(countTextProvider, nullptr, [&](const AsyncValue<QString>& v) { seen << v; });
        QTRY_VERIFY(container.read(countTextProvider).hasValue());
        QCOMPARE(countTextLoads, 1);  // its dependency made on the way is no reason to load twice

        seen.clear();
        container.invalidate(countTextProvider);
        QVERIFY(seen.first().isRefreshing());
        QVERIFY(!seen.first().isReloading());
        QCOMPARE(seen.first().value(), std::optional<QString>(QStringLiteral("0")));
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
        const int loadsBefore = itemLoads;
        container.invalidate(itemProvider);
        QCOMPARE(itemLoads, loadsBefore + 2);
    }

    void overrideReplacesBuilder()
    {
        ProviderContainer container;
        container.overrideWith(labelProvider, [](Ref&) { return QStringLiteral("fake"); });
        QCOMPARE(container.read(labelProvider), QStringLiteral("fake"));
    }
};

QTEST_GUILESS_MAIN(TestProvider)
#include "tst_provider.moc"
