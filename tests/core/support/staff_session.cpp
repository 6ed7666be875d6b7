/*
 * Builds a signed-in staff session on top of the service fixture and turns the recorded requests
 * into short text lines for comparison.
 */
#include "support/staff_session.h"

#include "models/user.h"
#include "providers/shell_state.h"
#include "support/session_fixture.h"

Json StaffSession::account(bool staff)
{
    Json account{{"id", 42}, {"name", "Sara Khan"}, {"email", "sara@example.com"}};
    if (staff)
        account["staff"]
            = {{"role", "owner"}, {"libraries", {{{"id", 7}, {"name", "Central"}}, {{"id", 8}, {"name", "East"}}}}};
    return account;
}

StaffSession::StaffSession()
    : fixture(std::make_unique<ServiceFixture>()),
      ui(std::make_unique<AppRequestsRecorder>(fixture->container))
{
    storeSignedInSession(container(), QStringLiteral("t-1"));
    // Replaces the user holding only an id, set by storeSignedInSession, with one parsed from the
    // full account.
    container().set(currentUserProvider, User::fromJson(account()));
    fake().reply(QStringLiteral("GET"), QStringLiteral("auth/me"),
                 FakeReply::json(200, Json{{"success", true}, {"data", account()}}));
}

StaffSession::~StaffSession()
{
    // Subscriptions and the recorder go before the fixture, because both were made from its
    // container.
    m_watchers.clear();
    ui.reset();
    fixture.reset();
}

QStringList StaffSession::requests() const
{
    QStringList lines;
    for (const RecordedRequest& request : fixture->fake.requests()) {
        // Cuts the eight characters of the prefix: "/api/v1/owner/loans" becomes "owner/loans".
        QString line = request.method + QLatin1Char(' ') + request.path.mid(QStringLiteral("/api/v1/").size());
        for (const auto& [key, value] : request.query)
            line += QLatin1Char(' ') + key + QLatin1Char('=') + value;
        lines << line;
    }
    return lines;
}
