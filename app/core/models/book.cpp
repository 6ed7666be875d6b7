/*
 * Turns the service's book records into Book, BookHolding and BookDetail values, and a Book back
 * into JSON. The helpers in the unnamed namespace settle the cases where a record can hold a value
 * in more than one place or form, such as authors and copy counts. Cover paths go through
 * EnvironmentConfig::absoluteUrl, so a record has to be read while the PictureOriginScope of its
 * answer is open; outside any scope its cover lands on the built-in origin.
 */
#include "models/book.h"

#include "env/environment_config.h"
#include "models/record_json.h"
#include "utils/json_utils.h"

#include <QStringList>

namespace {

// "authors" as names joined with ", ", else "author" as a name.
std::optional<QString> authorOf(const Json& value)
{
    const QStringList names = readNames(fieldOf(value, {"authors"}));
    // A list that yields no names falls through to the single author, so a record with an empty
    // "authors" can still show one.
    if (!names.isEmpty())
        return names.join(QStringLiteral(", "));
    return JsonUtils::name(fieldOf(value, {"author"}));
}

// The copy counts live in "availability" when the book has it, else on the book.
const Json& copySourceOf(const Json& value)
{
    const Json& availability = fieldOf(value, {"availability"});
    // The choice is made for the record as a whole: when "availability" is an object but lacks a
    // count, the book's own count is not consulted. The result is a reference, so the record must
    // outlive its use.
    return availability.is_object() ? availability : value;
}

// "total_copies", else the sum over "holding_libraries" when that lists any.
std::optional<qint64> totalCopiesOf(const Json& source)
{
    // A stated total of 0 is an answer too: it is returned and the holdings are not summed.
    if (const std::optional<qint64> total = JsonUtils::integer(source, {"total_copies", "total_copies_in_library"}))
        return total;
    const Json& holdings = fieldOf(source, {"holding_libraries"});
    // Without any holdings the total is unknown, which is kept apart from a total of 0.
    if (!holdings.is_array() || holdings.empty())
        return std::nullopt;
    qint64 sum = 0;
    // A holding without a readable count adds 0, so 3, none and 2 give 5.
    for (const Json& holding : holdings)
        sum += JsonUtils::integer(holding, {"total_copies"}).value_or(0);
    return sum;
}

// "scheme"."code" and "number" of each entry, joined with " · ".
QString classificationOf(const Json& value)
{
    QStringList marks;
    const Json& classifications = fieldOf(value, {"classifications"});
    if (!classifications.is_array())
        return {};
    for (const Json& entry : classifications) {
        QStringList parts;
        // Either part may be missing: code "DDC" with number "823" gives "DDC 823", and the number
        // alone gives "823".
        if (std::optional<QString> code = JsonUtils::string(nestedObject(entry, {"scheme"}), {"code"}))
            parts.append(*code);
        if (std::optional<QString> number = JsonUtils::string(entry, {"number"}))
            parts.append(*number);
        const QString mark = parts.join(QLatin1Char(' '));
        // Leaving out blank entries keeps the joined text free of separators with nothing between
        // them.
        if (!mark.isEmpty())
            marks.append(mark);
    }
    return marks.join(QStringLiteral(" · "));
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
    // The counts are written on the book itself, where copySourceOf looks when there is no
    // "availability". A full http(s) cover address passes absoluteUrl unchanged when this JSON is
    // read again.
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

BookHolding BookHolding::fromJson(const Json& value)
{
    const Json& library = fieldOf(value, {"library"});
    // Without a library object the four library fields stay unset, but the counts below are still
    // read and fall back to 0.
    const bool hasLibrary = library.is_object();
    return {
        .libraryId = hasLibrary ? JsonUtils::integer(library, {"id"}) : std::nullopt,
        .libraryName = hasLibrary ? JsonUtils::name(library) : std::nullopt,
        .city = hasLibrary ? JsonUtils::string(library, {"city"}) : std::nullopt,
        .country = hasLibrary ? JsonUtils::string(library, {"country"}) : std::nullopt,
        .copiesTotal = JsonUtils::integer(value, {"total_copies"}).value_or(0),
        .availableCopies = JsonUtils::integer(value, {"available_copies"}).value_or(0),
    };
}

BookDetail BookDetail::fromJson(const Json& value)
{
    if (!value.is_object())
        return {};
    const Json& availability = fieldOf(value, {"availability"});
    // Unlike Book, the detail takes its counts from "availability" alone. Counts placed on the
    // record itself are ignored, and without the object all three stay unset instead of becoming
    // 0.
    const bool hasAvailability = availability.is_object();
    QList<BookHolding> holdings;
    if (const Json& entries = fieldOf(value, {"holdings"}); entries.is_array()) {
        for (const Json& entry : entries)
            holdings.append(BookHolding::fromJson(entry));
    }
    // A missing wish-list mark reads as false, while a missing rating or rating count stays unset,
    // so that "not rated" differs from 0.
    return {
        .id = JsonUtils::string(value, {"id", "generic_book_id"}),
        .title = JsonUtils::string(value, {"title"}),
        .authors = readNames(fieldOf(value, {"authors"})),
        .isbn = JsonUtils::string(value, {"isbn"}),
        .description = JsonUtils::string(value, {"description"}),
        .edition = JsonUtils::string(value, {"edition"}),
        .publicationYear = JsonUtils::integer(value, {"publication_year"}),
        .pageCount = JsonUtils::integer(value, {"page_count"}),
        .coverUrl = EnvironmentConfig::absoluteUrl(JsonUtils::string(value, {"cover_url"})),
        .publisher = JsonUtils::name(fieldOf(value, {"publisher"})),
        .category = JsonUtils::name(fieldOf(value, {"category"})),
        .language = JsonUtils::name(fieldOf(value, {"language"})),
        .originalLanguage = JsonUtils::name(fieldOf(value, {"original_language"})),
        .materialType = JsonUtils::name(fieldOf(value, {"material_type"})),
        .classification = classificationOf(value),
        .copiesTotal = hasAvailability ? JsonUtils::integer(availability, {"total_copies"}) : std::nullopt,
        .availableCopies = hasAvailability ? JsonUtils::integer(availability, {"available_copies"}) : std::nullopt,
        .librariesCount = hasAvailability ? JsonUtils::integer(availability, {"libraries_count"}) : std::nullopt,
        .wishlisted = JsonUtils::boolean(value, {"is_wishlisted"}).value_or(false),
        .averageRating = JsonUtils::decimal(value, {"average_rating"}),
        .ratingsCount = JsonUtils::integer(value, {"ratings_count"}),
        .holdings = std::move(holdings),
    };
}

Book BookDetail::asBook() const
{
    // Carries over these four fields only; category, ISBN and the copy counts keep their defaults
    // even when the detail has them. Without authors the author is an empty text here, not an
    // unset one.
    return {.id = id, .title = title, .author = authors.join(QStringLiteral(", ")), .coverUrl = coverUrl};
}
