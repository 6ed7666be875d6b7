/*
 * Checks how ServerAddress builds addresses from a base that can be replaced at run time, and how
 * EnvironmentConfig builds picture addresses and staff paths. A table test is a pair: the _data
 * method fills the rows, and the method of the same name runs once per row, sets the row's base
 * where one matters and compares the result. Picture addresses take another way:
 * EnvironmentConfig::absoluteUrl is static and takes its host from the innermost living
 * PictureOriginScope, so a test opens a scope before it asks for one.
 */
#include "env/build_settings.h"
#include "env/environment_config.h"
#include "env/server_address.h"

#include <QtTest>

namespace {

const QString none;  // a null text stands for "no value" in the tables

}  // namespace

class TestEnvironmentConfig : public QObject
{
    Q_OBJECT

private:
    // Each test starts with the built-in base.
    std::unique_ptr<ServerAddress> address;

    // Resolves a picture path as if an answer from the current base were being read. The origin is
    // taken from the address when the helper is called, so the base has to be set before.
    std::optional<QString> absoluteOnCurrentBase(const std::optional<QString>& path) const
    {
        // The scope has to be a named local that outlives the next call: an unnamed temporary
        // would end at once and the path would resolve on the built-in base.
        const PictureOriginScope scope(address->origin());
        return EnvironmentConfig::absoluteUrl(path);
    }

private Q_SLOTS:
    // QtTest calls init before each row of a table as well as before each plain test, so a base
    // set by one row never reaches the next.
    void init() { address = std::make_unique<ServerAddress>(); }

    void builtInBaseIsTheBuildSetting()
    {
        // A new address has no server base of its own, and the current base then falls back to the
        // built-in one.
        QCOMPARE(Env::baseApiUrlLive(), EnvironmentConfig::BASE_API_URL());
        QCOMPARE(address->serverBaseUrl(), std::nullopt);
        QCOMPARE(address->currentBaseUrl(), EnvironmentConfig::BASE_API_URL());
    }

