/*
 * Fetches the category list, the language list and pages of books through the shared network
 * layer. The two lists go through options(), which awaits get() and boils the body down to id and
 * name pairs, while apiBooks() awaits the same get() but builds a page with its paging. The load
 * functions at the end connect the providers to these calls.
 */
#include "repository/catalog_repository.h"

#include "models/record_json.h"
#include "models/response/api_response.h"
#include "network/data_exception.h"
#include "network/query_string.h"
#include "utils/json_utils.h"

namespace {

// The entries of "data" that have an id (a number, or a text holding one) and a name.
QList<CatalogOption> optionsOf(const Json& body)
{
    QList<CatalogOption> options;
    const Json& data = Envelope::dataOf(body);
    // A "data" that is not a list gives an empty result, not an error.
    if (!data.is_array())
        return options;
    for (const Json& entry : data) {
        // The id is asked for only when the entry is an object. An entry lacking either value is
        // skipped, so three entries of which one has no name give two options.
        const std::optional<qint64> id = entry.is_object() ? JsonUtils::integer(entry, {"id"}) : std::nullopt;
        const std::optional<QString> name = JsonUtils::name(entry);
        if (id && name)
            options.append(CatalogOption{.id = *id, .name = *name});
    }
    return options;
}

}  // namespace

std::shared_ptr<CatalogRepository> makeCatalogRepository(Ref& ref)
{
    return std::make_shared<CatalogRepository>(ref.watch(networkRepositoryProvider));
}

CatalogRepository::CatalogRepository(std::shared_ptr<NetworkRepository> network) : m_network(std::move(network))
{ }

QCoro::Task<ApiAnswer> CatalogRepository::get(QString path, QueryParameters query)
{
    try {
        // The copy lives in the coroutine's frame, so the network object outlasts the await even
        // if this repository is destroyed meanwhile.
        const auto network = m_network;
        RequestOptions options{.optionalAuthorization = true, .queryParameters = std::move(query)};
        co_return co_await network->getRequest(path, UrlSuffix::Get, false, std::move(options));
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<QList<CatalogOption>> CatalogRepository::options(QString path)
{
    const ApiAnswer answer = co_await get(path, QueryParameters{{QStringLiteral("per_page"), 100}});
    co_return co_await answer.read([](const Json& body) { return optionsOf(body); });
}

QCoro::Task<QList<CatalogOption>> CatalogRepository::apiCategories()
{
    return options(QStringLiteral("base-data/categories"));
}

QCoro::Task<QList<CatalogOption>> CatalogRepository::apiLanguages()
{
    return options(QStringLiteral("base-data/languages"));
}

QCoro::Task<PageResult<Book>> CatalogRepository::apiBooks(BookFilters filters, qint64 page)
{
    const ApiAnswer answer = co_await get(QStringLiteral("books"), queryParametersOf(filters.toQuery(page)));
    co_return co_await answer.read([page](const Json& body) {
        // The items come from "data" and the paging from "meta" beside it; the requested page
        // number is passed along with both.
        return PageResult<Book>::fromPage(readList<Book>(Envelope::dataOf(body)),
                                          Pagination::fromJson(nestedObject(body, {"meta"})), page);
    });
}

QCoro::Task<QList<CatalogOption>> loadBookCategories(Ref& ref)
{
    return ref.watch(catalogRepository)->apiCategories();
}

QCoro::Task<QList<CatalogOption>> loadBookLanguages(Ref& ref)
{
    return ref.watch(catalogRepository)->apiLanguages();
}
