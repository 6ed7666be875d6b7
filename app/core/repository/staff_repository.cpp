#include "repository/staff_repository.h"

#include "models/response/api_response.h"
#include "network/data_exception.h"
#include "network/network_repository.h"
#include "utils/session_store.h"

std::shared_ptr<StaffRepository> makeStaffRepository(Ref& ref)
{
    return std::make_shared<StaffRepository>(ref.watch(networkRepositoryProvider), ref.watch(sessionStoreProvider));
}

StaffRepository::StaffRepository(std::shared_ptr<NetworkRepository> network, std::shared_ptr<SessionStore> session)
    : m_network(std::move(network)), m_session(std::move(session))
{
}

QCoro::Task<std::optional<User>> StaffRepository::apiRefreshMe()
{
    try {
        const auto network = m_network;
        const auto session = m_session;
        const std::optional<QString> askedWith = co_await session->getAccessToken();
        const ApiAnswer answer = co_await network->getRequest(QStringLiteral("auth/me"), UrlSuffix::Get, true);

        const std::optional<User> read = answer.read([](const Json& body) -> std::optional<User> {
            const Json& data = Envelope::dataOf(body);
            return data.is_object() ? std::optional<User>(User::fromJson(data)) : std::nullopt;
        });
        if (!read)
            co_return std::nullopt;
        User user = *read;
        if (!user.email)
            co_return std::nullopt;
        // An answer for a session that has ended or been replaced meanwhile must not
        // overwrite the record of the session that holds the store now.
        const std::optional<QString> current = co_await session->getAccessToken();
        if (!askedWith || current != askedWith)
            co_return std::nullopt;
        co_await session->setUserData(user);
        co_return user;
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
