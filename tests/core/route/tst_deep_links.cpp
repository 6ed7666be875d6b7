#include <QtTest>

#include "env/build_settings.h"
#include "route/deep_links.h"

#include <limits>

namespace {

QString site()
{
    return QStringLiteral("https://") + QUrl(QString::fromUtf8(BuildSettings::webUrl)).host();
}

QString describe(const std::optional<DeepLinkTarget>& target)
{
    if (!target)
        return QStringLiteral("none");
    QString kind;
    switch (target->kind) {
    case DeepLinkKind::NearbyLibraries:
        kind = QStringLiteral("nearbyLibraries");
        break;
    case DeepLinkKind::Events:
        kind = QStringLiteral("events");
        break;
    case DeepLinkKind::LibraryDirectory:
        kind = QStringLiteral("libraryDirectory");
        break;
    case DeepLinkKind::Library:
        kind = QStringLiteral("library");
        break;
    case DeepLinkKind::CityLibraries:
        kind = QStringLiteral("cityLibraries");
        break;
    case DeepLinkKind::Event:
        kind = QStringLiteral("event");
        break;
    }
    QString text = kind;
    if (target->id)
        text += QLatin1Char(' ') + QString::number(*target->id);
    if (target->name)
        text += QStringLiteral(" \"%1\"").arg(*target->name);
    return text;
}

QString describe(const std::optional<AuthArgs>& args)
{
    if (!args)
        return QStringLiteral("none");
    return QStringLiteral("token=%1 email=%2")
        .arg(args->token.value_or(QStringLiteral("<none>")), args->email.value_or(QStringLiteral("<none>")));
}

}  // namespace

class TestDeepLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void publicLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("page");  // publicPage
        QTest::addColumn<QString>("section");  // publicPageOrSection

        const QString none = QStringLiteral("none");
        const QString events = QStringLiteral("events");
        const QString directory = QStringLiteral("libraryDirectory");
        const QString host = QUrl(site()).host();
        const auto row = [](const char* name, const QString& link, const QString& page, const QString& section) {
            QTest::newRow(name) << link << page << section;
        };

        // Which links are ours at all
        row("bare path", QStringLiteral("/events"), events, events);
        row("relative path", QStringLiteral("events"), events, events);
        row("website link", site() + QStringLiteral("/events"), events, events);
        row("scheme and host in capitals", QStringLiteral("HTTPS://") + host.toUpper() + QStringLiteral("/events"),
            events, events);
        row("port is not compared", site() + QStringLiteral(":8443/events"), events, events);
        row("surrounding spaces", QStringLiteral("  /events \n"), events, events);
        row("http refused", QStringLiteral("http://") + host + QStringLiteral("/events"), none, none);
        row("other host", QStringLiteral("https://elsewhere.example/events"), none, none);
        row("host that only ends like ours", QStringLiteral("https://evil") + host + QStringLiteral("/events"), none,
            none);
        row("other scheme", QStringLiteral("zarvo://") + host + QStringLiteral("/events"), none, none);
        row("empty", QString(), none, none);
        row("blank", QStringLiteral("   "), none, none);
        row("unparsable", QStringLiteral("https://[broken/events"), none, none);

        // Sections and exact pages
        row("nearby", QStringLiteral("/libraries/nearby"), QStringLiteral("nearbyLibraries"),
            QStringLiteral("nearbyLibraries"));
        row("nearby, trailing and doubled slashes", QStringLiteral("/libraries//nearby/"),
            QStringLiteral("nearbyLibraries"), QStringLiteral("nearbyLibraries"));
        row("libraries alone", QStringLiteral("/libraries"), none, none);
        row("nearby with more", QStringLiteral("/libraries/nearby/map"), none, none);
        row("paths are case-sensitive", QStringLiteral("/Events"), none, none);
        row("events with more", QStringLiteral("/events/5"), none, none);
        row("explore alone", QStringLiteral("/explore"), none, none);
        row("directory", QStringLiteral("/explore/libraries"), directory, directory);
        row("directory, trailing slash", site() + QStringLiteral("/explore/libraries/"), directory, directory);

        // Keyed pages
        row("library with slug", QStringLiteral("/explore/libraries/12-city-central-library"),
            QStringLiteral("library 12 \"City Central Library\""),
            QStringLiteral("library 12 \"City Central Library\""));
        row("library without slug", QStringLiteral("/explore/libraries/12"), QStringLiteral("library 12"),
            QStringLiteral("library 12"));
        row("empty slug", QStringLiteral("/explore/libraries/12-"), QStringLiteral("library 12"),
            QStringLiteral("library 12"));
        row("empty words dropped", QStringLiteral("/explore/libraries/12--main--hall-"),
            QStringLiteral("library 12 \"Main Hall\""), QStringLiteral("library 12 \"Main Hall\""));
        row("only the first letter raised", QStringLiteral("/explore/libraries/3-dHA-phase5"),
            QStringLiteral("library 3 \"DHA Phase5\""), QStringLiteral("library 3 \"DHA Phase5\""));
        row("leading zeros", QStringLiteral("/explore/libraries/007-x"), QStringLiteral("library 7 \"X\""),
            QStringLiteral("library 7 \"X\""));
        row("largest id", QStringLiteral("/explore/libraries/9223372036854775807"),
            QStringLiteral("library 9223372036854775807"), QStringLiteral("library 9223372036854775807"));
        row("too large id", QStringLiteral("/explore/libraries/9223372036854775808"), none, directory);
        row("id 0", QStringLiteral("/explore/libraries/0-main"), none, directory);
        row("not a key", QStringLiteral("/explore/libraries/abc"), none, directory);
        row("slug with other characters", QStringLiteral("/explore/libraries/12-city_central"), none, directory);
        row("encoded slug is decoded", QStringLiteral("/explore/libraries/12-%6Dain"),
            QStringLiteral("library 12 \"Main\""), QStringLiteral("library 12 \"Main\""));
        row("encoded slash stays in its segment", QStringLiteral("/explore/libraries/12-main%2Fhall"), none, directory);
        row("query and fragment ignored", site() + QStringLiteral("/explore/libraries/12-a?ref=mail#top"),
            QStringLiteral("library 12 \"A\""), QStringLiteral("library 12 \"A\""));
        row("library subpage", QStringLiteral("/explore/libraries/12/reviews"), none, directory);
        row("city", QStringLiteral("/explore/libraries/city/7-lahore"), QStringLiteral("cityLibraries 7 \"Lahore\""),
            QStringLiteral("cityLibraries 7 \"Lahore\""));
        row("city, trailing slash", QStringLiteral("/explore/libraries/city/7-lahore/"),
            QStringLiteral("cityLibraries 7 \"Lahore\""), QStringLiteral("cityLibraries 7 \"Lahore\""));
        row("city without key", QStringLiteral("/explore/libraries/city"), none, directory);
        row("city with bad key", QStringLiteral("/explore/libraries/city/lahore"), none, directory);
        row("event", QStringLiteral("/explore/events/5"), QStringLiteral("event 5"), QStringLiteral("event 5"));
        row("event with slug", site() + QStringLiteral("/explore/events/5-book-fair"),
            QStringLiteral("event 5 \"Book Fair\""), QStringLiteral("event 5 \"Book Fair\""));
        row("events under explore", QStringLiteral("/explore/events"), none, events);
        row("event with bad key", QStringLiteral("/explore/events/summer-fair"), none, events);
        row("event subpage", QStringLiteral("/explore/events/5/tickets"), none, events);
        row("unknown explore section", QStringLiteral("/explore/books/5"), none, none);
        row("section on another host", QStringLiteral("https://elsewhere.example/explore/libraries/abc"), none, none);
    }

    void publicLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, page);
        QFETCH(QString, section);
        QCOMPARE(describe(DeepLinks::publicPage(link)), page);
        QCOMPARE(describe(DeepLinks::publicPageOrSection(link)), section);
    }

    void resetLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("expected");

        QTest::newRow("token in the path, e-mail in the query")
            << site() + QStringLiteral("/reset-password/abc123?email=sara%40example.com")
            << QStringLiteral("token=abc123 email=sara@example.com");
        QTest::newRow("token in the query")
            << site() + QStringLiteral("/reset-password?token=tok9&email=sara@example.com")
            << QStringLiteral("token=tok9 email=sara@example.com");
        QTest::newRow("path token wins over the query") << QStringLiteral("/reset-password/fromPath?token=fromQuery")
                                                        << QStringLiteral("token=fromPath email=<none>");
        QTest::newRow("trailing slash reads the query")
            << QStringLiteral("/reset-password/?token=q1") << QStringLiteral("token=q1 email=<none>");
        QTest::newRow("any scheme and host, deeper path")
            << QStringLiteral("zarvo://open/account/reset-password/t1/extra")
            << QStringLiteral("token=t1 email=<none>");
        QTest::newRow("plain http is fine")
            << QStringLiteral("http://elsewhere.example/reset-password/t2") << QStringLiteral("token=t2 email=<none>");
        QTest::newRow("encoded token and plus in the e-mail")
            << QStringLiteral("/reset-password/a%20b?email=a%2Bb%40x.com")
            << QStringLiteral("token=a b email=a+b@x.com");
        QTest::newRow("empty e-mail is none")
            << QStringLiteral("/reset-password/t3?email=") << QStringLiteral("token=t3 email=<none>");
        QTest::newRow("surrounding spaces")
            << QStringLiteral("  /reset-password/t4  ") << QStringLiteral("token=t4 email=<none>");
        QTest::newRow("no token") << QStringLiteral("/reset-password?email=sara@example.com") << QStringLiteral("none");
        QTest::newRow("empty query token") << QStringLiteral("/reset-password?token=") << QStringLiteral("none");
        QTest::newRow("no marker segment") << QStringLiteral("/reset/abc?token=x") << QStringLiteral("none");
        QTest::newRow("marker is exact") << QStringLiteral("/reset-passwords/abc") << QStringLiteral("none");
        QTest::newRow("marker is case-sensitive") << QStringLiteral("/Reset-Password/abc") << QStringLiteral("none");
        QTest::newRow("marker as host is no path")
            << QStringLiteral("zarvo://reset-password/abc") << QStringLiteral("none");
        QTest::newRow("empty") << QString() << QStringLiteral("none");
        QTest::newRow("unparsable") << QStringLiteral("https://[broken/reset-password/x") << QStringLiteral("none");
    }

    void resetLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, expected);
        const std::optional<AuthArgs> args = DeepLinks::resetPassword(link);
        QCOMPARE(describe(args), expected);
        if (args) {
            QVERIFY(!args->password);
            QVERIFY(!args->continueTo);
            QVERIFY(!args->codeJustSent);
            QVERIFY(!args->forPasswordReset);
        }
    }

    void publicLinkIsNoResetLinkAndBack()
    {
        QVERIFY(!DeepLinks::resetPassword(site() + QStringLiteral("/explore/libraries/12")));
        QVERIFY(!DeepLinks::publicPageOrSection(site() + QStringLiteral("/reset-password/abc")));
    }
};

QTEST_GUILESS_MAIN(TestDeepLinks)
#include "tst_deep_links.moc"
