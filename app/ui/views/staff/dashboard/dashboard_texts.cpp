/*
 * Words the dashboard's greeting, title, counts and dates in the active language, taking the
 * English or the Urdu text through tr2 at the moment of the call, so a text has to be asked for
 * again after the language changes. The three count functions differ in their words and share
 * countedText, which chooses between the singular text and a number with a suffix.
 */
#include "views/staff/dashboard/dashboard_texts.h"

#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "utils/date_pattern.h"
#include "utils/utils.h"

#include <QLocale>

QString dashboardGreeting(QTime time, const QString& firstName)
{
    // An invalid QTime gives hour -1 and so reads as morning; 12:00 already counts as afternoon
    // and 17:00 as evening.
    const int hour = time.hour();
    QString greeting;
    if (hour < 12)
        greeting = tr2(QStringLiteral("Good morning"), QStringLiteral("صبح بخیر"));
    else if (hour < 17)
        greeting = tr2(QStringLiteral("Good afternoon"), QStringLiteral("سہ پہر بخیر"));
    else
        greeting = tr2(QStringLiteral("Good evening"), QStringLiteral("شام بخیر"));
    const QString name = firstName.trimmed();
    if (name.isEmpty())
        return greeting;
    return greeting + tr2(QStringLiteral(", "), QStringLiteral("، ")) + name;
}

QString dashboardTitle(const QList<StaffLibrary>& libraries, const std::optional<StaffLibrary>& selected)
{
    // A sole library names the page even when nothing is selected; a missing or empty name ends at
    // the plain word below.
    std::optional<QString> name;
    if (libraries.size() == 1)
        name = libraries.first().name;
    else if (selected)
        name = selected->name;
    else
        name = tr2(QStringLiteral("All libraries"), QStringLiteral("تمام لائبریریاں"));
    if (!name || name->isEmpty())
        return tr2(QStringLiteral("Dashboard"), QStringLiteral("ڈیش بورڈ"));
    return *name;
}

QString countedText(qint64 count, const QString& one, const QString& otherSuffix, QString (*number)(qint64))
{
    // The singular text holds its own digit, so number is not called for 1; 0 and 5 both take the
    // suffix.
    return count == 1 ? one : number(count) + otherSuffix;
}

QString titleCount(qint64 titles)
{
    return countedText(titles, tr2(QStringLiteral("1 title"), QStringLiteral("1 عنوان")),
                       tr2(QStringLiteral(" titles"), QStringLiteral(" عنوانات")), Utils::formatPlainCount);
}

QString roomCount(qint64 rooms)
{
    return countedText(rooms, tr2(QStringLiteral("1 Room"), QStringLiteral("1 کمرہ")),
                       tr2(QStringLiteral(" Rooms"), QStringLiteral(" کمرے")), Utils::formatPlainCount);
}

QString loanCount(qint64 loans)
{
    return countedText(loans, tr2(QStringLiteral("1 loan"), QStringLiteral("1 قرض")),
                       tr2(QStringLiteral(" loans"), QStringLiteral(" قرض")), Utils::formatPlainCount);
}

QString serviceDate(const QDateTime& moment, const QString& icuPattern)
{
    // Two skeletons name a whole date in the language's own order.
    QString pattern = icuPattern;
    if (icuPattern == QStringLiteral("yMMMM"))
        pattern = QStringLiteral("MMMM y");
    else if (icuPattern == QStringLiteral("yMMMd"))
        pattern = tr2(QStringLiteral("MMM d, y"), QStringLiteral("d MMM y"));
    const QLocale locale = appLocale();
    // A pattern other than the two above goes through as given; the locale supplies the month
    // names.
    return locale.toString(moment, qtDateFormatFromIcuPattern(pattern));
}
