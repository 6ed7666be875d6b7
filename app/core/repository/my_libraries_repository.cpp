/*
 * Sends one authorised GET for the reader's subscriptions, with the request's JSON form as the
 * query, and parses the answer into a MyLibrariesResponse. Failures leave as DataException.
 */
#include "repository/my_libraries_repository.h"

#include "network/data_exception.h"
#include "network/network_repository.h"
#include "network/query_string.h"

std::shared_ptr<MyLibrariesRepository> makeMyLibrariesRepository(Ref& ref)
{
    return std::make_shared<MyLibrariesRepository>(ref.watch(networkRepositoryProvider));
}

MyLibrariesRepository::MyLibrariesRepository(std::shared_ptr<NetworkRepository> network) : m_network(std::move(network))
{ }

QCoro::Task<MyLibrariesResponse> MyLibrariesRepository::apiMyLibraries(MyLibrariesRequest request)
{
    try {
        // The local copy keeps the network object alive across the awaits, even when this
        // repository is destroyed while the request runs.
        const auto network = m_network;
        RequestOptions options{.queryParameters = queryParametersOf(request.toJson())};
        const ApiAnswer answer = co_await network->getRequest(QStringLiteral("me/subscriptions"), UrlSuffix::Get, true,
                                                              std::move(options));
        co_return co_await answer.read<MyLibrariesResponse>();
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
