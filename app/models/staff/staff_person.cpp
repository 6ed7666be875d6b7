/*
 * Reads a person from JSON, with 0 standing in for an id that can't be read, and shortens the name
 * to initials.
 */
#include "models/staff/staff_person.h"

#include "models/record_json.h"
#include "utils/json_utils.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

// The first user-perceived character, so that a letter with its marks or a
// character outside the basic plane stays whole.
QString firstCharacter(const QString& word)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = finder.toNextBoundary();
    // The finder answers -1 when there is no further boundary; the fallback of 1 is harmless for
    // an empty word, since left() then gives an empty text.
    return word.left(end > 0 ? end : 1);
}

}  // namespace

QString StaffPerson::initials() const
{
    // simplified() folds runs of blanks and line breaks, so a blank name leaves no words, just
    // like an absent one.
    const QStringList words = name.value_or(QString()).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QStringLiteral("?");
    QString letters = firstCharacter(words.first());
    // Middle words are skipped: "one two three" gives "OT", and "one" gives "O" instead of the
    // same letter twice.
    if (words.size() > 1)
        letters += firstCharacter(words.last());
    return letters.toUpper();
}

StaffPerson StaffPerson::fromJson(const Json& value)
{
    return {
        .id = JsonUtils::integer(value, {"id"}).value_or(0),
        .name = JsonUtils::string(value, {"name"}),
        .email = JsonUtils::string(value, {"email"}),
        .phone = JsonUtils::string(value, {"phone"}),
        .profileImageUrl = JsonUtils::string(value, {"profile_image_url"}),
    };
}

std::optional<StaffPerson> StaffPerson::maybe(const Json& value)
{
    return readIfObject<StaffPerson>(value);
}
