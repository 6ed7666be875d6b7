#pragma once

#include "models/area.h"
#include "toolkit/provider.h"

#include <QtGlobal>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class LocationService;
class NetworkRepository;
class RegisterRepository;

// Areas to look for libraries in. The service has none: they are built here from the
// registration options (every city served) and the first page of the directory (how
// many libraries each city has and where they stand). Holds nothing between calls.
class AreaSelectionRepository
{
public:
    AreaSelectionRepository(std::shared_ptr<RegisterRepository> options, std::shared_ptr<NetworkRepository> network,
                            std::shared_ptr<LocationService> location, std::optional<qint64> userCityId);
    virtual ~AreaSelectionRepository() = default;
    AreaSelectionRepository(const AreaSelectionRepository&) = delete;
    AreaSelectionRepository& operator=(const AreaSelectionRepository&) = delete;

    // The options first (their failure stops before the libraries are asked for), then
    // GET "libraries" by name, 100, without the token. The reader's city first, then
    // more libraries, then the name; a query keeps the first 30 whose name or country
    // holds it, no query every area with libraries and the reader's city.
    // Throws DataException.
    virtual QCoro::Task<AreaSelectionResponse> apiAreaSelection(AreaSelectionRequest request);

private:
    std::shared_ptr<RegisterRepository> m_options;
    std::shared_ptr<NetworkRepository> m_network;
    std::shared_ptr<LocationService> m_location;
    std::optional<qint64> m_userCityId;
};

std::shared_ptr<AreaSelectionRepository> makeAreaSelectionRepository(Ref& ref);

inline const Provider<std::shared_ptr<AreaSelectionRepository>> areaSelectionRepository{"areaSelectionRepository",
                                                                                        &makeAreaSelectionRepository};
