/*
 * Changes the catalogue filters by copy and turns them into the query for one page of results.
 */
#include "models/catalog.h"

#include "models/record_json.h"

BookFilters BookFilters::copyWith(const BookFilterChange& change) const
{
    BookFilters changed = *this;
    if (change.search)
        changed.search = *change.search;
    // The dereference strips only the outer optional, so an empty inner one overwrites the old
    // choice.
    if (change.category)
        changed.category = *change.category;
    if (change.language)
        changed.language = *change.language;
    if (change.availableOnly)
        changed.availableOnly = *change.availableOnly;
    if (change.clearLibrary) {
        // The name labels the id, so both go together.
        changed.libraryId.reset();
        changed.libraryName.reset();
    }
    return changed;
}

Json BookFilters::toQuery(qint64 page) const
{
    const QString text = search.trimmed();
    Json json = Json::object();
    // A search of blanks only counts as no search.
    json["search"] = text.isEmpty() ? Json(nullptr) : Json(toStdString(text));
    json["category_id"] = category ? Json(category->id) : Json(nullptr);
    json["language_id"] = language ? Json(language->id) : Json(nullptr);
    json["library_id"] = jsonOrNull(libraryId);
    json["availability"] = availableOnly ? Json("available") : Json(nullptr);
    json["sort"] = "title";
    json["page"] = page;
    json["per_page"] = 20;
    return json;
}
