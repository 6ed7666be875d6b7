#pragma once

// The request state every feature's notifier holds, and the one pattern they share:
// LOADING, await the call, then DATA / ERROR / SESSIONEXPIRED. A notifier never lets
// a failure of its call escape.
#include "network/data_exception.h"
#include "toolkit/provider.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

enum class States
{
    Idle,
    Loading,
    Data,
    Error,
    SessionExpired
};

// "States.IDLE", ...
QString statesName(States state);

template <class D>
struct ApiStatesModel
{
    States state = States::Idle;
    QString message;  // never absent: empty when there is none
    std::optional<D> data;

    QString toString() const
    {
        return QStringLiteral("ApiStatesModel(%1, \"%2\", %3)")
            .arg(statesName(state).mid(7), message, data ? QStringLiteral("Object") : QStringLiteral("Null"));
    }
};

// What differs between notifiers: whether a 401 means the session expired, whether a
// failure keeps its DataException in data for the screen's field errors, and whether
// only the latest call may set the outcome (a list whose request changes with a tab or
// a filter must not show the answer of an older request that arrived late).
struct ApiPolicy
{
    bool sessionRule = false;
    bool keepException = false;
    bool latestCallWins = false;
};

template <class D>
class ApiNotifier : public StateNotifier<ApiStatesModel<D>>
{
public:
    using Model = ApiStatesModel<D>;
    ApiNotifier() : StateNotifier<Model>(Model{}) { }

protected:
    // Runs one request: answer.success exactly true gives DATA with the answer,
    // anything else ERROR with the service's message.
    template <class R>
    QCoro::Task<void> run(QCoro::Task<R> call, ApiPolicy policy)
    {
        return runWith(
            std::move(call), policy, [](const R& answer) { return answer.success == true; },
            [](const R& answer) { return answer.message.value_or(QString()); });
    }

    // For answers without a plain success flag: the caller says what success is, and
    // what of the answer becomes the data (the whole answer unless told otherwise).
    template <class R, class IsSuccess, class MessageOf, class DataOf = std::identity>
    QCoro::Task<void> runWith(QCoro::Task<R> call, ApiPolicy policy, IsSuccess isSuccess, MessageOf messageOf,
                              DataOf dataOf = {})
    {
        QPointer<ApiNotifier> self(this);
        const quint64 callNumber = ++m_calls;
        const auto superseded = [&] { return !self || (policy.latestCallWins && callNumber != m_calls); };
        this->setState(Model{States::Loading, QString(), std::nullopt});
        try {
            R answer = co_await std::move(call);
            if (superseded())
                co_return;
            if (isSuccess(answer))
                this->setState(Model{States::Data, messageOf(answer), D(dataOf(std::move(answer)))});
            else
                this->setState(Model{States::Error, messageOf(answer), std::nullopt});
        } catch (const DataException& failure) {
            if (superseded())
                co_return;
            if (policy.sessionRule && failure.statusCode() == 401)
                this->setState(Model{States::SessionExpired, failure.message(), std::nullopt});
            else if (policy.keepException)
                this->setState(Model{States::Error, failure.toString(), keptException(failure)});
            else
                this->setState(Model{States::Error, failure.toString(), std::nullopt});
        } catch (...) {
            if (superseded())
                co_return;
            this->setState(Model{States::Error, describeException(std::current_exception()), std::nullopt});
        }
    }

private:
    quint64 m_calls = 0;

    static std::optional<D> keptException(const DataException& failure)
    {
        if constexpr (std::is_constructible_v<D, DataException>)
            return D(failure);
        else
            return std::nullopt;
    }
};
