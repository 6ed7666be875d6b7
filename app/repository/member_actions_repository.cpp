/*
 * Sends token-bearing requests and reduces their answers to a text for the caller. An action
 * builds its JSON body and calls message, which passes it to send; send awaits the request routine
 * and rethrows any failure through DataException.
 */
#include "repository/member_actions_repository.h"

#include "models/response/api_response.h"
#include "network/data_exception.h"

MemberActionsRepository::MemberActionsRepository(ProviderContainer& container) : m_container(&container)
{
}

QCoro::Task<std::optional<Json>> MemberActionsRepository::send(QString path, UrlSuffix method, RequestOptions options)
{
    try {
        const auto network = m_container->read(networkRepositoryProvider);
        const ApiAnswer answer = co_await network->getRequest(std::move(path), method, true, std::move(options));
        const Json& body = answer.json();
        // JSON that is not an object, such as a list, counts as no body, and message then returns
        // an empty text.
        co_return body.is_object() ? std::optional<Json>(body) : std::nullopt;
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<QString> MemberActionsRepository::message(QString path, UrlSuffix method, Json data)
{
    RequestOptions options;
    options.data = std::move(data);
    const std::optional<Json> body = co_await send(std::move(path), method, std::move(options));
    co_return body ? Envelope::fromJson(*body).message.value_or(QString()) : QString();
}

QCoro::Task<QString> MemberActionsRepository::apiChangePassword(QString currentPassword, QString password,
                                                                QString passwordConfirmation)
{
    Json body = Json::object();
    body["current_password"] = toStdString(currentPassword);
    body["password"] = toStdString(password);
    body["password_confirmation"] = toStdString(passwordConfirmation);
    // Not a coroutine itself: the body moves into message's own parameter, so the returned task
    // refers to no local of this function.
    return message(QStringLiteral("me/password"), UrlSuffix::PUT, std::move(body));
}
