/*
 * Gathers what a library's page shows: the library, its first books, coming events, plans and the
 * reader's own membership. All five calls go through get(), which sends the request and turns
 * failures into DataException, and then read the body themselves. By default get() sends a token
 * only if there is one; the membership call asks for it to be required. The plans call is the one
 * that treats a certain failure as a normal outcome.
 */
#include "repository/library_detail_repository.h"

#include "models/record_json.h"
#include "models/response/api_response.h"
#include "network/data_exception.h"
#include "network/network_repository.h"

namespace {

QString libraryPath(qint64 libraryId)
{
    return QStringLiteral("libraries/") + QString::number(libraryId);
}

// "data" read as a list of Item; anything but a list gives none.
template <class Item>
QList<Item> dataList(const Json& body)
{
    return readList<Item>(Envelope::dataOf(body));
}

}  // namespace

std::shared_ptr<LibraryDetailRepository> makeLibraryDetailRepository(Ref& ref)
{
    return std::make_shared<LibraryDetailRepository>(ref.watch(networkRepositoryProvider));
}

LibraryDetailRepository::LibraryDetailRepository(std::shared_ptr<NetworkRepository> network)
    : m_network(std::move(network))
{ }

QCoro::Task<ApiAnswer> LibraryDetailRepository::get(QString path, bool authorized, std::optional<QueryParameters> query)
{
    try {
        const auto network = m_network;
        // Exactly one of the two modes is on: a required token switches the optional one off, and
        // the other way round.
        RequestOptions options{.optionalAuthorization = !authorized, .queryParameters = std::move(query)};
        co_return co_await network->getRequest(path, UrlSuffix::Get, authorized, std::move(options));
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<Library> LibraryDetailRepository::apiLibrary(qint64 libraryId)
{
    const ApiAnswer answer = co_await get(libraryPath(libraryId));
    co_return co_await answer.read([](const Json& body) { return Library::fromJson(Envelope::dataOf(body)); });
}

QCoro::Task<LibraryBooks> LibraryDetailRepository::apiBooks(qint64 libraryId)
{
    const ApiAnswer answer = co_await get(QStringLiteral("books"), false,
                                          QueryParameters{{QStringLiteral("library_id"), libraryId},
                                                          {QStringLiteral("per_page"), 10},
                                                          {QStringLiteral("sort"), "title"}});
    co_return co_await answer.read([](const Json& body) {
        QList<Book> books = dataList<Book>(body);
        // The total sits two levels down, at "meta", "pagination", "total".
        const std::optional<qint64> total
            = JsonUtils::integer(nestedObject(nestedObject(body, {"meta"}), {"pagination"}), {"total"});
        // The size must be taken before the list is moved out in the next step. It is the
        // fallback: ten books with a total of 42 report 42, and ten without a total report 10.
        const qint64 count = books.size();
        return LibraryBooks{.books = std::move(books), .total = total.value_or(count)};
    });
}

QCoro::Task<QList<Event>> LibraryDetailRepository::apiEvents(qint64 libraryId)
{
    const ApiAnswer answer = co_await get(QStringLiteral("events"), false,
                                          QueryParameters{{QStringLiteral("library_id"), libraryId},
                                                          {QStringLiteral("upcoming"), "true"},
                                                          {QStringLiteral("per_page"), 10}});
    co_return co_await answer.read([](const Json& body) { return dataList<Event>(body); });
}

QCoro::Task<std::optional<QList<MembershipPlan>>> LibraryDetailRepository::apiPlans(qint64 libraryId)
{
    // Kept outside the try so that the body is read after it. A 401 is thus accepted only from the
    // request itself, and the answer stays empty in that case.
    std::optional<ApiAnswer> answer;
    try {
        answer = co_await get(libraryPath(libraryId) + QStringLiteral("/plans"));
    } catch (const DataException& failure) {
        // Plans for members only: the page invites a guest to sign in instead.
        if (failure.statusCode() != 401)
            throw;
    }
    // No value means the plans were refused, while an empty list means the answer held none.
    // Callers have to keep the two apart.
    if (!answer)
        co_return std::nullopt;
    co_return co_await answer->read([](const Json& body) { return dataList<MembershipPlan>(body); });
}

QCoro::Task<std::optional<Membership>> LibraryDetailRepository::apiMyMembership(qint64 libraryId)
{
    const ApiAnswer answer
        = co_await get(QStringLiteral("me/subscriptions"), true, QueryParameters{{QStringLiteral("per_page"), 100}});
    // A membership holds its library's id as text, so the number is converted once for comparing:
    // 12 becomes "12".
    const QString wanted = QString::number(libraryId);
    // Capturing wanted by reference works because the read is awaited here, which keeps this
    // coroutine's frame alive until it ends. The first membership that matches wins; without a
    // match the result is empty.
    co_return co_await answer.read([&wanted](const Json& body) -> std::optional<Membership> {
        for (const Membership& membership : dataList<Membership>(body)) {
            if (membership.library.id == wanted)
                return membership;
        }
        return std::nullopt;
    });
}
