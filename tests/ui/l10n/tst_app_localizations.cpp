/*
 * Checks how preferred languages map to English or Urdu, and that installing one switches texts
 * and layout direction together. The executable has two roles, chosen in main by an environment
 * variable: normally it runs the tests, and with the variable set it prints the language picked at
 * start-up and ends. followsTheSystemLanguage starts the second role as a child process and
 * compares its output. An installed language holds for the whole process, so it lasts beyond the
 * test that set it.
 */
#include "l10n/app_localizations.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>
#include <stdexcept>

namespace {

// The test runs itself again under another system language to see what the
// program would choose at start-up.
constexpr char probeVariable[] = "ZARVO_LANGUAGE_PROBE";

// Runs in the child process, without QtTest, so that standard output carries only the answer. The
// text has no line end, because the parent compares it whole, for example with "en ltr Back". The
// stream is a temporary and flushes when its statement ends.
int reportSystemLanguage(int argc, char* argv[])
{
    QApplication application(argc, argv);
    AppTheme::install();
    AppLocalizations::installSystemLanguage();
    QTextStream(stdout) << loc().localeName() << ' '
                        << (QGuiApplication::layoutDirection() == Qt::RightToLeft ? "rtl" : "ltr") << ' '
                        << tr2(QStringLiteral("Back"), QStringLiteral("واپس"));
    return 0;
}

}  // namespace

class TestAppLocalizations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The interface follows the language's direction from the theme on.
    void initTestCase() { AppTheme::install(); }

    // Only the language part counts, whatever its case or separator, and the first supported entry
    // in the list wins: French then Urdu gives "ur", English then Urdu gives "en". With no match
    // the result is "en". "urx" guards against comparing just the first two letters.
    void resolvesPreferredLanguages_data()
    {
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Urdu (Pakistan)") << QStringList{"ur-PK"} << "ur";
        QTest::newRow("Urdu, underscore and case") << QStringList{"UR_pk"} << "ur";
        QTest::newRow("Urdu (India)") << QStringList{"ur-IN"} << "ur";
        QTest::newRow("French") << QStringList{"fr-FR"} << "en";
        QTest::newRow("English (UK)") << QStringList{"en-GB"} << "en";
        QTest::newRow("deprecated Hebrew code") << QStringList{"iw"} << "en";
        QTest::newRow("nothing preferred") << QStringList{} << "en";
        QTest::newRow("French, then Urdu") << QStringList{"fr-FR", "ur-PK"} << "ur";
        QTest::newRow("English before Urdu") << QStringList{"en-US", "ur-PK"} << "en";
        QTest::newRow("Urdu-like prefix is not Urdu") << QStringList{"urx"} << "en";
    }
    void resolvesPreferredLanguages()
    {
        QFETCH(QStringList, preferred);
        QFETCH(QString, expected);
        QCOMPARE(AppLocalizations::resolve(preferred).localeName(), expected);
    }

    void supportsEnglishAndUrduOnly()
    {
        QCOMPARE(AppLocalizations::supportedLocales(), (QStringList{"en", "ur"}));
        QVERIFY(AppLocalizations::isSupported(u"ur-PK"));
        QVERIFY(AppLocalizations::isSupported(u"en"));
        QVERIFY(!AppLocalizations::isSupported(u"iw"));
        QVERIFY(!AppLocalizations::isSupported(u"he"));
    }

    void loadingAnUnsupportedLocaleNamesIt()
    {
        // QFAIL is reached only if load returns. The message must hold the locale as it was given,
        // "fr-FR", not a shortened form.
        try {
            AppLocalizations::load(u"fr-FR");
            QFAIL("no error");
        } catch (const std::invalid_argument& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(QLatin1String("fr-FR")), error.what());
        }
    }

    // Urdu comes first so that English then has to undo both the texts and the direction. This
    // also leaves the process in English, left to right.
    void installingSetsTextsAndDirection()
    {
        AppLocalizations::install(AppLocalizations::load(u"ur"));
        QVERIFY(loc().isUrdu());
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(tr2(QStringLiteral("Back"), QStringLiteral("واپس")), QStringLiteral("واپس"));

        AppLocalizations::install(AppLocalizations::load(u"en"));
        QVERIFY(!loc().isUrdu());
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(tr2(QStringLiteral("Back"), QStringLiteral("واپس")), QStringLiteral("Back"));
    }

    void followsTheSystemLanguage_data()
    {
        QTest::addColumn<QString>("systemLocale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Urdu (Pakistan)") << "ur_PK.UTF-8"
                                         << "ur rtl واپس";
        QTest::newRow("French") << "fr_FR.UTF-8"
                                << "en ltr Back";
        QTest::newRow("English (US)") << "en_US.UTF-8"
                                      << "en ltr Back";
        QTest::newRow("Hebrew") << "he_IL.UTF-8"
                                << "en ltr Back";
    }
    void followsTheSystemLanguage()
    {
        QFETCH(QString, systemLocale);
        QFETCH(QString, expected);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only the presence of the variable counts. Without it the child would run the tests again
        // and start further children.
        environment.insert(QLatin1String(probeVariable), QStringLiteral("1"));
        // LC_ALL overrides LC_MESSAGES, which overrides LANG, so all three are set to keep an
        // inherited one from winning.
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
            environment.insert(QLatin1String(variable), systemLocale);
        // LANGUAGE takes names without an encoding: "ur_PK.UTF-8" becomes "ur_PK".
        environment.insert(QStringLiteral("LANGUAGE"), systemLocale.section(QLatin1Char('.'), 0, 0));
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(probe.waitForFinished(60000));
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), expected);
    }
};

int main(int argc, char* argv[])
{
    // Must come before the QApplication below, since a process may hold only one and
    // reportSystemLanguage makes its own.
    if (qEnvironmentVariableIsSet(probeVariable))
        return reportSystemLanguage(argc, argv);
    QApplication application(argc, argv);
    TestAppLocalizations test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_localizations.moc"
