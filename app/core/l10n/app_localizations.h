#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// Tells which of the application's two languages is active. It holds no texts: each
// place that shows a text picks its English or Urdu form (see tr2). The language
// follows the system; nothing stores a choice.
class AppLocalizations
{
public:
    virtual ~AppLocalizations() = default;

    // The canonical locale name: "en" or "ur".
    virtual QString localeName() const = 0;

    bool isUrdu() const { return localeName() == QLatin1String("ur"); }

    // The supported locale names, the fallback first: "en", "ur".
    static QStringList supportedLocales();

    // A language tag ("ur-PK", "en_GB", "iw") is supported when its language, after
    // the replacement of deprecated codes, is English or Urdu.
    static bool isSupported(QStringView languageTag);

    // The object for a supported tag; throws std::invalid_argument naming any other.
    static const AppLocalizations& load(QStringView languageTag);

    // The first of the user's preferred languages that is supported, else English.
    static const AppLocalizations& resolve(const QStringList& preferredLanguages);

    // Makes a language the active one and tells the listener (the interface sets the
    // layout direction with it: right to left for Urdu).
    static void install(const AppLocalizations& localizations);
    using LanguageListener = std::function<void(const AppLocalizations&)>;
    static void setLanguageListener(LanguageListener listener);
    static void installSystemLanguage();

    static const AppLocalizations& current();
};

class AppLocalizationsEn final : public AppLocalizations
{
public:
    QString localeName() const override { return QStringLiteral("en"); }
};

class AppLocalizationsUr final : public AppLocalizations
{
public:
    QString localeName() const override { return QStringLiteral("ur"); }
};

// The active language.
inline const AppLocalizations& loc()
{
    return AppLocalizations::current();
}

// The form of a text in the active language.
inline QString tr2(const QString& english, const QString& urdu)
{
    return loc().isUrdu() ? urdu : english;
}

// The same for texts written in the source as UTF-8 literals.
inline QString tr2(const char* english, const char* urdu)
{
    return tr2(QString::fromUtf8(english), QString::fromUtf8(urdu));
}
