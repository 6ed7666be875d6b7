/*
 * Fetches the library directory, either around a point or as the general list. Both ways use one
 * request and one response type, but a nearby answer then passes through filteredNearby(), which
 * applies the search text locally and recounts. The general list is returned as it was read.
 */
#include "repository/library_directory_repository.h"

#include "network/data_exception.h"
#include "network/network_repository.h"
#include "network/query_string.h"

namespace {

// The nearby answer, keeping the libraries whose name and location hold the search.
LibraryDirectoryResponse filteredNearby(LibraryDirectoryResponse response, const QString& search)
{
    const QString needle = search.toLower();
    // An empty search keeps the response whole, with the service's own paging.
    if (needle.isEmpty())
        return response;
    QList<Library> kept;
    for (const Library& library : std::as_const(response.data.libraries)) {
        // With the name "City Library" and the location "Springfield", a search for "library
        // spring" matches across the blank. A missing part counts as empty text.
        const QString haystack
            = library.name.value_or(QString()) + QLatin1Char(' ') + library.location.value_or(QString());
        if (haystack.toLower().contains(needle))
            kept.append(library);
    }
    // Starts from a fresh paging, so the service's figures for the unfiltered list are dropped: 3
    // kept out of 20 give a total of 3. The size is read before the list is moved away.
    Pagination counted;
    counted.total = kept.size();
    response.data.pagination = counted;
    response.data.libraries = std::move(kept);
    return response;
}

}  // namespace

std::shared_ptr<LibraryDirectoryRepository> makeLibraryDirectoryRepository(Ref& ref)
{
    return std::make_shared<LibraryDirectoryRepository>(ref.watch(networkRepositoryProvider));
}

LibraryDirectoryRepository::LibraryDirectoryRepository(std::shared_ptr<NetworkRepository> network)
    : m_network(std::move(network))
{ }

QCoro::Task<LibraryDirectoryResponse> LibraryDirectoryRepository::apiLibraryDirectory(LibraryDirectoryRequest request)
{
    try {
        const auto network = m_network;
        const bool nearby = request.searchesNearby();
        RequestOptions options{.queryParameters = queryParametersOf(request.toJson())};
        const ApiAnswer answer
            = co_await network->getRequest(nearby ? QStringLiteral("libraries/nearby") : QStringLiteral("libraries"),
                                           UrlSuffix::Get, false, std::move(options));
        LibraryDirectoryResponse response = co_await answer.read<LibraryDirectoryResponse>();
        // The request was taken by value, so its search text is still there after the awaits.
        co_return nearby ? filteredNearby(std::move(response), request.search()) : response;
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
