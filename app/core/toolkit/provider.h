#pragma once

// The container of shared state. Providers are global descriptors (their address is
// their identity); the container holds one element per provider that is in use, with
// its value, its listeners and the providers it watched while it was built.
//
//   inline const StateProvider<int> counterProvider{"counterProvider", [](Ref&) { return 0; }};
//   container.set(counterProvider, 3);
//   auto sub = container.watch(counterProvider, widget, [](const int& value) { ... });
//
// Everything runs on the GUI thread.
#include "toolkit/async.h"
#include "toolkit/async_value.h"

#include <QObject>
#include <QPointer>

#include <any>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class ProviderContainer;
class ElementBase;
class Ref;
template <class P>
class StateHandle;

enum class AutoDispose
{
    No,
    Yes
};

// How long a value lives: for the process, or for the signed-in session. Sign-out
// returns every session value to its initial state (invalidateSession).
enum class Lifetime
{
    Process,
    Session
};

class ProviderBase
{
public:
    ProviderBase(const char* name, AutoDispose autoDispose, Lifetime lifetime = Lifetime::Process)
        : m_name(name),
          m_autoDispose(autoDispose == AutoDispose::Yes),
          m_lifetime(lifetime)
    { }
    virtual ~ProviderBase() = default;
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;

    const char* name() const { return m_name; }
    bool autoDispose() const { return m_autoDispose; }
    Lifetime lifetime() const { return m_lifetime; }
    virtual std::unique_ptr<ElementBase> createElement(ProviderContainer& container) const = 0;

private:
    const char* m_name;
    bool m_autoDispose;
    Lifetime m_lifetime;
};

// Told of every change of a provider's value; never sees the value itself.
class ProviderObserver
{
public:
    virtual ~ProviderObserver() = default;
    virtual void didUpdateProvider(const ProviderBase& provider) = 0;
};

// ---------------------------------------------------------------------------
// Elements

class ElementBase
{
public:
    ElementBase(ProviderContainer& container, const ProviderBase& provider);
    virtual ~ElementBase();

    const ProviderBase& provider() const { return m_provider; }
    ProviderContainer& container() const { return m_container; }
    // Elements are numbered as they are made: session values reset in that order.
    quint64 serial() const { return m_serial; }
    bool inUse() const { return m_subscriptions > 0 || !m_dependents.empty(); }
    std::shared_ptr<const bool> aliveToken() const { return m_alive; }

    // Builds the value when it was never built or a dependency changed since.
    void ensureBuilt();
    // A dependency changed: rebuild now when someone listens, else on the next read.
    void dependencyChanged();
    // Back to the initial value (state), a fresh notifier, or a restarted future.
    virtual void invalidate() = 0;

    void addDependency(ElementBase* dependency);
    virtual void removeListener(quint64 id) = 0;
    void onDispose(std::function<void()> callback) { m_disposers.push_back(std::move(callback)); }

protected:
    friend class ProviderContainer;
    virtual void build() = 0;
    void clearDependencies();
    void renewAliveToken();
    void runDisposers();
    void notifyObserversAndDependents();

    ProviderContainer& m_container;
    const ProviderBase& m_provider;
    quint64 m_serial = 0;
    bool m_built = false;
    bool m_dirty = false;
    int m_subscriptions = 0;
    std::vector<ElementBase*> m_dependencies;
    std::vector<ElementBase*> m_dependents;
    std::vector<std::function<void()>> m_disposers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// What a provider's builder gets: the container, and watch/read that record dependencies.
class Ref
{
public:
    Ref(ProviderContainer& container, ElementBase& element) : m_container(container), m_element(element) { }

