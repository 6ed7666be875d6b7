/*
 * Keeps a graph of lazily built values, one element for a provider in a container, and decides
 * when they are rebuilt or dropped. A change marks the dependents dirty; those in use rebuild at
 * once, the rest wait for the next ensureBuilt. When an auto-dispose element loses a listener or
 * dependent and is then unused, a check on a later event loop turn disposes it unless it is in use
 * again.
 */
#include "toolkit/provider.h"

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {
void eraseOne(std::vector<ElementBase*>& list, ElementBase* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}
}  // namespace

ElementBase::ElementBase(ProviderContainer& container, const ProviderBase& provider)
    : m_container(container),
      m_provider(provider)
{ }

ElementBase::~ElementBase()
{
    *m_alive = false;
}

void ElementBase::ensureBuilt()
{
    if (m_built && !m_dirty)
        return;
    // Cleared before the build, not after, so that a change arriving while it runs is not wiped
    // out.
    m_dirty = false;
    clearDependencies();
    build();
    m_built = true;
}

void ElementBase::dependencyChanged()
{
    m_dirty = true;
    if (inUse())
        ensureBuilt();
}

void ElementBase::addDependency(ElementBase* dependency)
{
    // One edge per pair, however often it is read: eraseOne takes out a single entry, so a second
    // one would be left dangling.
    if (std::find(m_dependencies.begin(), m_dependencies.end(), dependency) != m_dependencies.end())
        return;
    m_dependencies.push_back(dependency);
    dependency->m_dependents.push_back(this);
}

void ElementBase::clearDependencies()
{
    for (ElementBase* dependency : m_dependencies) {
        eraseOne(dependency->m_dependents, this);
        // The check runs on a later turn, so a dependency that the coming build picks up again
        // survives.
        m_container.scheduleDisposeCheck(dependency);
    }
    m_dependencies.clear();
}

void ElementBase::renewAliveToken()
{
    *m_alive = false;
    m_alive = std::make_shared<bool>(true);
}

void ElementBase::runDisposers()
{
    // Taken out first, so a disposer that registers another one does not change the list being
    // walked.
    auto disposers = std::move(m_disposers);
    m_disposers.clear();
    for (auto& dispose : disposers)
        dispose();
}

void ElementBase::notifyObserversAndDependents()
{
    if (auto* observer = m_container.observer())
        observer->didUpdateProvider(m_provider);
    // A copy, because a dependent that rebuilds removes its edge and may add it again at the end.
    // With [A, B], A's rebuild leaves [B, A], and walking the live list would visit A twice and
    // miss B.
    const auto dependents = m_dependents;
    for (ElementBase* dependent : dependents)
        dependent->dependencyChanged();
}

Subscription::Subscription(ProviderContainer* container, const ProviderBase* provider, quint64 id, QObject* context)
    : m_container(container),
      m_provider(provider),
      m_id(id)
{
    if (context) {
        // The subscription object may outlive its context (a member of another object),
        // so the connection only ends the listening; the object stays inert.
        m_contextConnection
            = QObject::connect(context, &QObject::destroyed, container, [container = m_container, provider, id] {
                  if (container)
                      container->removeListener(provider, id);
              });
    }
}

Subscription::Subscription(Subscription&& other) noexcept
    : m_container(std::move(other.m_container)),
      m_provider(other.m_provider),
      m_id(other.m_id),
      m_contextConnection(std::move(other.m_contextConnection))
{
    // Id 0 means nothing to cancel, so the moved-from object's destructor leaves the listener
    // alone.
    other.m_id = 0;
}

Subscription& Subscription::operator=(Subscription&& other) noexcept
{
    if (this != &other) {
        // Ends the listening held so far; once its id is overwritten, nothing here could remove
        // that listener.
        cancel();
        m_container = std::move(other.m_container);
        m_provider = other.m_provider;
        m_id = other.m_id;
        m_contextConnection = std::move(other.m_contextConnection);
        other.m_id = 0;
    }
    return *this;
}

Subscription::~Subscription()
{
    cancel();
}

void Subscription::cancel()
{
    QObject::disconnect(m_contextConnection);
    if (m_id != 0 && m_container)
        m_container->removeListener(m_provider, m_id);
    m_id = 0;
}

ProviderContainer::ProviderContainer(ProviderObserver* observer, QObject* parent)
    : QObject(parent),
      m_observer(observer)
{ }

ProviderContainer::~ProviderContainer()
{
    // Dependents first is not needed: elements only point at each other, and every
    // pointer dies with the map. Mark all dead before any destructor runs.
    for (auto& entry : m_elements)
        *entry.second->m_alive = false;
    m_elements.clear();
}

ElementBase& ProviderContainer::elementFor(const ProviderBase& provider)
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "ProviderContainer", "used off the GUI thread");
    auto it = m_elements.find(&provider);
    if (it == m_elements.end()) {
        it = m_elements.emplace(&provider, provider.createElement(*this)).first;
        it->second->m_serial = ++m_nextSerial;
        if (provider.autoDispose())
            scheduleDisposeCheck(it->second.get());
    }
    return *it->second;
}

void ProviderContainer::removeListener(const ProviderBase* provider, quint64 id)
{
    auto it = m_elements.find(provider);
    if (it == m_elements.end())
        return;
    it->second->removeListener(id);
    scheduleDisposeCheck(it->second.get());
}

void ProviderContainer::invalidate(const ProviderBase& provider)
{
    auto it = m_elements.find(&provider);
    if (it == m_elements.end())
        return;
    it->second->invalidate();
}

void ProviderContainer::invalidateSession()
{
    std::vector<const ElementBase*> session;
    for (const auto& entry : m_elements) {
        if (entry.first->lifetime() == Lifetime::Session)
            session.push_back(entry.second.get());
    }
    // Creation order, whatever order the map gives: serials 7, 2, 5 are reset as 2, 5, 7.
    std::sort(session.begin(), session.end(),
              [](const ElementBase* a, const ElementBase* b) { return a->serial() < b->serial(); });
    std::vector<const ProviderBase*> providers;
    for (const ElementBase* element : session)
        providers.push_back(&element->provider());

    // A listener may dispose another element while one is reset: go by provider.
    std::exception_ptr first;
    // A failure does not stop the round: if the second of three throws, the third is still reset,
    // and the first error is rethrown at the end.
    for (const ProviderBase* provider : providers) {
        try {
            invalidate(*provider);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void ProviderContainer::scheduleDisposeCheck(ElementBase* element)
{
    if (!element->provider().autoDispose() || element->inUse())
        return;
    // Checked on the next turn: a screen that replaces its subscription in the same
    // turn keeps the value.
    const ProviderBase* provider = &element->provider();
    // Holds the provider, not the element, which may be gone by then; with this as context, the
    // timer dies with the container.
    QTimer::singleShot(0, this, [this, provider] { disposeIfUnused(provider); });
}

void ProviderContainer::disposeIfUnused(const ProviderBase* provider)
{
    auto it = m_elements.find(provider);
    if (it == m_elements.end() || it->second->inUse())
        return;
    // Out of the map before the disposers run, so a lookup from one of them cannot return the
    // dying element. Its edges are cleared before it is freed, as the destructor does not do that,
    // and dependencies left unused get their own check on a later turn.
    std::unique_ptr<ElementBase> element = std::move(it->second);
    m_elements.erase(it);
    element->runDisposers();
    element->clearDependencies();
}
