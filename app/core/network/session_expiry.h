#pragma once

// The one session-expired dialog: shown once however many requests the service
// rejects at the same time, then a local sign-out and back to "/login".
#include "toolkit/provider.h"

#include <QObject>
#include <QString>
#include <QCoro/QCoroTask>

#include <memory>

class AppRequests;
class AuthRepository;
class SessionStore;

// Shows the session-expired dialog. The dialog's look belongs to the interface kit,
// which sets sessionDialogPresenterProvider once its window exists; tests set a fake.
class SessionDialogPresenter
{
public:
    virtual ~SessionDialogPresenter() = default;

    // A dialog that neither Back nor a click outside closes, with one "OK" button.
    // Completes when it has closed: true when "OK" closed it.
    virtual QCoro::Task<bool> showSessionExpired(QString title, QString message) = 0;
};

// None until the interface sets its dialog; without one nothing is shown.
inline const StateProvider<std::shared_ptr<SessionDialogPresenter>> sessionDialogPresenterProvider{
    "sessionDialogPresenterProvider", [](Ref&) { return std::shared_ptr<SessionDialogPresenter>(); }};

class SessionExpiry : public QObject, public std::enable_shared_from_this<SessionExpiry>
{
    Q_OBJECT
public:
    SessionExpiry(std::shared_ptr<SessionStore> session, std::shared_ptr<AuthRepository> auth,
                  std::shared_ptr<SessionDialogPresenter> presenter, std::shared_ptr<AppRequests> requests);

    // A request that carried token was rejected as unauthenticated. Shows the dialog
    // only when that token is still the stored one: a failure of a session that has
    // ended or been replaced since is no reason to sign out.
    QCoro::Task<void> report(QString token);

    // Shows the dialog unless it is already up (or its sign-out still runs) or there
    // is no interface to show it. Completes when the dialog has closed; the sign-out
    // after "OK" goes on by itself and reports its failure as an uncaught error.
    QCoro::Task<void> show();

    bool isShowing() const { return m_showing; }

private:
    QCoro::Task<void> signOut();

    std::shared_ptr<SessionStore> m_session;
    std::shared_ptr<AuthRepository> m_auth;
    std::shared_ptr<SessionDialogPresenter> m_presenter;
    std::shared_ptr<AppRequests> m_requests;
    bool m_showing = false;
};

// Listens to the request routine's rejected tokens while it is alive: the interface
// keeps it alive for the life of its window.
std::shared_ptr<SessionExpiry> makeSessionExpiry(Ref& ref);

inline const Provider<std::shared_ptr<SessionExpiry>> sessionExpiryProvider{"sessionExpiryProvider",
                                                                            &makeSessionExpiry};