    void useServerBaseUrl_data()
    {
        QTest::addColumn<QString>("input");  // null: no text at all
        QTest::addColumn<QString>("expected");
        // Blanks are trimmed and the closing slash is added, so ".../api/v2" becomes
        // ".../api/v2/"; later relative paths count on that slash.
        QTest::newRow("blanks around, no slash")
            << QStringLiteral("  https://lib.test/api/v2  ") << QStringLiteral("https://lib.test/api/v2/");
        QTest::newRow("slash kept single")
            << QStringLiteral("https://lib.test/api/") << QStringLiteral("https://lib.test/api/");
        QTest::newRow("blanks only") << QStringLiteral(" \t ") << none;
        QTest::newRow("empty") << QStringLiteral("") << none;
        QTest::newRow("absent") << none << none;
    }
    void useServerBaseUrl()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // A base is set first so that the rows without a usable text prove a reset: on a new
        // address they would pass even if the second call did nothing.
        address->useServerBaseUrl(QStringLiteral("https://previous.test/"));
        address->useServerBaseUrl(input.isNull() ? std::nullopt : std::optional<QString>(input));
        QCOMPARE(address->serverBaseUrl().value_or(none), expected);
        // With no server base left, the current base has to be the built-in one, not the previous
        // one.
        QCOMPARE(address->currentBaseUrl(), expected.isNull() ? EnvironmentConfig::BASE_API_URL() : expected);
    }

    // The address of the configs belongs to the built-in base alone and stays the same after the
    // server names another base.
    void configsUrlIgnoresServerBase()
    {
        const QString configs = EnvironmentConfig::CONFIGS_URL();
        QCOMPARE(configs, QUrl(EnvironmentConfig::BASE_API_URL()).resolved(QUrl(QStringLiteral("configs"))).toString());
        address->useServerBaseUrl(QStringLiteral("https://elsewhere.test/api/v9/"));
        QCOMPARE(EnvironmentConfig::CONFIGS_URL(), configs);
    }

    void absoluteUrl_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");  // null: no path at all
        QTest::addColumn<QString>("expected");
        // The port and the path are there on purpose: results must keep ":8443" and drop
        // "/api/v1/", since pictures hang from the origin and not from the API's folder.
        const QString base = QStringLiteral("https://files.test:8443/api/v1/");
        QTest::newRow("leading slash") << base << QStringLiteral("/storage/covers/1.jpg")
                                       << QStringLiteral("https://files.test:8443/storage/covers/1.jpg");
        QTest::newRow("no leading slash") << base << QStringLiteral("storage/covers/1.jpg")
                                          << QStringLiteral("https://files.test:8443/storage/covers/1.jpg");
        QTest::newRow("https unchanged") << base << QStringLiteral("https://cdn.test/a.png")
                                         << QStringLiteral("https://cdn.test/a.png");
        QTest::newRow("http unchanged") << base << QStringLiteral("http://cdn.test/a.png")
                                        << QStringLiteral("http://cdn.test/a.png");
        QTest::newRow("capital scheme is a path") << base << QStringLiteral("HTTPS://cdn.test/a.png")
                                                  << QStringLiteral("https://files.test:8443/HTTPS://cdn.test/a.png");
        QTest::newRow("empty") << base << QStringLiteral("") << none;
        QTest::newRow("absent") << base << none << none;
        // Only scheme, host and port make up the origin; a name and password in the base must not
        // end up in picture addresses.
        QTest::newRow("user info not passed on")
            << QStringLiteral("https://user:pw@files.test/api/") << QStringLiteral("a.png")
            << QStringLiteral("https://files.test/a.png");
        // Without a host there is no origin to put in front, which leaves just the path with its
        // leading slash.
        QTest::newRow("base without host")
            << QStringLiteral("api/v1") << QStringLiteral("a.png") << QStringLiteral("/a.png");
    }
    void absoluteUrl()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        address->useServerBaseUrl(base);
        // A null cell becomes a missing path here, so the "absent" row passes no value at all.
        const auto result = absoluteOnCurrentBase(path.isNull() ? std::nullopt : std::optional<QString>(path));
        QCOMPARE(result.value_or(none), expected);
    }

    // Pictures resolve on the host of the answer being read; outside any answer, on
    // the built-in base; nested reads restore the outer host.
    void absoluteUrlFollowsTheAnswersHost()
    {
        const QUrl builtIn(EnvironmentConfig::BASE_API_URL());
        // Only the hosts are compared, which holds for whatever base the build was given.
        QCOMPARE(QUrl(*EnvironmentConfig::absoluteUrl(QStringLiteral("x.jpg"))).host(), builtIn.host());
        {
            const PictureOriginScope one(QStringLiteral("https://one.test"));
            QCOMPARE(EnvironmentConfig::absoluteUrl(QStringLiteral("x.jpg")), QStringLiteral("https://one.test/x.jpg"));
            {
                const PictureOriginScope two(QStringLiteral("https://two.test"));
                QCOMPARE(EnvironmentConfig::absoluteUrl(QStringLiteral("x.jpg")),
                         QStringLiteral("https://two.test/x.jpg"));
            }
            // The inner scope has ended. Going back to the built-in base at this point would be
            // wrong, because the outer answer is still being read.
            QCOMPARE(EnvironmentConfig::absoluteUrl(QStringLiteral("x.jpg")), QStringLiteral("https://one.test/x.jpg"));
        }
        QCOMPARE(QUrl(*EnvironmentConfig::absoluteUrl(QStringLiteral("x.jpg"))).host(), builtIn.host());
    }

    void requestUrl_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("relative path") << QStringLiteral("https://lib.test/api/v1/") << QStringLiteral("owner/copies/6")
                                       << QStringLiteral("https://lib.test/api/v1/owner/copies/6");
        QTest::newRow("base without slash keeps its last segment")
            << QStringLiteral("https://lib.test/api/v1") << QStringLiteral("auth/login")
            << QStringLiteral("https://lib.test/api/v1/auth/login");
        // A full address resolves to itself, so callers can pass one where a path is expected.
        QTest::newRow("full address unchanged")
            << QStringLiteral("https://lib.test/api/v1/") << QStringLiteral("https://lib.test/api/marketplace")
            << QStringLiteral("https://lib.test/api/marketplace");
    }
    void requestUrl()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        address->useServerBaseUrl(base);
        QCOMPARE(address->requestUrl(path).toString(), expected);
    }

    // Legacy addresses leave out the version: a last segment of the base made of "v" and digits is
    // dropped before the path is added, and any other last segment stays.
    void legacyUrl_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("versioned base") << QStringLiteral("https://lib.test/api/v1/") << QStringLiteral("marketplace")
                                        << QStringLiteral("https://lib.test/api/marketplace");
        // The version may have several digits, and it is found with or without a closing slash in
        // the given base.
        QTest::newRow("versioned without slash")
            << QStringLiteral("https://lib.test/api/v12") << QStringLiteral("marketplace")
            << QStringLiteral("https://lib.test/api/marketplace");
        QTest::newRow("unversioned base") << QStringLiteral("https://lib.test/api/") << QStringLiteral("marketplace")
                                          << QStringLiteral("https://lib.test/api/marketplace");
        // Digits followed by letters do not make a version, so "v2beta" stays in the address.
        QTest::newRow("version with letters")
            << QStringLiteral("https://lib.test/api/v2beta/") << QStringLiteral("marketplace")
            << QStringLiteral("https://lib.test/api/v2beta/marketplace");
        QTest::newRow("capital V is not a version")
            << QStringLiteral("https://lib.test/api/V1/") << QStringLiteral("marketplace")
            << QStringLiteral("https://lib.test/api/V1/marketplace");
        QTest::newRow("version at the root")
            << QStringLiteral("https://lib.test/v1/") << QStringLiteral("system-content")
            << QStringLiteral("https://lib.test/system-content");
        QTest::newRow("no path") << QStringLiteral("https://lib.test") << QStringLiteral("marketplace")
                                 << QStringLiteral("https://lib.test/marketplace");
        // The "?" must still start the query; escaping it as part of the path would give
        // "%3Fresend=1".
        QTest::newRow("query kept") << QStringLiteral("https://lib.test/api/v1/")
                                    << QStringLiteral("auth/verify-email?resend=1")
                                    << QStringLiteral("https://lib.test/api/auth/verify-email?resend=1");
        QTest::newRow("full address unchanged")
            << QStringLiteral("https://lib.test/api/v1/") << QStringLiteral("https://other.test/x")
            << QStringLiteral("https://other.test/x");
    }
    void legacyUrl()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        address->useServerBaseUrl(base);
        QCOMPARE(address->legacyUrl(path), expected);
    }

    // Web pages live at the origin of the base, so the API path is dropped whole, version or not.
    void webUrl_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("origin of the base")
            << QStringLiteral("https://lib.test:9000/api/v1/") << QStringLiteral("libraries/5")
            << QStringLiteral("https://lib.test:9000/libraries/5");
        QTest::newRow("one leading slash removed")
            << QStringLiteral("https://lib.test/api/") << QStringLiteral("//events")
            << QStringLiteral("https://lib.test//events");
        const QString site = QUrl(QString::fromUtf8(BuildSettings::webUrl))
                                 .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                                 .toString();
        QTest::newRow("base without host")
            << QStringLiteral("api/v1/") << QStringLiteral("/libraries") << site + QStringLiteral("/libraries");
    }
    void webUrl()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        address->useServerBaseUrl(base);
        QCOMPARE(address->webUrl(path), expected);
    }

    // The paths have no leading slash because they are resolved against the base: "/owner/rooms/4"
    // would start at the host's root and lose "/api/v1/".
    void staffPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("library") << EnvironmentConfig::staffLibrary(3) << QStringLiteral("owner/libraries/3");
        QTest::newRow("library rooms") << EnvironmentConfig::staffLibraryRooms(3)
                                       << QStringLiteral("owner/libraries/3/rooms");
        QTest::newRow("room") << EnvironmentConfig::staffRoom(4) << QStringLiteral("owner/rooms/4");
        QTest::newRow("room shelves") << EnvironmentConfig::staffRoomShelves(4)
                                      << QStringLiteral("owner/rooms/4/shelves");
        QTest::newRow("shelf") << EnvironmentConfig::staffShelf(5) << QStringLiteral("owner/shelves/5");
        QTest::newRow("copy") << EnvironmentConfig::staffCopy(6) << QStringLiteral("owner/copies/6");
        QTest::newRow("copy cover") << EnvironmentConfig::staffCopyCover(6) << QStringLiteral("owner/copies/6/cover");
        QTest::newRow("copy return") << EnvironmentConfig::staffCopyReturn(6)
                                     << QStringLiteral("owner/copies/6/return");
        QTest::newRow("copy move") << EnvironmentConfig::staffCopyMove(6) << QStringLiteral("owner/copies/6/move");
        QTest::newRow("loan return") << EnvironmentConfig::staffLoanReturn(7) << QStringLiteral("owner/loans/7/return");
        QTest::newRow("membership action") << EnvironmentConfig::staffMembershipAction(12, QStringLiteral("approve"))
                                           << QStringLiteral("owner/memberships/12/approve");
        // This id is 2^53 + 1, the first whole number a double cannot hold; passing through one
        // would give 9007199254740992.
        QTest::newRow("large id") << EnvironmentConfig::staffCopy(9007199254740993LL)
                                  << QStringLiteral("owner/copies/9007199254740993");
    }
    void staffPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // The paths were already built while the table was filled, so there is only the comparison
        // left.
        QCOMPARE(path, expected);
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestEnvironmentConfig)
#include "tst_environment_config.moc"