    ProviderContainer& container() const { return m_container; }
    template <class P>
    auto watch(const P& provider) const;
    template <class P>
    auto read(const P& provider) const;
    template <class P>
    auto& notifier(const P& provider) const;
    template <class P>
    StateHandle<P> handle(const P& provider) const
    {
        return StateHandle<P>(m_container, provider);
    }
    void onDispose(std::function<void()> callback) const { m_element.onDispose(std::move(callback)); }
    // False once the element that was being built is disposed or rebuilt.
    std::shared_ptr<const bool> aliveToken() const { return m_element.aliveToken(); }

private:
    ProviderContainer& m_container;
    ElementBase& m_element;
};

template <class T>
class ValueElement : public ElementBase
{
public:
    using Listener = std::function<void(const T* previous, const T& next)>;
    using ElementBase::ElementBase;

    const T& value()
    {
        ensureBuilt();
        return *m_value;
    }

    // Sets the value; listeners hear of it only when it really changed.
    void setValue(T next)
    {
        if constexpr (std::equality_comparable<T>) {
            if (m_value && *m_value == next)
                return;
        }
        std::optional<T> previous = std::move(m_value);
        m_value = std::move(next);
        m_built = true;
        m_dirty = false;
        const T current = *m_value;
        // Copy the ids: a listener may unsubscribe itself or others.
        std::vector<quint64> ids;
        ids.reserve(m_listeners.size());
        for (const auto& entry : m_listeners)
            ids.push_back(entry.first);
        for (quint64 id : ids) {
            auto it = m_listeners.find(id);
            if (it != m_listeners.end()) {
                Listener listener = it->second;
                listener(previous ? &*previous : nullptr, current);
            }
        }
        notifyObserversAndDependents();
    }

    quint64 addListener(Listener listener)
    {
        const quint64 id = ++m_nextListenerId;
        m_listeners.emplace(id, std::move(listener));
        ++m_subscriptions;
        return id;
    }
    void removeListener(quint64 id) override
    {
        if (m_listeners.erase(id))
            --m_subscriptions;
    }

protected:
    std::optional<T> m_value;
    std::map<quint64, Listener> m_listeners;
    quint64 m_nextListenerId = 0;
};

// ---------------------------------------------------------------------------
// Subscription: ends when destroyed, or when its context object is destroyed.

class Subscription
{
public:
    Subscription() = default;
    Subscription(ProviderContainer* container, const ProviderBase* provider, quint64 id, QObject* context);
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription();

    void cancel();

private:
    QPointer<ProviderContainer> m_container;
    const ProviderBase* m_provider = nullptr;
    quint64 m_id = 0;
    QMetaObject::Connection m_contextConnection;
};

// ---------------------------------------------------------------------------
// The container

class ProviderContainer : public QObject
{
    Q_OBJECT
public:
    explicit ProviderContainer(ProviderObserver* observer = nullptr, QObject* parent = nullptr);
    ~ProviderContainer() override;

    template <class P>
    auto read(const P& provider) -> typename P::Value
    {
        return element(provider).value();
    }

    // Calls back with every new value while the subscription and the context live.
    template <class P, class F>
    Subscription watch(const P& provider, QObject* context, F&& callback)
    {
        using V = typename P::Value;
        return listen(provider, context, [cb = std::forward<F>(callback)](const V*, const V& next) { cb(next); });
    }

    // Calls back with the previous (null the first time) and the new value.
    template <class P>
    Subscription listen(const P& provider, QObject* context,
                        std::function<void(const typename P::Value*, const typename P::Value&)> callback,
                        bool fireImmediately = false)
    {
        auto& el = element(provider);
        el.ensureBuilt();
        if (fireImmediately)
            callback(nullptr, el.value());
        const quint64 id = el.addListener(std::move(callback));
        return Subscription(this, &provider, id, context);
    }

    template <class P>
    auto& notifier(const P& provider)
    {
        return element(provider).notifier();
    }

    template <class P>
    void set(const P& provider, typename P::Value value)
    {
        element(provider).setValue(std::move(value));
    }

    // The result of a future provider: awaits the running load, or gives the current one.
    template <class P>
    auto future(const P& provider)
    {
        return element(provider).future();
    }

