// How fast list answers are read: the envelope, the paging block and small
// book-like records, each with a cover address made absolute.
#include "env/environment_config.h"
#include "models/response/api_response.h"
#include "models/response/pagination.h"
#include "utils/json_utils.h"

#include <QByteArray>
#include <QList>
#include <benchmark/benchmark.h>

namespace {

// Every field is optional, so a record can be held even when a value is absent.
struct BookItem
{
    std::optional<qint64> id;
    std::optional<QString> title;
    std::optional<QString> author;
    std::optional<QString> cover;
    std::optional<qint64> availableCopies;
    std::optional<bool> available;

    static BookItem fromJson(const Json& item)
    {
        // The values fill the fields by position, so this order must follow the declarations
        // above: title and author share a type, and swapping them would still compile.
        return {
            JsonUtils::integer(item, {"id", "book_id"}),
            JsonUtils::string(item, {"title", "name"}),
            JsonUtils::string(item, {"author", "author_name"}),
            EnvironmentConfig::absoluteUrl(JsonUtils::string(item, {"cover", "cover_url", "image"})),
            JsonUtils::integer(item, {"available_copies", "copies_available"}),
            JsonUtils::boolean(item, {"is_available", "available"}),
        };
    }
};

struct BooksData
{
    QList<BookItem> books;
    Pagination pagination;

    static BooksData fromJson(const Json& data, const Json& meta)
    {
        return {readList<BookItem>(data, {"books", "items"}), Pagination::fromJson(meta)};
    }
};

using BooksResponse = ApiResponse<BooksData>;

// Builds the body by hand, so no JSON writer is involved. The count should be at least 1, because
// check() looks at the last record.
QByteArray listAnswer(int count)
{
    QByteArray body = R"({"success":true,"message":"Books loaded","data":[)";
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            body += ',';
        const QByteArray n = QByteArray::number(i);
        // Copies and availability vary independently: record 7 gets 0 copies (7 % 7) yet is
        // available, as 7 % 3 is 1, while record 3 has 3 copies and is not.
        body += R"({"id":)" + n + R"(,"title":"The Book of Rivers )" + n + R"(","author":"Amina Qureshi",)"
            + R"("cover":"/storage/covers/)" + n + R"(.jpg","available_copies":)" + QByteArray::number(i % 7)
            + R"(,"is_available":)" + (i % 3 ? "true" : "false") + "}";
    }
    // The total agrees with 40 full pages: 25 records a page give 1000. The three closing braces
    // end the pagination, the meta and the whole answer.
    body += R"(],"meta":{"pagination":{"current_page":1,"per_page":)" + QByteArray::number(count)
        + R"(,"last_page":40,"total":)" + QByteArray::number(count * 40) + "}}}";
    return body;
}

void check(const BooksResponse& response, int count)
{
    // The size is compared first, so last() is reached only when the list holds the expected
    // number of records.
    if (response.data.books.size() != count || !response.data.books.last().cover || response.success != true)
        throw std::logic_error("benchmark answer read wrongly");
}

// Parsing happens once, before the loop, so the time covers only turning the parsed body into
// records and freeing them.
void readAlreadyParsed(benchmark::State& state)
{
    const int count = int(state.range(0));
    const Json body = *parseJson(listAnswer(count));
    check(BooksResponse::fromJson(body), count);
    for (auto _ : state) {
        BooksResponse response = BooksResponse::fromJson(body);
        // Keeps the compiler from dropping a result that nothing else uses.
        benchmark::DoNotOptimize(response);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The parsed body is a temporary, so its destruction is timed along with parsing and reading.
void parseAndRead(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QByteArray bytes = listAnswer(count);
    check(BooksResponse::fromJson(*parseJson(bytes)), count);
    for (auto _ : state) {
        BooksResponse response = BooksResponse::fromJson(*parseJson(bytes));
        benchmark::DoNotOptimize(response);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The parsing share of parseAndRead, on the same bytes; the parsed body is freed within each pass.
void parseOnly(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QByteArray bytes = listAnswer(count);
    for (auto _ : state) {
        auto body = parseJson(bytes);
        benchmark::DoNotOptimize(body);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

}  // namespace

// Each Arg arrives as state.range(0), the number of records in the answer.
BENCHMARK(readAlreadyParsed)->Arg(25)->Arg(1000);
BENCHMARK(parseAndRead)->Arg(25)->Arg(1000);
BENCHMARK(parseOnly)->Arg(25)->Arg(1000);

BENCHMARK_MAIN();
