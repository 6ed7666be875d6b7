#include "repository/member_actions_repository.h"

#include "models/response/api_response.h"
#include "network/data_exception.h"

MemberActionsRepository::MemberActionsRepository(std::shared_ptr<NetworkRepository> network)
    : m_network(std::move(network))
{
}

QCoro::Task<QString> MemberActionsRepository::message(QString path, UrlSuffix method, Json data)
{
    try {
        const auto network = m_network;
        RequestOptions options;
        options.data = std::move(data);
        const ApiAnswer answer = co_await network->getRequest(std::move(path), method, true, std::move(options));
        // An answer that is not a JSON object has no message.
        co_return answer.read<Envelope>().message.value_or(QString());
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<QString> MemberActionsRepository::apiChangePassword(QString currentPassword, QString password,
                                                                QString passwordConfirmation)
{
    Json body = Json::object();
    body["current_password"] = toStdString(currentPassword);
    body["password"] = toStdString(password);
    body["password_confirmation"] = toStdString(passwordConfirmation);
    return message(QStringLiteral("me/password"), UrlSuffix::Put, std::move(body));
}
