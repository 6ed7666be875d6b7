#pragma once

// The one session-expired dialog, however many requests fail at once.
#include "toolkit/provider.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

// Held by a shared_ptr: a report or a dialog still running keeps it alive.
class SessionExpiry : public std::enable_shared_from_this<SessionExpiry>
{
public:
    // Puts the dialog up and completes when it has closed.
    using Presenter = std::function<QCoro::Task<void>()>;

    explicit SessionExpiry(ProviderContainer& container);

    // A request that carried token was rejected as unauthenticated. Shows the dialog
    // only while that token is still the stored one: a rejection that belongs to a
    // session that already ended or was replaced is ignored.
    QCoro::Task<void> report(QString token);
    // Shows the dialog unless it is already up; completes when it has closed.
    QCoro::Task<void> show();

    bool isShowing() const { return m_showing; }
    void setPresenter(Presenter presenter);

private:
    ProviderContainer& m_container;
    bool m_showing = false;
    Presenter m_presenter;
};

inline const Provider<std::shared_ptr<SessionExpiry>> sessionExpiryProvider{
    "sessionExpiryProvider", [](Ref& ref) { return std::make_shared<SessionExpiry>(ref.container()); }};
