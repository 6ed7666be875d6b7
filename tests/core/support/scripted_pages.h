#pragma once

// A page fetch whose answers the test gives by hand, one call at a time, so that
// answers can arrive late, out of order or after their list is gone.
#include "models/response/page_result.h"
#include "network/data_exception.h"
#include "toolkit/async.h"

#include <QList>
#include <QtGlobal>

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

template <class T>
class ScriptedPages
{
public:
    struct Call
    {
        qint64 page = 0;
        Completer<PageResult<T>> answer;
    };

    ScriptedPages() = default;
    ScriptedPages(const ScriptedPages&) = delete;
    ScriptedPages& operator=(const ScriptedPages&) = delete;
    // Calls still unanswered when the test ends fail, so no fetch is left waiting for ever.
    ~ScriptedPages()
    {
        for (Call& call : *m_calls)
            call.answer.fail(std::make_exception_ptr(std::runtime_error("the test ended unanswered")));
    }

    // The fetch to give a controller; every call waits for the test's answer.
    std::function<QCoro::Task<PageResult<T>>(qint64)> fetch()
    {
        return [calls = m_calls](qint64 page) -> QCoro::Task<PageResult<T>> {
            Completer<PageResult<T>> answer;
            calls->append({page, answer});
            co_return co_await answer;
        };
    }

    qsizetype count() const { return m_calls->size(); }
    qint64 pageOf(qsizetype call) const { return m_calls->at(call).page; }
    const Call& last() const { return m_calls->last(); }

    void answer(qsizetype call, const PageResult<T>& result) { (*m_calls)[call].answer.complete(result); }
    void answerLast(const PageResult<T>& result) { answer(count() - 1, result); }
    void failLast(std::exception_ptr failure) { (*m_calls)[count() - 1].answer.fail(failure); }

private:
    std::shared_ptr<QList<Call>> m_calls = std::make_shared<QList<Call>>();
};

// Records numbered from first, count of them.
inline QList<int> numbered(int first, int count)
{
    QList<int> items;
    for (int i = 0; i < count; ++i)
        items << first + i;
    return items;
}
