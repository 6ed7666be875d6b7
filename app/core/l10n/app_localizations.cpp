/*
 * Maps language tags to one of two shared language objects and keeps a pointer to the active one.
 * A tag is reduced to its language code and find compares that with the two names; isSupported,
 * load and resolve differ in what they do when nothing matches. install switches the pointer and
 * then calls the listener, and until the first install English is active.
 */
#include "l10n/app_localizations.h"

#include <QHash>
#include <stdexcept>

namespace {

const AppLocalizationsEn english;
const AppLocalizationsUr urdu;
const AppLocalizations* active = &english;

AppLocalizations::LanguageListener& languageListener()
{
    static AppLocalizations::LanguageListener listener;
    return listener;
}

// The language subtag of a tag, lower case, with deprecated codes replaced by
// their current ones.
QString languageCode(QStringView languageTag)
{
    // The code ends at the first character that is not a letter: "en_GB" and "en-GB" both give
    // "en", and an empty tag gives an empty code, which find does not match.
    qsizetype end = 0;
    while (end < languageTag.size() && languageTag[end].isLetter())
        ++end;
    const QString code = languageTag.left(end).toString().toLower();
    static const QHash<QString, QString> replacements{
        {QStringLiteral("in"), QStringLiteral("id")}, {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")}, {QStringLiteral("tl"), QStringLiteral("fil")},
    };
    return replacements.value(code, code);
}

const AppLocalizations* find(QStringView languageTag)
{
    const QString code = languageCode(languageTag);
    if (code == english.localeName())
        return &english;
    if (code == urdu.localeName())
        return &urdu;
    return nullptr;
}

}  // namespace

QStringList AppLocalizations::supportedLocales()
{
    return {english.localeName(), urdu.localeName()};
}

bool AppLocalizations::isSupported(QStringView languageTag)
{
    return find(languageTag) != nullptr;
}

const AppLocalizations& AppLocalizations::load(QStringView languageTag)
{
    if (const AppLocalizations* found = find(languageTag))
        return *found;
    throw std::invalid_argument("Unsupported locale: " + languageTag.toString().toStdString());
}

const AppLocalizations& AppLocalizations::resolve(const QStringList& preferredLanguages)
{
    // The user's order decides, not that of supportedLocales: "de-DE", "ur-PK", "en-US" gives
    // Urdu.
    for (const QString& tag : preferredLanguages)
        if (const AppLocalizations* found = find(tag))
            return *found;
    return english;
}

void AppLocalizations::install(const AppLocalizations& localizations)
{
    // Only the address is kept, so the object must outlive its time as the active one. It is set
    // before the listener runs, so that loc() already gives the new language there.
    active = &localizations;
    if (languageListener())
        languageListener()(localizations);
}

void AppLocalizations::setLanguageListener(LanguageListener listener)
{
    // Replaces the earlier listener without calling the new one for the language already active.
    languageListener() = std::move(listener);
}

void AppLocalizations::installSystemLanguage()
{
    install(resolve(QLocale::system().uiLanguages()));
}

const AppLocalizations& AppLocalizations::current()
{
    return *active;
}
