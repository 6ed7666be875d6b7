#pragma once

// Work too long for the window's thread (reading and freeing large answers), done
// on a thread of Qt's pool. The work must not touch objects that belong to a thread
// (QObjects, widgets): plain values, Qt's implicitly shared ones included, are fine.
#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// The pool the work runs on. Its file also keeps regular expressions off the JIT where
// a pool thread that matched one would free memory that is no longer its own when it
// ends (worker_thread.cpp), so every program that uses worker threads has that setting.
QThreadPool* workerThreads();

// Runs work on a pool thread; the caller resumes on its own thread with what the
// work returned, or with what it threw.
template <class Work>
QCoro::Task<std::invoke_result_t<Work&>> onWorkerThread(Work work)
{
    using Result = std::invoke_result_t<Work&>;
    struct Outcome
    {
        std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> value;
        std::exception_ptr error;
    };
    const auto outcome = std::make_shared<Outcome>();
    const auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> done = promise->future();
    workerThreads()->start([promise, outcome, work = std::move(work)]() mutable {
        promise->start();
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                outcome->value.emplace(true);
            } else {
                outcome->value.emplace(work());
            }
        } catch (...) {
            outcome->error = std::current_exception();
        }
        promise->finish();
    });
    co_await done;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(*outcome->value);
}

// Frees the value on a pool thread: a large tree of values takes long to free.
template <class T>
void releaseOnWorkerThread(T&& value)
{
    auto doomed = std::make_shared<std::remove_cvref_t<T>>(std::forward<T>(value));
    workerThreads()->start([doomed = std::move(doomed)]() mutable { doomed.reset(); });
}
