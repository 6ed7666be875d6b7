/*
 * Fetches one book and turns the service's enveloped answer into a BookDetail, with failures
 * rethrown as DataException.
 */
#include "repository/book_detail_repository.h"

#include "models/response/api_response.h"
#include "network/data_exception.h"
#include "network/network_repository.h"
#include "network/path_segment.h"

std::shared_ptr<BookDetailRepository> makeBookDetailRepository(Ref& ref)
{
    return std::make_shared<BookDetailRepository>(ref.watch(networkRepositoryProvider));
}

BookDetailRepository::BookDetailRepository(std::shared_ptr<NetworkRepository> network) : m_network(std::move(network))
{ }

QCoro::Task<BookDetail> BookDetailRepository::apiBook(QString bookId)
{
    try {
        // The local copy keeps the network object alive while the coroutine is suspended, even if
        // the repository goes.
        const auto network = m_network;
        RequestOptions options{.optionalAuthorization = true};
        const ApiAnswer answer = co_await network->getRequest(QStringLiteral("books/") + pathSegment(bookId),
                                                              UrlSuffix::Get, false, std::move(options));
        // Awaiting here, inside the try, lets a failure while reading the body reach the same
        // conversion as a failed request.
        co_return co_await answer.read([](const Json& body) { return BookDetail::fromJson(Envelope::dataOf(body)); });
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
