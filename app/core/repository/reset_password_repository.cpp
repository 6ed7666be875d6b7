/*
 * Posts the reset request as JSON, without a token, and returns the typed answer, with any failure
 * rethrown as a DataException.
 */
#include "repository/reset_password_repository.h"

#include "network/data_exception.h"
#include "network/network_repository.h"

std::shared_ptr<ResetPasswordRepository> makeResetPasswordRepository(Ref& ref)
{
    return std::make_shared<ResetPasswordRepository>(ref.watch(networkRepositoryProvider));
}

ResetPasswordRepository::ResetPasswordRepository(std::shared_ptr<NetworkRepository> network)
    : m_network(std::move(network))
{ }

QCoro::Task<ResetPasswordResponse> ResetPasswordRepository::apiResetPassword(ResetPasswordRequest request)
{
    try {
        // Held by the frame so the network object outlives the await even if this repository does
        // not.
        const auto network = m_network;
        RequestOptions options{.data = request.toJson()};
        // Despite its name getRequest sends any method; the UrlSuffix argument picks it.
        const ApiAnswer answer = co_await network->getRequest(QStringLiteral("auth/reset-password"), UrlSuffix::Post,
                                                              false, std::move(options));
        co_return co_await answer.read<ResetPasswordResponse>();
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
