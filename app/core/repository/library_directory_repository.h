#pragma once

#include "models/library.h"
#include "toolkit/provider.h"

#include <QCoro/QCoroTask>

#include <memory>

class NetworkRepository;

// The library directory. Holds nothing between calls.
class LibraryDirectoryRepository
{
public:
    explicit LibraryDirectoryRepository(std::shared_ptr<NetworkRepository> network);
    virtual ~LibraryDirectoryRepository() = default;
    LibraryDirectoryRepository(const LibraryDirectoryRepository&) = delete;
    LibraryDirectoryRepository& operator=(const LibraryDirectoryRepository&) = delete;

    // GET "libraries/nearby" around a point, else "libraries"; never with the token.
    // The nearby answer ignores the search text, so it is filtered here: name and
    // location joined by a blank must contain it (any case), and the total becomes the
    // number kept. Throws DataException.
    virtual QCoro::Task<LibraryDirectoryResponse> apiLibraryDirectory(LibraryDirectoryRequest request);

private:
    std::shared_ptr<NetworkRepository> m_network;
};

std::shared_ptr<LibraryDirectoryRepository> makeLibraryDirectoryRepository(Ref& ref);

inline const Provider<std::shared_ptr<LibraryDirectoryRepository>> libraryDirectoryRepository{
    "libraryDirectoryRepository", &makeLibraryDirectoryRepository};
