/*
 * Runs sign-up over the shared network layer. Each call copies the shared pointers it needs into
 * its own frame, awaits the answer, reads it into a typed record and rethrows whatever went wrong
 * as a DataException. A registration whose answer starts a session also passes through the auth
 * repository, which stores the token before the caller gets the answer.
 */
#include "repository/register_repository.h"

#include "env/server_address.h"
#include "models/record_json.h"
#include "network/data_exception.h"
#include "network/network_repository.h"
#include "repository/auth_repository.h"

std::shared_ptr<RegisterRepository> makeRegisterRepository(Ref& ref)
{
    return std::make_shared<RegisterRepository>(ref.watch(networkRepositoryProvider), ref.watch(serverAddressProvider),
                                                ref.watch(authRepository));
}

RegisterRepository::RegisterRepository(std::shared_ptr<NetworkRepository> network,
                                       std::shared_ptr<const ServerAddress> address,
                                       std::shared_ptr<AuthRepository> auth)
    : m_network(std::move(network)),
      m_address(std::move(address)),
      m_auth(std::move(auth))
{ }

QCoro::Task<RegistrationOptions> RegisterRepository::apiRegistrationOptions()
{
    try {
        // The frame's own copies keep both objects alive across the awaits; a member read after a
        // suspension would fail if this repository were gone by then.
        const auto network = m_network;
        const auto address = m_address;
        ApiAnswer answer;
        // C++ forbids co_await inside a catch handler, so the handler only sets this flag and the
        // second request is made after it.
        bool notFound = false;
        try {
            answer = co_await network->getRequest(QStringLiteral("auth/base-data"), UrlSuffix::Get, false);
        } catch (const DataException& failure) {
            // Older services answer the options only at the legacy address.
            if (failure.statusCode() != 404)
                throw;
            notFound = true;
        }
        // A failure here is outside the inner try, so a 404 from the legacy address goes straight
        // to the outer handler.
        if (notFound)
            answer = co_await network->getRequest(address->legacyUrl(QStringLiteral("auth/base-data2")), UrlSuffix::Get,
                                                  false);
        co_return co_await answer.read<RegistrationOptions>();
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<RegisterResponse> RegisterRepository::apiRegister(RegisterRequest request)
{
    try {
        const auto network = m_network;
        const auto auth = m_auth;
        RequestOptions options{.data = request.toJson()};
        const ApiAnswer answer
            = co_await network->getRequest(QStringLiteral("auth/register"), UrlSuffix::Post, false, std::move(options));
        RegisterResponse response = co_await answer.read<RegisterResponse>();
        // The dereference relies on startsSession() being true only when a token is present.
        // Storing is awaited, so if it fails the whole call throws, although the service has
        // already answered the registration.
        if (response.startsSession())
            co_await auth->persistSession(*response.data.token, response.data.user);
        co_return response;
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<QList<Library>> RegisterRepository::apiLibraryOptions(std::optional<qint64> cityId)
{
    try {
        const auto network = m_network;
        // The city key is listed even when no city is given, its value then being whatever
        // jsonOrNull makes of an empty optional.
        RequestOptions options{.optionalAuthorization = true,
                               .queryParameters = QueryParameters{
                                   {QStringLiteral("city_id"), jsonOrNull(cityId)},
                                   {QStringLiteral("sort"), "name"},
                                   {QStringLiteral("per_page"), 100},
                               }};
        const ApiAnswer answer
            = co_await network->getRequest(QStringLiteral("libraries"), UrlSuffix::Get, false, std::move(options));
        co_return co_await answer.read([](const Json& body) { return readList<Library>(Envelope::dataOf(body)); });
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
