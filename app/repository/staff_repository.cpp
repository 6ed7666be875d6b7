#include "repository/staff_repository.h"

#include "models/response/api_response.h"
#include "network/data_exception.h"
#include "network/network_repository.h"
#include "utils/utils.h"

StaffRepository::StaffRepository(ProviderContainer& container) : m_container(&container)
{
}

QCoro::Task<std::optional<User>> StaffRepository::apiRefreshMe()
{
    try {
        const std::optional<QString> askedWith = co_await Utils::getAccessToken();
        const auto network = m_container->read(networkRepositoryProvider);
        const ApiAnswer answer = co_await network->getRequest(QStringLiteral("auth/me"), UrlSuffix::Get, true);

        const Json& data = Envelope::dataOf(answer.json());
        if (!data.is_object())
            co_return std::nullopt;
        User user = User::fromJson(data);
        if (!user.email)
            co_return std::nullopt;
        // An answer for a session that has ended or been replaced meanwhile must not
        // overwrite the record of the session that holds the store now.
        const std::optional<QString> current = co_await Utils::getAccessToken();
        if (!askedWith || current != askedWith)
            co_return std::nullopt;
        co_await Utils::setUserData(user);
        co_return user;
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
