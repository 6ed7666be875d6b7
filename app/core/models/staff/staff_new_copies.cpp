/*
 * Prepares what the add-copy form sends: author names split from one text, a description cut to
 * length, and the request body. StaffNewCopies::toJson writes the keys common to both cases first,
 * then either ends with the catalogue id or goes on to the book's details, calling the two helpers
 * on the way.
 */
#include "models/staff/staff_new_copies.h"

namespace {

constexpr qsizetype descriptionLimit = 500;
// With the ellipsis a cut text has 498 units, or 497 when a surrogate pair at the cut is dropped
// whole.
constexpr qsizetype descriptionKept = 497;

}  // namespace

QStringList staffAuthorNames(const QString& text)
{
    QStringList names;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QString name = piece.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

QString staffShortDescription(const QString& text)
{
    if (text.size() <= descriptionLimit)
        return text;
    qsizetype kept = descriptionKept;
    // Half a character would make the text unreadable as UTF-8 on its way out.
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QChar(0x2026);
}

Json StaffNewCopies::toJson() const
{
    Json body = Json::object();
    body["shelf_id"] = shelfId;
    body["copies"] = copies;
    body["condition"] = toStdString(condition);
    // A number typed for one copy is left out once copies is above 1, since it cannot stand for
    // several.
    if (const QString accession = accessionNumber.trimmed(); copies == 1 && !accession.isEmpty())
        body["accession_number"] = toStdString(accession);
    // Has to stay after the common keys and before the details, which must not go out with a
    // catalogue id.
    if (genericBookId) {
        body["generic_book_id"] = *genericBookId;
        return body;
    }
    body["title"] = toStdString(title.trimmed());
    // Unlike the optional keys below, "title" and "author_names" are sent even when empty, the
    // latter as an empty array.
    Json names = Json::array();
    for (const QString& name : staffAuthorNames(authors))
        names.push_back(toStdString(name));
    body["author_names"] = std::move(names);
    if (const QString text = isbn.trimmed(); !text.isEmpty())
        body["isbn"] = toStdString(text);
    if (const QString text = publisher.trimmed(); !text.isEmpty())
        body["publisher"] = toStdString(text);
    bool isYear = false;
    // toLongLong gives 0 for a text it cannot read, so the flag decides: "2019" is sent, "c. 2019"
    // or an empty text is not.
    const qint64 yearNumber = year.trimmed().toLongLong(&isYear);
    if (isYear)
        body["publication_year"] = yearNumber;
    if (materialTypeId)
        body["material_type_id"] = *materialTypeId;
    if (languageId)
        body["language_id"] = *languageId;
    if (description && !description->isEmpty())
        body["description"] = toStdString(staffShortDescription(*description));
    if (pageCount)
        body["page_count"] = *pageCount;
    if (!withOwnPhoto && coverImageUrl && !coverImageUrl->isEmpty())
        body["cover_image_url"] = toStdString(*coverImageUrl);
    if (googleBookId && !googleBookId->isEmpty())
        body["google_book_id"] = toStdString(*googleBookId);
    return body;
}
