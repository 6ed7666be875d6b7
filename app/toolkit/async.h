#pragma once

// The asynchronous building blocks that QCoro 0.8 does not give: starting a task
// without awaiting it (with its failure reported, not dropped), one in-flight result
// that several callers await, and awaiting several tasks at once.
#include <QString>
#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <variant>
#include <vector>

// Reports a failure nobody awaited: recorded as a fatal error, the application goes on.
void reportUncaughtError(std::exception_ptr error, const QString& where);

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

// One running task whose result many callers await. Copies share the same result;
// every awaiter resumes when the task settles, with its value or its exception.
template <class T>
class SharedTask
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct State {
        std::optional<Stored> value;
        std::exception_ptr error;
        bool settled = false;
        std::vector<std::coroutine_handle<>> waiters;

        void settle()
        {
            settled = true;
            auto ready = std::move(waiters);
            for (auto handle : ready)
                handle.resume();
        }
    };

public:
    SharedTask() = default;
    explicit SharedTask(QCoro::Task<T>&& task) : m_state(std::make_shared<State>())
    {
        drive(std::move(task), m_state);
    }

    bool isValid() const { return bool(m_state); }
    bool isSettled() const { return m_state && m_state->settled; }

    auto operator co_await() const
    {
        struct Awaiter {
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
        Q_ASSERT(m_state);
        return Awaiter{m_state};
    }

    // A task that awaits this shared result; for APIs that hand out QCoro::Task.
    QCoro::Task<T> task() const
    {
        const SharedTask copy = *this;
        co_return co_await copy;
    }

private:
    static QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                state->value.emplace();
            } else {
                state->value.emplace(co_await std::move(task));
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->settle();
    }

    std::shared_ptr<State> m_state;
};

// Awaits every task (they all run at once) and gives their results in order.
// When several fail, the first failure in argument order is rethrown after all settle.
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
    co_await std::apply([&](auto&... each) -> QCoro::Task<void> {
        (co_await settleOne(each), ...);
    }, shared);
    if (firstError)
        std::rethrow_exception(firstError);
    co_return co_await std::apply([](auto&... each) -> QCoro::Task<std::tuple<T...>> {
        co_return std::tuple<T...>{co_await each...};
    }, shared);
}
