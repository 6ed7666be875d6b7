#pragma once

// The asynchronous building blocks that QCoro 0.8 does not give: starting a task
// without awaiting it (with its failure reported, not dropped), one in-flight result
// that several callers await, and awaiting several tasks at once.
#include <QString>
#include <QVariant>
#include <QCoro/QCoroTask>

#include <array>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <variant>
#include <vector>

// Reports a failure nobody awaited: recorded as a fatal error, the application goes on.
void reportUncaughtError(std::exception_ptr error, const QString& where);
// The text form of an exception (its what(), or a note for non-standard throws).
QString describeException(std::exception_ptr error);

namespace detail {
inline QCoro::Task<void> runDetached(QCoro::Task<void> task, QString where)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportUncaughtError(std::current_exception(), where);
    }
}

template <class T>
QCoro::Task<void> discardResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}
}  // namespace detail

// Starts a task without awaiting it. Whatever it throws is reported, never lost.
inline void spawn(QCoro::Task<void>&& task, const QString& where = QString())
{
    detail::runDetached(std::move(task), where);
}

template <class T>
void spawn(QCoro::Task<T>&& task, const QString& where = QString())
{
    detail::runDetached(detail::discardResult(std::move(task)), where);
}

// A result that is set once and awaited by any number of callers. Awaiters resume
// when it is completed (or failed), in the order they started waiting.
template <class T>
class Completer
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State
    {
        std::optional<Stored> value;
        std::exception_ptr error;
        bool settled = false;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    Completer() : m_state(std::make_shared<State>()) { }

    bool isCompleted() const { return m_state->settled; }

    template <class... V>
    void complete(V&&... value)
    {
        if (m_state->settled)
            return;
        m_state->value.emplace(std::forward<V>(value)...);
        settle();
    }
    void fail(std::exception_ptr error)
    {
        if (m_state->settled)
            return;
        m_state->error = error;
        settle();
    }

    auto operator co_await() const
    {
        struct Awaiter
        {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->settled; }
            void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
            T await_resume() const
            {
                if (state->error)
                    std::rethrow_exception(state->error);
                if constexpr (!std::is_void_v<T>)
                    return *state->value;
            }
        };
        return Awaiter{m_state};
    }

    // A task that gives the result; for APIs that hand out QCoro::Task.
    QCoro::Task<T> future() const
    {
        const Completer copy = *this;
        co_return co_await copy;
    }

private:
    void settle()
    {
        // Keep the state alive while awaiters run: one of them may drop the last copy.
        auto state = m_state;
        state->settled = true;
        auto ready = std::move(state->waiters);
        for (auto handle : ready)
            handle.resume();
    }

    std::shared_ptr<State> m_state;
};

// One running task whose result many callers await. Copies share the same result.
template <class T>
class SharedTask
{
public:
    SharedTask() = default;
    explicit SharedTask(QCoro::Task<T>&& task) : m_result(Completer<T>()) { drive(std::move(task), *m_result); }

    bool isValid() const { return m_result.has_value(); }
    bool isSettled() const { return m_result && m_result->isCompleted(); }

    auto operator co_await() const
    {
        Q_ASSERT(m_result);
        return m_result->operator co_await();
    }

    QCoro::Task<T> task() const { return m_result->future(); }

private:
    static QCoro::Task<void> drive(QCoro::Task<T> task, Completer<T> result)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                result.complete();
            } else {
                result.complete(co_await std::move(task));
            }
        } catch (...) {
            result.fail(std::current_exception());
        }
    }

    std::optional<Completer<T>> m_result;
};

// Completes each with an empty value on a later turn of the event loop: for owners
// that are being destroyed, whose awaiters must not resume into a half-gone object.
// When the application ends before that turn, they complete as it goes.
void completeLater(std::vector<Completer<QVariant>> pending);

// Awaits every task (they all run at once) and gives their results in order.
// When several fail, the failure that came first in time is rethrown after all settle:
// a quick failure must not wait behind a later one and turn into it.
template <class... T>
QCoro::Task<std::tuple<T...>> whenAll(QCoro::Task<T>... tasks)
{
    auto shared = std::make_tuple(SharedTask<T>(std::move(tasks))...);
    std::exception_ptr firstError;
    auto settleOne = [&firstError](auto& task) -> QCoro::Task<void> {
        try {
            co_await task;
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    };
    // Every task is watched from now on, so each notes its failure when it happens.
    auto settling = std::apply(
        [&](auto&... each) { return std::array<QCoro::Task<void>, sizeof...(T)>{settleOne(each)...}; }, shared);
    for (QCoro::Task<void>& settled : settling)
        co_await std::move(settled);
    if (firstError)
        std::rethrow_exception(firstError);
    co_return co_await std::apply(
        [](auto&... each) -> QCoro::Task<std::tuple<T...>> { co_return std::tuple<T...>{co_await each...}; }, shared);
}
