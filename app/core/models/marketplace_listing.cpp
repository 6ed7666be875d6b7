/*
 * Turns a marketplace answer into a listing and turns the reader's search, purchase and feedback
 * entries into JSON. Reading gathers the book, copy, library and contact groups of one answer into
 * a flat record, from which the short book for covers is then taken. Nothing is shared between
 * calls. The outgoing texts mostly pass through one helper, which decides whether a key appears at
 * all.
 */
#include "models/marketplace_listing.h"

#include "env/environment_config.h"
#include "models/record_json.h"
#include "utils/json_utils.h"

namespace {

// SVG covers cannot be drawn as pictures.
std::optional<QString> coverOf(const std::optional<QString>& address)
{
    // Tested on the address as sent, before it is made absolute. An address ending in ".svg" gives
    // none, so the screen draws a cover instead.
    if (address && address->endsWith(QLatin1String(".svg")))
        return std::nullopt;
    return EnvironmentConfig::absoluteUrl(address);
}

void putText(Json& json, const char* key, const QString& text)
{
    // An empty text leaves the key out altogether instead of sending "".
    if (!text.isEmpty())
        json[key] = toStdString(text);
}

}  // namespace

MarketplaceListing MarketplaceListing::fromJson(const Json& value)
{
    if (!value.is_object())
        return {};
    const Json& book = nestedObject(value, {"book"});
    const Json& copy = nestedObject(value, {"physical_copy"});
    const Json& library = nestedObject(value, {"library"});
    const Json& contact = nestedObject(value, {"contact"});
    // The listing's own condition wins. With none there and "good" on the physical copy, the
    // result is "good".
    std::optional<QString> condition = JsonUtils::string(value, {"condition"});
    if (!condition)
        condition = JsonUtils::string(copy, {"condition"});
    // Designated initialisers must keep the order in which the struct declares its fields.
    return {
        .id = JsonUtils::integer(value, {"id"}),
        .price = JsonUtils::decimal(value, {"price"}),
        .currency = JsonUtils::string(value, {"currency"}),
        .condition = std::move(condition),
        .description = JsonUtils::string(value, {"description"}),
        .bookId = JsonUtils::string(book, {"id"}),
        .title = JsonUtils::string(book, {"title"}),
        .authors = readNames(fieldOf(book, {"authors"})),
        .coverUrl = coverOf(JsonUtils::string(book, {"cover_url"})),
        .isbn = JsonUtils::string(book, {"isbn_13", "isbn"}),
        .bookDescription = JsonUtils::string(book, {"description"}),
        .edition = JsonUtils::string(book, {"edition"}),
        .publicationYear = JsonUtils::integer(book, {"publication_year"}),
        .publisher = JsonUtils::name(fieldOf(book, {"publisher"})),
        .category = JsonUtils::name(fieldOf(book, {"category"})),
        .language = JsonUtils::name(fieldOf(book, {"language"})),
        .callNumber = JsonUtils::string(copy, {"call_number"}),
        .libraryId = JsonUtils::integer(library, {"id"}),
        .libraryName = JsonUtils::name(library),
        .libraryLocation = JsonUtils::string(library, {"location"}),
        .city = JsonUtils::name(fieldOf(value, {"city"})),
        .contactEmail = JsonUtils::string(contact, {"email"}),
        .contactPhone = JsonUtils::string(contact, {"phone"}),
    };
}

Book MarketplaceListing::asBook() const
{
    return {.id = bookId, .title = title, .author = authors.join(QStringLiteral(", ")), .coverUrl = coverUrl};
}

Json MarketplaceFilters::toQuery(qint64 page) const
{
    // Trimmed first, so a search of only spaces counts as no search and becomes null.
    const QString text = search.trimmed();
    Json json = Json::object();
    json["search"] = text.isEmpty() ? Json(nullptr) : Json(toStdString(text));
    json["city_id"] = jsonOrNull(cityId);
    json["sort"] = jsonOrNull(sort);
    json["page"] = page;
    json["per_page"] = 20;
    return json;
}

Json PurchaseRequest::toJson() const
{
    Json json = {{"full_name", toStdString(fullName)}};
    putText(json, "email", email);
    putText(json, "phone", phone);
    putText(json, "message", message);
    return json;
}

Json FeedbackRequest::toJson() const
{
    Json json = Json::object();
    if (libraryId)
        json["library_id"] = *libraryId;
    // Category and message are written even when empty, unlike the contact texts below.
    json["category"] = toStdString(category);
    if (rating)
        json["rating"] = *rating;
    json["message"] = toStdString(message);
    putText(json, "contact_name", contactName);
    putText(json, "contact_email", contactEmail);
    // An absent device becomes an empty text here, so putText drops both cases alike.
    putText(json, "device", device.value_or(QString()));
    return json;
}
