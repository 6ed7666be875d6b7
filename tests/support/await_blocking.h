#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// Runs a task to its end in a nested event loop and gives its result or rethrows its
// exception. Tests use this rather than QCoro::waitFor, which never returns when the
// task throws (QCoro 0.8).
namespace awaitBlockingDetail {

template <class T>
QCoro::Task<std::optional<T>> catching(QCoro::Task<T> task, std::exception_ptr& failure)
{
    try {
        co_return co_await task;
    } catch (...) {
        failure = std::current_exception();
        co_return std::nullopt;
    }
}

inline QCoro::Task<bool> catching(QCoro::Task<void> task, std::exception_ptr& failure)
{
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    co_return true;
}

} // namespace awaitBlockingDetail

template <class T>
T awaitBlocking(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    auto result = QCoro::waitFor(awaitBlockingDetail::catching(std::move(task), failure));
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}
