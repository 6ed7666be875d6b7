/*
 * Checks an emailed code and asks for a new one, both as posts to the legacy address. Each call
 * turns its request into JSON, awaits the network and reads a typed answer, with failures along
 * the way rethrown as DataException. Only the check can go further and hand a token to the auth
 * repository.
 */
#include "repository/email_verification_repository.h"

#include "env/server_address.h"
#include "network/data_exception.h"
#include "network/network_repository.h"
#include "repository/auth_repository.h"

std::shared_ptr<EmailVerificationRepository> makeEmailVerificationRepository(Ref& ref)
{
    return std::make_shared<EmailVerificationRepository>(ref.watch(networkRepositoryProvider),
                                                         ref.watch(serverAddressProvider), ref.watch(authRepository));
}

EmailVerificationRepository::EmailVerificationRepository(std::shared_ptr<NetworkRepository> network,
                                                         std::shared_ptr<const ServerAddress> address,
                                                         std::shared_ptr<AuthRepository> auth)
    : m_network(std::move(network)),
      m_address(std::move(address)),
      m_auth(std::move(auth))
{ }

QCoro::Task<EmailVerificationResponse> EmailVerificationRepository::apiVerifyEmail(VerifyEmailRequest request,
                                                                                   bool saveSession)
{
    try {
        const auto network = m_network;
        // Copied like network, because it is used after the request has been awaited, when this
        // repository may already be gone.
        const auto auth = m_auth;
        RequestOptions options{.data = request.toJson()};
        // The address is built before the request can suspend, so m_address needs no local copy.
        const ApiAnswer answer = co_await network->getRequest(m_address->legacyUrl(QStringLiteral("auth/verify-otp")),
                                                              UrlSuffix::Post, false, std::move(options));
        EmailVerificationResponse response = co_await answer.read<EmailVerificationResponse>();
        // The token is dereferenced in the next step, which relies on startsSession() being true
        // only when there is one. Storing is awaited before the return, so a caller that gets the
        // response finds the session already stored; if storing throws, the caller gets the
        // exception and no response.
        if (saveSession && response.startsSession())
            co_await auth->persistSession(*response.data.token, response.data.user);
        co_return response;
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<ResendCodeResponse> EmailVerificationRepository::apiResendCode(ResendCodeRequest request)
{
    try {
        const auto network = m_network;
        RequestOptions options{.data = request.toJson()};
        const ApiAnswer answer = co_await network->getRequest(m_address->legacyUrl(QStringLiteral("auth/resend-otp")),
                                                              UrlSuffix::Post, false, std::move(options));
        co_return co_await answer.read<ResendCodeResponse>();
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
