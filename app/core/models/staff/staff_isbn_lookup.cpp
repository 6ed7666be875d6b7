/*
 * Reads the two sides of an ISBN lookup: the match in the service's own catalogue and the details
 * found outside it. StaffIsbnLookup::fromJson reads both blocks first and only then settles how
 * many copies are held.
 */
#include "models/staff/staff_isbn_lookup.h"

#include "models/record_json.h"
#include "utils/json_utils.h"

// The id stays empty rather than becoming 0, so a lookup without a match does not look like one
// with a real entry.
StaffCatalogueTitle StaffCatalogueTitle::fromJson(const Json& value)
{
    return {
        .id = JsonUtils::integer(value, {"id"}),
        .title = JsonUtils::string(value, {"title"}),
        .authors = readTexts(fieldOf(value, {"authors"})),
        .coverUrl = JsonUtils::string(value, {"cover_url"}),
        .copiesInMyLibraries = JsonUtils::integer(value, {"copies_in_my_libraries"}).value_or(0),
    };
}

// hasMetadata() looks at the title alone, so a block with other details but no title counts as
// nothing found.
StaffBookMetadata StaffBookMetadata::fromJson(const Json& value)
{
    return {
        .title = JsonUtils::string(value, {"title"}),
        .authors = readTexts(fieldOf(value, {"authors"})),
        .publisher = JsonUtils::string(value, {"publisher"}),
        .publicationYear = JsonUtils::integer(value, {"publication_year"}),
        .description = JsonUtils::string(value, {"description"}),
        .pageCount = JsonUtils::integer(value, {"page_count"}),
        .coverImageUrl = JsonUtils::string(value, {"cover_image_url"}),
        .googleBookId = JsonUtils::string(value, {"google_book_id"}),
    };
}

// A count of 3 beside the match and 1 inside it gives 3; without the outer number the inner 1
// stands, and with neither it is 0.
StaffIsbnLookup StaffIsbnLookup::fromJson(const Json& value)
{
    StaffIsbnLookup lookup{
        .catalogue = StaffCatalogueTitle::fromJson(fieldOf(value, {"title"})),
        .metadata = StaffBookMetadata::fromJson(fieldOf(value, {"metadata"})),
        .providersAvailable = JsonUtils::boolean(value, {"providers_available"}).value_or(true),
    };
    // The count stands beside the match in the answer; inside it is read as well.
    if (const std::optional<qint64> held = JsonUtils::integer(value, {"copies_in_my_libraries"}))
        lookup.catalogue.copiesInMyLibraries = *held;
    return lookup;
}