    void invalidate(const ProviderBase& provider);
    // Every value of the signed-in session back to its initial state, in the order
    // the values were first used. Each is attempted; the first failure is thrown.
    void invalidateSession();
    template <class F>
    requires requires(const F& f)
    {
        f.forEachMember([](const ProviderBase&) {});
    }
    void invalidate(const F& family)
    {
        family.forEachMember([this](const ProviderBase& member) { invalidate(member); });
    }
    template <class P>
    auto refresh(const P& provider)
    {
        invalidate(provider);
        return read(provider);
    }

    // Replaces a provider's builder in this container (tests).
    template <class P>
    void overrideWith(const P& provider, typename P::Builder builder)
    {
        m_overrides[&provider] = std::move(builder);
    }
    template <class P>
    const typename P::Builder& builderOf(const P& provider) const
    {
        auto it = m_overrides.find(&provider);
        if (it != m_overrides.end())
            return *std::any_cast<typename P::Builder>(&it->second);
        return provider.builder();
    }

    bool contains(const ProviderBase& provider) const { return m_elements.count(&provider) != 0; }
    ProviderObserver* observer() const { return m_observer; }

    // Internal: used by elements and subscriptions.
    ElementBase& elementFor(const ProviderBase& provider);
    void removeListener(const ProviderBase* provider, quint64 id);
    void scheduleDisposeCheck(ElementBase* element);

private:
    template <class P>
    auto& element(const P& provider)
    {
        return static_cast<typename P::Element&>(elementFor(provider));
    }
    void disposeIfUnused(const ProviderBase* provider);

    ProviderObserver* m_observer;
    quint64 m_nextSerial = 0;
    std::unordered_map<const ProviderBase*, std::unique_ptr<ElementBase>> m_elements;
    std::unordered_map<const ProviderBase*, std::any> m_overrides;
};

// What a service needs to end the signed-in session's state (sign-out) without holding
// the container: every session value goes back to its initial state.
class SessionScope
{
public:
    explicit SessionScope(ProviderContainer& container) : m_container(&container) { }
    // Does nothing once the container is gone.
    void reset() const
    {
        if (m_container)
            m_container->invalidateSession();
    }

private:
    QPointer<ProviderContainer> m_container;
};

// Lets a service set one state value without holding the container; does nothing once
// the container is gone.
template <class P>
class StateHandle
{
public:
    StateHandle(ProviderContainer& container, const P& provider) : m_container(&container), m_provider(&provider) { }
    void set(typename P::Value value) const
    {
        if (m_container)
            m_container->set(*m_provider, std::move(value));
    }

private:
    QPointer<ProviderContainer> m_container;
    const P* m_provider;
};

template <class P>
auto Ref::watch(const P& provider) const
{
    auto& dependency = static_cast<typename P::Element&>(m_container.elementFor(provider));
    // Built before it is watched: its first value is no change to rebuild for.
    dependency.ensureBuilt();
    m_element.addDependency(&dependency);
    return dependency.value();
}
template <class P>
auto Ref::read(const P& provider) const
{
    return m_container.read(provider);
}
template <class P>
auto& Ref::notifier(const P& provider) const
{
    return m_container.notifier(provider);
}

// ---------------------------------------------------------------------------
// Provider kinds

// What every kind shares: a name, a builder and its element type.
template <class Derived, class BuilderT>
class BuiltProvider : public ProviderBase
{
public:
    using Builder = BuilderT;
    BuiltProvider(const char* name, Builder builder, AutoDispose autoDispose, Lifetime lifetime)
        : ProviderBase(name, autoDispose, lifetime),
          m_builder(std::move(builder))
    { }
    const Builder& builder() const { return m_builder; }
    std::unique_ptr<ElementBase> createElement(ProviderContainer& c) const override
    {
        return std::make_unique<typename Derived::Element>(c, *this);
    }

private:
    Builder m_builder;
};

// An element whose value its builder gives at once.
template <class P, class T>
class SyncElement : public ValueElement<T>
{
public:
    using ValueElement<T>::ValueElement;

protected:
    void build() override
    {
        const auto& p = static_cast<const P&>(this->m_provider);
        Ref ref(this->m_container, *this);
        this->setValue(this->m_container.builderOf(p)(ref));
    }
};

// A value computed from other providers, or a service (a repository, a client).
template <class T>
class Provider : public BuiltProvider<Provider<T>, std::function<T(Ref&)>>
{
public:
    using Value = T;
    using Builder = std::function<T(Ref&)>;

