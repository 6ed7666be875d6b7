/*
 * Fetches one tab of the reader's books and parses it into a MyBooksResponse. The borrowed tab
 * sends two loan requests together and joins their lists before parsing; the wishlist has its own
 * path, and the remaining tabs share the loans path and differ only in their query. Failures on
 * any of these ways leave as DataException.
 */
#include "repository/my_books_repository.h"

#include "network/data_exception.h"
#include "network/network_repository.h"
#include "network/query_string.h"
#include "toolkit/async.h"

namespace {

const QString loansPath = QStringLiteral("me/loans");

// The overdue answer with the active answer's loans after its own, without paging.
Json joinedLoans(const Json& overdue, const Json& active)
{
    Json joined = overdue.is_object() ? overdue : Json::object();
    Json loans = Json::array();
    // The order decides the result: two overdue and three active loans give five, the overdue ones
    // first. An answer whose data is no list adds nothing.
    for (const Json* answer : {&overdue, &active}) {
        const Json& data = Envelope::dataOf(*answer);
        if (data.is_array())
            loans.insert(loans.end(), data.begin(), data.end());
    }
    joined["data"] = std::move(loans);
    // The paging of one answer would not describe the joined list, so it is cleared.
    joined["meta"] = nullptr;
    return joined;
}

}  // namespace

std::shared_ptr<MyBooksRepository> makeMyBooksRepository(Ref& ref)
{
    return std::make_shared<MyBooksRepository>(ref.watch(networkRepositoryProvider));
}

MyBooksRepository::MyBooksRepository(std::shared_ptr<NetworkRepository> network) : m_network(std::move(network))
{ }

QCoro::Task<MyBooksResponse> MyBooksRepository::apiMyBooks(MyBooksRequest request)
{
    try {
        const auto network = m_network;
        const QString tab = request.tabOrDefault();
        const auto get = [&network](const QString& path, const Json& query) {
            return network->getRequest(path, UrlSuffix::Get, true, {.queryParameters = queryParametersOf(query)});
        };
        if (tab == QLatin1String("borrowed")) {
            const auto answers = co_await whenAll(get(loansPath, request.toJson(QStringLiteral("overdue"))),
                                                  get(loansPath, request.toJson(QStringLiteral("active"))));
            const ApiAnswer& overdue = std::get<0>(answers);
            const ApiAnswer& active = std::get<1>(answers);
            // Read together, through the larger one: off the window's thread when either is large.
            const ApiAnswer& reading = active.large ? active : overdue;
            // The lambda ignores its argument because it needs both bodies. Its references stay
            // valid since this coroutine waits, with its locals alive, until the reading is done.
            co_return co_await reading.read([&overdue, &active, &tab](const Json&) {
                return MyBooksResponse::fromJson(joinedLoans(overdue.json(), active.json()), tab);
            });
        }
        const QString path = tab == QLatin1String("wishlist") ? QStringLiteral("me/wishlist") : loansPath;
        const ApiAnswer answer = co_await get(path, request.toJson());
        co_return co_await answer.read([&tab](const Json& body) { return MyBooksResponse::fromJson(body, tab); });
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
