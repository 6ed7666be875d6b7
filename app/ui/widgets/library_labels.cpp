/*
 * Builds the short texts shown for a library from its optional fields. Each function takes the
 * first case that applies and returns empty text when there is nothing to say. Counts go through
 * one helper, which picks the singular or plural wording.
 */
#include "widgets/library_labels.h"

#include "l10n/app_localizations.h"
#include "utils/utils.h"

namespace {

// "1 room" or "N rooms" in the active language: both languages take the singular
// for exactly 1 and the plural otherwise, 0 included.
QString counted(qint64 count, const QString& oneEn, const QString& manyEn, const QString& oneUr, const QString& manyUr)
{
    // The singular text carries its own digit, while the plural starts with a space and follows
    // the number: 1 gives "1 room", 3 gives the formatted 3 and then " rooms".
    if (count == 1)
        return tr2(oneEn, oneUr);
    return Utils::formatPlainCount(count) + tr2(manyEn, manyUr);
}

}  // namespace

QString LibraryLabels::type(const std::optional<QString>& type)
{
    if (!type)
        return {};
    if (*type == QLatin1String("public"))
        return tr2(QStringLiteral("Public"), QStringLiteral("عوامی"));
    if (*type == QLatin1String("private"))
        return tr2(QStringLiteral("Private"), QStringLiteral("نجی"));
    if (*type == QLatin1String("all"))
        return tr2(QStringLiteral("All"), QStringLiteral("سب"));
    // The comparisons are case-sensitive, so "Public" arrives here and is shown untranslated.
    return *type;
}

QString LibraryLabels::holdings(const Library& library)
{
    // Presence decides, not size: a titles count of 0 is still shown and hides the copies.
    if (library.titlesCount)
        return counted(*library.titlesCount, QStringLiteral("1 title available"), QStringLiteral(" titles available"),
                       QStringLiteral("1 عنوان دستیاب"), QStringLiteral(" عنوانات دستیاب"));
    if (library.availableCopiesCount)
        return counted(*library.availableCopiesCount, QStringLiteral("1 copy available"),
                       QStringLiteral(" copies available"), QStringLiteral("1 نسخہ دستیاب"),
                       QStringLiteral(" نسخے دستیاب"));
    // One of the two is enough, and the other then counts as 0: 2 rooms and no shelves count read
    // as 2 rooms and 0 shelves.
    if (library.roomsCount || library.shelvesCount) {
        const QString rooms = counted(library.roomsCount.value_or(0), QStringLiteral("1 room"),
                                      QStringLiteral(" rooms"), QStringLiteral("1 کمرہ"), QStringLiteral(" کمرے"));
        const QString shelves = counted(library.shelvesCount.value_or(0), QStringLiteral("1 shelf"),
                                        QStringLiteral(" shelves"), QStringLiteral("1 شیلف"), QStringLiteral(" شیلف"));
        return rooms + QStringLiteral(" · ") + shelves;
    }
    return {};
}