    class Element : public SyncElement<Provider, T>
    {
    public:
        using SyncElement<Provider, T>::SyncElement;
        void invalidate() override { this->dependencyChanged(); }
    };

    Provider(const char* name, Builder builder, AutoDispose autoDispose = AutoDispose::No,
             Lifetime lifetime = Lifetime::Process)
        : BuiltProvider<Provider, Builder>(name, std::move(builder), autoDispose, lifetime)
    { }
};

// A value that screens set; invalidate returns it to its initial value.
template <class T>
class StateProvider : public BuiltProvider<StateProvider<T>, std::function<T(Ref&)>>
{
public:
    using Value = T;
    using Builder = std::function<T(Ref&)>;

    class Element : public SyncElement<StateProvider, T>
    {
    public:
        using SyncElement<StateProvider, T>::SyncElement;
        void invalidate() override { this->build(); }
    };

    StateProvider(const char* name, Builder initial, AutoDispose autoDispose = AutoDispose::No,
                  Lifetime lifetime = Lifetime::Process)
        : BuiltProvider<StateProvider, Builder>(name, std::move(initial), autoDispose, lifetime)
    { }
};

// The QObject half of every notifier: QPointer guards after co_await need it.
class StateNotifierBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
};

// Holds a state value that its own operations change; watchers see every change.
template <class S>
class StateNotifier : public StateNotifierBase
{
public:
    using State = S;
    explicit StateNotifier(S initial) : m_state(std::move(initial)) { }

    const S& state() const { return m_state; }
    void setState(S next)
    {
        m_state = std::move(next);
        if (m_onChange)
            m_onChange(m_state);
    }
    void setChangeHandler(std::function<void(const S&)> handler) { m_onChange = std::move(handler); }

private:
    S m_state;
    std::function<void(const S&)> m_onChange;
};

template <class N>
class NotifierProvider : public BuiltProvider<NotifierProvider<N>, std::function<std::unique_ptr<N>(Ref&)>>
{
public:
    using Value = typename N::State;
    using Builder = std::function<std::unique_ptr<N>(Ref&)>;

    class Element : public ValueElement<Value>
    {
    public:
        using ValueElement<Value>::ValueElement;

        N& notifier()
        {
            this->ensureBuilt();
            return *m_notifier;
        }
        // A fresh notifier in the initial state; listeners see that state.
        void invalidate() override
        {
            if (!this->m_built)
                return;
            this->runDisposers();
            this->renewAliveToken();
            this->m_dirty = true;
            this->ensureBuilt();
        }

    protected:
        void build() override
        {
            const auto& p = static_cast<const NotifierProvider&>(this->m_provider);
            m_notifier.reset();
            m_ref = std::make_unique<Ref>(this->m_container, *this);
            auto next = this->m_container.builderOf(p)(*m_ref);
            next->setChangeHandler([this](const Value& state) { this->setValue(state); });
            const Value initial = next->state();
            m_notifier = std::move(next);
            this->setValue(initial);
        }

    private:
        std::unique_ptr<Ref> m_ref;
        std::unique_ptr<N> m_notifier;
    };

