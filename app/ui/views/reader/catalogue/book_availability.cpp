/*
 * Words the number of free copies in the active language, choosing singular or plural by the
 * total.
 */
#include "views/reader/catalogue/book_availability.h"

#include "l10n/app_localizations.h"
#include "utils/utils.h"

BookAvailability BookAvailability::of(qint64 available, qint64 total)
{
    const QString totalText = Utils::formatCount(total);
    const QString availableText = Utils::formatCount(available);
    const bool one = total == 1;
    // Anything below 1 counts as on loan, so of(-1, 1) gives "On loan · 1 copy".
    if (available < 1) {
        return {.text = one
                    ? tr2(QStringLiteral("On loan · 1 copy"), QStringLiteral("مستعار · 1 نسخہ"))
                    : tr2(QStringLiteral("On loan · %1 copies"), QStringLiteral("مستعار · %1 نسخے")).arg(totalText),
                .onLoan = true};
    }
    // The numbered places let the Urdu text name the total first while the arguments keep one
    // order.
    const QString text = one
        ? tr2(QStringLiteral("%1 of 1 copy available"), QStringLiteral("1 میں سے %1 نسخہ دستیاب")).arg(availableText)
        : tr2(QStringLiteral("%1 of %2 copies available"), QStringLiteral("%2 میں سے %1 نسخے دستیاب"))
              .arg(availableText, totalText);
    return {.text = text, .onLoan = false};
}
