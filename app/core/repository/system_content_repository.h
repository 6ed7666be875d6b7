#pragma once

#include "models/system_content.h"
#include "toolkit/provider.h"

#include <QCoro/QCoroTask>

#include <memory>

class NetworkRepository;
class ServerAddress;

// The program's standing documents and feedback switches, at the legacy address and
// never with the token. Holds nothing between calls.
class SystemContentRepository
{
public:
    SystemContentRepository(std::shared_ptr<NetworkRepository> network, std::shared_ptr<const ServerAddress> address);
    virtual ~SystemContentRepository() = default;
    SystemContentRepository(const SystemContentRepository&) = delete;
    SystemContentRepository& operator=(const SystemContentRepository&) = delete;

    // GET the legacy "system/content". Throws DataException.
    virtual QCoro::Task<SystemContentResponse> apiSystemContent();

private:
    std::shared_ptr<NetworkRepository> m_network;
    std::shared_ptr<const ServerAddress> m_address;
};

std::shared_ptr<SystemContentRepository> makeSystemContentRepository(Ref& ref);

inline const Provider<std::shared_ptr<SystemContentRepository>> systemContentRepository{"systemContentRepository",
                                                                                        &makeSystemContentRepository};

// The system content, fetched on first use and kept for the whole run; a failure stays
// until a screen refreshes or invalidates it.
QCoro::Task<SystemContentResponse> loadSystemContent(Ref& ref);
inline const FutureProvider<SystemContentResponse> systemContentProvider{"systemContentProvider", &loadSystemContent,
                                                                         AutoDispose::No};