    NotifierProvider(const char* name, Builder builder, AutoDispose autoDispose = AutoDispose::Yes,
                     Lifetime lifetime = Lifetime::Process)
        : BuiltProvider<NotifierProvider, Builder>(name, std::move(builder), autoDispose, lifetime)
    { }
};

// A value loaded asynchronously: loading, then data or error. A reload keeps the
// previous value (refreshing after an invalidation, reloading after a watched value
// changed) and drops the result of any older load.
template <class T>
class FutureProvider : public BuiltProvider<FutureProvider<T>, std::function<QCoro::Task<T>(Ref&)>>
{
public:
    using Value = AsyncValue<T>;
    using Builder = std::function<QCoro::Task<T>(Ref&)>;

    class Element : public ValueElement<Value>
    {
    public:
        using ValueElement<Value>::ValueElement;

        QCoro::Task<T> future()
        {
            this->ensureBuilt();
            return m_current.task();
        }
        void invalidate() override
        {
            if (!this->m_built)
                return;
            this->m_dirty = true;
            m_refreshing = true;
            this->ensureBuilt();
        }

    protected:
        void build() override
        {
            const auto& p = static_cast<const FutureProvider&>(this->m_provider);
            this->runDisposers();
            this->renewAliveToken();
            const int generation = ++m_generation;
            Ref ref(this->m_container, *this);
            // Invalidated: a refresh; otherwise a watched value changed: a reload.
            const bool refresh = std::exchange(m_refreshing, false);
            Value loading = !this->m_value ? Value::loading()
                : refresh                  ? this->m_value->refreshing()
                                           : this->m_value->reloading();
            this->setValue(std::move(loading));
            m_current = SharedTask<T>(this->m_container.builderOf(p)(ref));
            settle(m_current, this->m_alive, generation);
        }

    private:
        QCoro::Task<void> settle(SharedTask<T> task, std::shared_ptr<bool> alive, int generation)
        {
            Value result = Value::loading();
            try {
                result = Value::data(co_await task);
            } catch (...) {
                result = Value::error(std::current_exception());
            }
            if (*alive && generation == m_generation)
                this->setValue(std::move(result));
        }

        SharedTask<T> m_current;
        int m_generation = 0;
        bool m_refreshing = false;
    };

    FutureProvider(const char* name, Builder builder, AutoDispose autoDispose = AutoDispose::Yes,
                   Lifetime lifetime = Lifetime::Process)
        : BuiltProvider<FutureProvider, Builder>(name, std::move(builder), autoDispose, lifetime)
    { }
};

// A notifier whose state loads asynchronously, as a future provider's does, and that
// has operations of its own that change it (a list that appends further pages).
template <class T>
class AsyncNotifier : public StateNotifier<AsyncValue<T>>
{
public:
    using ValueType = T;
    AsyncNotifier() : StateNotifier<AsyncValue<T>>(AsyncValue<T>::loading()) { }

    // Loads the value. Values watched through ref build it again when they change,
    // as does an invalidation; only the latest build's result becomes the state.
    // Watch before the first co_await.
    virtual QCoro::Task<T> build(Ref& ref) = 0;

    void setFlushHandler(std::function<void()> handler) { m_flush = std::move(handler); }

protected:
    // Runs now a build that is due: a watched value changed while nobody listened.
    void flush()
    {
        if (m_flush)
            m_flush();
    }

private:
    std::function<void()> m_flush;
};

// Holds one AsyncNotifier for as long as it is used. A build keeps the notifier (and
// what it counts); the state meanwhile keeps the previous data, refreshing after an
// invalidation and reloading after a watched value changed. A failed build keeps it too.
template <class N>
class AsyncNotifierProvider : public BuiltProvider<AsyncNotifierProvider<N>, std::function<std::unique_ptr<N>()>>
{
public:
    using T = typename N::ValueType;
    using Value = AsyncValue<T>;
    using Builder = std::function<std::unique_ptr<N>()>;

    class Element : public ValueElement<Value>
    {
    public:
        using ValueElement<Value>::ValueElement;

