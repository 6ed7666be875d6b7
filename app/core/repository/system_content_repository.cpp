/*
 * Reads the legacy system/content answer into a SystemContentResponse and turns whatever is thrown
 * on the way into a DataException; loadSystemContent takes the repository from its provider and
 * hands on the task.
 */
#include "repository/system_content_repository.h"

#include "env/server_address.h"
#include "network/data_exception.h"
#include "network/network_repository.h"

std::shared_ptr<SystemContentRepository> makeSystemContentRepository(Ref& ref)
{
    return std::make_shared<SystemContentRepository>(ref.watch(networkRepositoryProvider),
                                                     ref.watch(serverAddressProvider));
}

SystemContentRepository::SystemContentRepository(std::shared_ptr<NetworkRepository> network,
                                                 std::shared_ptr<const ServerAddress> address)
    : m_network(std::move(network)),
      m_address(std::move(address))
{ }

QCoro::Task<SystemContentResponse> SystemContentRepository::apiSystemContent()
{
    try {
        // The coroutine keeps its own share of the network object across the waits below;
        // m_address is needed only before the first of them.
        const auto network = m_network;
        const ApiAnswer answer = co_await network->getRequest(m_address->legacyUrl(QStringLiteral("system/content")),
                                                              UrlSuffix::Get, false);
        // Awaited inside the try, so that an answer that can't be read also ends as a
        // DataException.
        co_return co_await answer.read<SystemContentResponse>();
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<SystemContentResponse> loadSystemContent(Ref& ref)
{
    return ref.watch(systemContentRepository)->apiSystemContent();
}
