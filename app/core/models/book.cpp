#include "models/book.h"

#include "env/environment_config.h"
#include "models/record_json.h"
#include "utils/json_utils.h"

#include <QStringList>

namespace {

// "authors" as names joined with ", ", else "author" as a name.
std::optional<QString> authorOf(const Json& value)
{
    const Json& authors = fieldOf(value, {"authors"});
    if (authors.is_array()) {
        QStringList names;
        for (const Json& entry : authors) {
            if (std::optional<QString> name = JsonUtils::name(entry))
                names.append(*name);
        }
        if (!names.isEmpty())
            return names.join(QStringLiteral(", "));
    }
    return JsonUtils::name(fieldOf(value, {"author"}));
}

// The copy counts live in "availability" when the book has it, else on the book.
const Json& copySourceOf(const Json& value)
{
    const Json& availability = fieldOf(value, {"availability"});
    return availability.is_object() ? availability : value;
}

// "total_copies", else the sum over "holding_libraries" when that lists any.
std::optional<qint64> totalCopiesOf(const Json& source)
{
    if (const std::optional<qint64> total = JsonUtils::integer(source, {"total_copies", "total_copies_in_library"}))
        return total;
    const Json& holdings = fieldOf(source, {"holding_libraries"});
    if (!holdings.is_array() || holdings.empty())
        return std::nullopt;
    qint64 sum = 0;
    for (const Json& holding : holdings)
        sum += JsonUtils::integer(holding, {"total_copies"}).value_or(0);
    return sum;
}

}  // namespace

Book Book::fromJson(const Json& value)
{
    if (!value.is_object())
        return {};
    const Json& copies = copySourceOf(value);
    return {
        .id = JsonUtils::string(value, {"generic_book_id", "id", "book_id"}),
        .title = JsonUtils::string(value, {"title", "name"}),
        .author = authorOf(value),
        .coverUrl = EnvironmentConfig::absoluteUrl(JsonUtils::string(value, {"cover_url", "cover_image", "image_url"})),
        .category = JsonUtils::name(fieldOf(value, {"category"})),
        .isbn = JsonUtils::string(value, {"isbn", "isbn_13", "isbn_10"}),
        .copiesTotal = totalCopiesOf(copies),
        .availableCopies = JsonUtils::integer(copies, {"available_copies", "available_copies_count"}),
    };
}

Json Book::toJson() const
{
    return {
        {"id", jsonOrNull(id)},
        {"title", jsonOrNull(title)},
        {"author", jsonOrNull(author)},
        {"cover_url", jsonOrNull(coverUrl)},
        {"category", jsonOrNull(category)},
        {"isbn", jsonOrNull(isbn)},
        {"total_copies", jsonOrNull(copiesTotal)},
        {"available_copies", jsonOrNull(availableCopies)},
    };
}