        N& notifier()
        {
            this->ensureBuilt();
            return *m_notifier;
        }
        // The result of the latest build; awaits it while it runs.
        QCoro::Task<T> future()
        {
            this->ensureBuilt();
            return m_current.task();
        }
        void invalidate() override
        {
            if (!this->m_built)
                return;
            m_refreshing = true;
            this->m_dirty = true;
            this->ensureBuilt();
        }

    protected:
        void build() override
        {
            if (!m_notifier) {
                const auto& p = static_cast<const AsyncNotifierProvider&>(this->m_provider);
                m_notifier = this->m_container.builderOf(p)();
                m_notifier->setChangeHandler([this](const Value& state) { this->setValue(state); });
                m_notifier->setFlushHandler([this] { this->ensureBuilt(); });
            }
            this->runDisposers();
            this->renewAliveToken();
            const int generation = ++m_generation;
            const bool refresh = std::exchange(m_refreshing, false);
            if (this->m_value)
                m_notifier->setState(refresh ? this->m_value->refreshing() : this->m_value->reloading());
            else
                m_notifier->setState(Value::loading());
            m_ref = std::make_unique<Ref>(this->m_container, *this);
            m_current = SharedTask<T>(m_notifier->build(*m_ref));
            settle(m_current, this->m_alive, generation);
        }

    private:
        QCoro::Task<void> settle(SharedTask<T> task, std::shared_ptr<bool> alive, int generation)
        {
            std::optional<T> data;
            std::exception_ptr error;
            try {
                data = co_await task;
            } catch (...) {
                error = std::current_exception();
            }
            if (!*alive || generation != m_generation)
                co_return;
            m_notifier->setState(data ? Value::data(std::move(*data)) : m_notifier->state().failed(error));
        }

        std::unique_ptr<N> m_notifier;
        std::unique_ptr<Ref> m_ref;
        SharedTask<T> m_current;
        int m_generation = 0;
        bool m_refreshing = false;
    };

    AsyncNotifierProvider(const char* name, Builder builder, AutoDispose autoDispose = AutoDispose::Yes,
                          Lifetime lifetime = Lifetime::Process)
        : BuiltProvider<AsyncNotifierProvider, Builder>(name, std::move(builder), autoDispose, lifetime)
    { }
};

// One provider per key: libraryDetailProvider(5). Members are made on first use and
// keep their identity for the process; the container decides when their values go.
template <class K, class P>
class Family
{
public:
    using FamilyBuilder = std::function<std::invoke_result_t<typename P::Builder, Ref&>(Ref&, const K&)>;

    Family(const char* name, FamilyBuilder builder, AutoDispose autoDispose = AutoDispose::Yes,
           Lifetime lifetime = Lifetime::Process)
        : m_name(name),
          m_builder(std::move(builder)),
          m_autoDispose(autoDispose),
          m_lifetime(lifetime)
    { }

    const P& operator()(const K& key) const
    {
        auto it = m_members.find(key);
        if (it == m_members.end()) {
            auto builder = m_builder;
            auto member = std::make_unique<P>(
                m_name, [builder, key](Ref& ref) { return builder(ref, key); }, m_autoDispose, m_lifetime);
            it = m_members.emplace(key, std::move(member)).first;
        }
        return *it->second;
    }

    template <class F>
    void forEachMember(F&& visit) const
    {
        for (const auto& entry : m_members)
            visit(static_cast<const ProviderBase&>(*entry.second));
    }

private:
    const char* m_name;
    FamilyBuilder m_builder;
    AutoDispose m_autoDispose;
    Lifetime m_lifetime;
    mutable std::map<K, std::unique_ptr<P>> m_members;
};

inline const Provider<std::shared_ptr<SessionScope>> sessionScopeProvider{
    "sessionScopeProvider", [](Ref& ref) { return std::make_shared<SessionScope>(ref.container()); }};
