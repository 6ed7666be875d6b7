#pragma once

// Small helpers shared by the test suites.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTest>
#include <QVariant>
#include <QCoro/QCoroTask>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

// The object called objectName: root itself or any descendant; nullptr when none.
template <class T>
T* findByName(QObject* root, const QString& objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName) {
        if (auto* self = qobject_cast<T*>(root))
            return self;
    }
    return root->findChild<T*>(objectName);
}

// Spins the event loop until predicate holds; false on time-out.
inline bool waitUntil(const std::function<bool()>& predicate, int timeoutMs = 5000)
{
    return QTest::qWaitFor(predicate, timeoutMs);
}

// Lets queued work run: posted events, first-frame callbacks, deferred deletes.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What an awaited push or dialog completed with; void tasks count as true.
struct Outcome
{
    bool done = false;
    QVariant value;
};

// Awaits task in the background and records its result in outcome.
template <class T>
QCoro::Task<void> capture(QCoro::Task<T> task, Outcome& outcome)
{
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        outcome.value = true;
    } else {
        outcome.value = QVariant::fromValue(co_await std::move(task));
    }
    outcome.done = true;
}

// A task without its result. A table row's plain lambda makes the call and builds its
// arguments outside any coroutine, where a braced temporary is safe from the compiler
// fault the build section of the architecture describes.
template <class T>
QCoro::Task<void> finished(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// Runs a coroutine to its end and gives its result, or rethrows what it threw.
// (QCoro::waitFor never returns when the task throws.) Fails after timeoutMs.
template <class T>
T runTask(QCoro::Task<T>&& task, int timeoutMs = 15000)
{
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Stored> value;
    std::exception_ptr error;
    bool done = false;
    auto drive = [](QCoro::Task<T> t, std::optional<Stored>& out, std::exception_ptr& err,
                    bool& finished) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                out.emplace(true);
            } else {
                out.emplace(co_await std::move(t));
            }
        } catch (...) {
            err = std::current_exception();
        }
        finished = true;
    };
    auto running = drive(std::move(task), value, error, done);
    if (!QTest::qWaitFor([&] { return done; }, timeoutMs))
        throw std::runtime_error("runTask: the task did not finish in time");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*value);
}
