#pragma once

#include "toolkit/async.h"

#include <QString>

#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// Where errors end that nobody caught: a slot, an event handler or a detached task.
// The entry points this at the crash reporter; the application keeps running.
using UncaughtErrorHandler = std::function<void(const QString& error, const QString& stack)>;
void setUncaughtErrorHandler(UncaughtErrorHandler handler);

// Makes std::terminate report what ended the program before the runtime aborts.
void installTerminateReporter();

// Runs the body of a handler that Qt calls (an event override, an event filter, a
// slot): whatever it throws is reported here and goes no further, so no exception
// unwinds through Qt's own frames. GuardedApplication::notify stays the last net.
template <class Body>
requires std::is_void_v<std::invoke_result_t<Body&>>
void runGuarded(const char* where, Body&& body) noexcept
{
    try {
        body();
    } catch (...) {
        reportUncaughtError(std::current_exception(), QString::fromUtf8(where));
    }
}

// The same for a handler that answers Qt (event(), eventFilter(), a hit test): after
// a throw it answers `fallback`.
template <class Body, class Result = std::invoke_result_t<Body&>>
requires(!std::is_void_v<Result>) Result runGuarded(const char* where, Body&& body, Result fallback)
noexcept
{
    try {
        return body();
    } catch (...) {
        reportUncaughtError(std::current_exception(), QString::fromUtf8(where));
        return fallback;
    }
}

namespace detail {
// Calls f with as many of the leading arguments as it takes, as Qt does for a slot.
template <std::size_t N, class F, class Tuple>
void callWithLeading(F& f, Tuple& arguments)
{
    constexpr bool takesN = []<std::size_t... I>(std::index_sequence<I...>)
    {
        return std::is_invocable_v<F&, std::tuple_element_t<I, Tuple>...>;
    }
    (std::make_index_sequence<N>());
    if constexpr (takesN) {
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            f(std::get<I>(arguments)...);
        }
        (std::make_index_sequence<N>());
    } else {
        static_assert(N > 0, "the slot takes none of the signal's arguments");
        if constexpr (N > 0)
            callWithLeading<N - 1>(f, arguments);
    }
}
}  // namespace detail

// A slot for connect() or a timer that runs guarded (see runGuarded):
//   connect(button, &QAbstractButton::clicked, this, guarded("save", [this] { save(); }));
template <class Slot>
auto guarded(const char* where, Slot slot)
{
    return [where, slot = std::move(slot)](auto&&... arguments) mutable {
        auto leading = std::forward_as_tuple(arguments...);
        runGuarded(where, [&] { detail::callWithLeading<sizeof...(arguments)>(slot, leading); });
    };
}
