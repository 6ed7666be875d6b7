#pragma once

// Small helpers shared by the test suites.
#include <QObject>
#include <QString>
#include <QTest>
#include <QCoro/QCoroTask>
#include <functional>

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

// Runs a coroutine to its end and gives its result (or rethrows its exception).
template <class T>
T runTask(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}
