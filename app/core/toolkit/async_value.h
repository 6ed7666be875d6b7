#pragma once

#include "toolkit/async.h"

#include <QString>

#include <exception>
#include <optional>

// The value of an asynchronous load: loading, data or error. While it loads again it
// keeps the previous data or error and says why: refreshing (the same inputs again)
// or reloading (its inputs changed, so what it keeps belongs to the old ones).
template <class T>
class AsyncValue
{
public:
    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value)
    {
        AsyncValue v;
        v.m_value = std::move(value);
        v.m_loading = false;
        return v;
    }
    static AsyncValue error(std::exception_ptr error)
    {
        AsyncValue v;
        v.m_error = error;
        v.m_loading = false;
        return v;
    }
    AsyncValue refreshing() const
    {
        AsyncValue v = *this;
        v.m_loading = true;
        v.m_reloading = false;
        return v;
    }
    AsyncValue reloading() const
    {
        AsyncValue v = *this;
        v.m_loading = true;
        v.m_reloading = true;
        return v;
    }
    // A failed load that keeps the data this value holds.
    AsyncValue failed(std::exception_ptr error) const
    {
        AsyncValue v = *this;
        v.m_error = error;
        v.m_loading = false;
        v.m_reloading = false;
        return v;
    }

    bool isLoading() const { return m_loading; }
    bool isRefreshing() const { return m_loading && !m_reloading && (m_value || m_error); }
    bool isReloading() const { return m_loading && m_reloading && (m_value || m_error); }
    bool hasValue() const { return m_value.has_value(); }
    bool hasError() const { return bool(m_error); }
    const std::optional<T>& value() const { return m_value; }
    std::exception_ptr error() const { return m_error; }
    QString errorText() const { return m_error ? describeException(m_error) : QString(); }

    // The error as a given exception type, when it is one.
    template <class E>
    std::optional<E> errorAs() const
    {
        if (!m_error)
            return std::nullopt;
        try {
            std::rethrow_exception(m_error);
        } catch (const E& e) {
            return e;
        } catch (...) { }
        return std::nullopt;
    }

private:
    AsyncValue() = default;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    bool m_loading = true;
    bool m_reloading = false;
};
