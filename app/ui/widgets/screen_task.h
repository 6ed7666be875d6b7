#pragma once

#include "network/data_exception.h"

#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

// A request that one screen makes and no other page watches (pages that share a
// request watch its notifier instead). It shows the screen busy while the request
// runs, one at a time, and hands the outcome back only while the screen is still
// open: the guards every await in a screen needs, kept in one place.
//
//     const std::optional<QString> message = co_await m_request.run(repository->apiSave(...));
//     if (!message)
//         co_return;   // the screen has gone (or was busy): it must not act
//
// A DataException is rethrown to an open screen, its busy state already cleared; any
// other error is passed on and the screen stays busy.
class ScreenTask
{
public:
    // showBusy is told true when a request starts, and false when it ends while the
    // screen is open.
    ScreenTask(QWidget* screen, std::function<void(bool busy)> showBusy);

    bool isBusy() const { return m_busy; }

    // Whether a screen may still act after an await: it exists and, in a page stack,
    // its page is still on it (a removed page lingers until it is deleted); outside
    // any stack (the gallery) being alive is enough.
    static bool isOpen(const QWidget* screen);

    template <class T>
    QCoro::Task<std::optional<T>> run(QCoro::Task<T> request);

private:
    void setBusy(bool busy);

    QPointer<QWidget> m_screen;
    std::function<void(bool)> m_showBusy;
    bool m_busy = false;
};

template <class T>
QCoro::Task<std::optional<T>> ScreenTask::run(QCoro::Task<T> request)
{
    static_assert(!std::is_void_v<T>, "a request with nothing to hand back needs no screen task");
    if (m_busy)
        co_return std::nullopt;
    // This object lives in the screen: after the await it is touched only once the
    // screen is known to be there.
    const QPointer<QWidget> screen = m_screen;
    setBusy(true);
    std::optional<T> result;
    std::exception_ptr failure;
    try {
        result = co_await std::move(request);
    } catch (const DataException&) {
        failure = std::current_exception();
    }
    if (!screen || !isOpen(screen))
        co_return std::nullopt;
    setBusy(false);
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}
