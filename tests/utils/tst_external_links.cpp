/*
 * Checks the URLs that ExternalLinks hands to the platform and the messages it shows when one
 * can't be opened. Before each test a fresh fake platform starts recording URLs, and a callback
 * starts recording messages with the widget they were shown on. A test then makes its calls and
 * compares the returned bool with both records. Two tests are table-driven: a slot ending in _data
 * fills the rows, and the slot of the same name runs once per row.
 */
#include <QtTest>

#include "env/environment_config.h"
#include "l10n/app_localizations.h"
#include "support/fake_platform_services.h"
#include "utils/external_links.h"

#include <limits>
#include <memory>

namespace {

using Parts = QList<std::optional<QString>>;
using Coordinate = std::optional<double>;

const QString kMapsFailure = QStringLiteral("Couldn’t open maps on this device.");
const QString kWebFailure = QStringLiteral("Couldn’t open this on your device.");

// The failure messages shown, with the context they were shown on.
struct ShownNotices
{
    QList<std::pair<QWidget*, QString>> shown;
};

}  // namespace

class TestExternalLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before each test function and again before each data row, so the counts of
    // opened links and shown messages start from zero every time.
    void init()
    {
        m_services = std::make_unique<FakePlatformServices>();
        m_notices = std::make_shared<ShownNotices>();
        // The callback holds its own shared reference to the notices, so it never points at a
        // freed list, even after m_notices is replaced for the next test.
        ExternalLinks::setFailureNotice([notices = m_notices](QWidget* context, const QString& message) {
            notices->shown.append({context, message});
        });
        // English is installed again for every test because kMapsFailure and kWebFailure are
        // English, and a test that stops early may leave another language active.
        AppLocalizations::install(AppLocalizations::load(u"en"));
    }

    void cleanup()
    {
        // Replaces the recording callback with an empty one, so no test's recorder outlives its
        // test.
        ExternalLinks::setFailureNotice({});
        m_services.reset();
    }

    void directionsLinks_data()
    {
        QTest::addColumn<Coordinate>("latitude");
        QTest::addColumn<Coordinate>("longitude");
        QTest::addColumn<std::optional<QString>>("mapLink");
        QTest::addColumn<Parts>("parts");
        QTest::addColumn<QString>("expected");

        const QString dir = QStringLiteral("https://www.google.com/maps/dir/?api=1&destination=");
        // Holds a missing part and an empty one between two real ones, so a join that kept either
        // would show up as an extra separator.
        const Parts address{QStringLiteral("Main Library"), std::nullopt, QString(), QStringLiteral("Lahore")};

        QTest::newRow("coordinates") << Coordinate(31.5) << Coordinate(74.3) << std::optional<QString>() << Parts{}
                                     << dir + QStringLiteral("31.5,74.3");
        // Also pins the number format: -33.8688 keeps its decimals, while 151.0 is written as 151
        // with no trailing zero.
        QTest::newRow("coordinates win over the address")
            << Coordinate(-33.8688) << Coordinate(151.0) << std::optional<QString>() << address
            << dir + QStringLiteral("-33.8688,151");
        // Qt's default number format would turn 0.00001 into 1e-05; the link needs plain decimals.
        QTest::newRow("small coordinates stay plain") << Coordinate(0.00001) << Coordinate(-0.5) << std::optional<QString>()
                                                      << Parts{} << dir + QStringLiteral("0.00001,-0.5");
        // The two remaining parts join as "Main Library, Lahore", then the comma becomes %2C and
        // each space %20.
        QTest::newRow("address parts, empty ones left out")
            << Coordinate() << Coordinate() << std::optional<QString>() << address
            << dir + QStringLiteral("Main%20Library%2C%20Lahore");
        // A latitude alone is ignored, and a map link of only spaces counts as none, so the
        // address is used. Its & and / must be escaped: a bare & would end the destination and
        // start another query parameter.
        QTest::newRow("one coordinate is not enough") << Coordinate(31.5) << Coordinate() << std::optional<QString>(QStringLiteral("  "))
                                                      << Parts{QStringLiteral("Gulberg & Co/3")}
                                                      << dir + QStringLiteral("Gulberg%20%26%20Co%2F3");
        // NaN is a present optional, so checking has_value() alone would put "nan" in the link.
        // The pair is dropped and the address takes over.
        QTest::newRow("not a number is no coordinate")
            << Coordinate(std::numeric_limits<double>::quiet_NaN()) << Coordinate(74.3) << std::optional<QString>()
            << Parts{QStringLiteral("Lahore")} << dir + QStringLiteral("Lahore");
        // A map link comes before both coordinates and address, and loses its surrounding spaces
        // and newline.
        QTest::newRow("map link, trimmed, whatever the coordinates")
            << Coordinate(31.5) << Coordinate(74.3) << std::optional<QString>(QStringLiteral("  https://maps.example/p/42 \n"))
            << address << QStringLiteral("https://maps.example/p/42");
    }

    void directionsLinks()
    {
        QFETCH(Coordinate, latitude);
        QFETCH(Coordinate, longitude);
        QFETCH(std::optional<QString>, mapLink);
        QFETCH(Parts, parts);
        QFETCH(QString, expected);
        QWidget context;
        QVERIFY(ExternalLinks::directions(&context, latitude, longitude, mapLink, parts));
        QCOMPARE(m_services->links->opened().size(), 1);
        // FullyEncoded keeps the percent escapes; the default form would decode %20 back to a
        // space and hide an encoding mistake.
        QCOMPARE(m_services->links->opened().first().toString(QUrl::FullyEncoded), expected);
        QVERIFY(m_notices->shown.isEmpty());
    }

    void emailAndCallLinks()
    {
        QVERIFY(ExternalLinks::email(nullptr, QStringLiteral("  sara@example.com ")));
        // Only the plus sign and the digits survive, so brackets, dash, spaces and "ext" all go,
        // giving +923001234567. The local number below keeps its leading 0 and gains no country
        // code.
        QVERIFY(ExternalLinks::call(nullptr, QStringLiteral("+92 (300) 123-4567 ext")));
        QVERIFY(ExternalLinks::call(nullptr, QStringLiteral("0300 1234567")));
        const QList<QUrl>& opened = m_services->links->opened();
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened[0].toString(), QStringLiteral("mailto:sara@example.com"));
        QCOMPARE(opened[1].toString(), QStringLiteral("tel:+923001234567"));
        QCOMPARE(opened[2].toString(), QStringLiteral("tel:03001234567"));
    }

    void webLinkGoesToTheWebsite()
    {
        QVERIFY(ExternalLinks::web(nullptr, QStringLiteral("/privacy")));
        // The website shares the service's origin, whichever address the build was given
        // (https, or http on the loopback interface).
        const QUrl expected = QUrl(EnvironmentConfig::BASE_API_URL()).resolved(QUrl(QStringLiteral("/privacy")));
        QCOMPARE(m_services->links->opened(), QList<QUrl>{expected});
    }

    void mapLinksOnlyOfSafeSchemesAreOpened_data()
    {
        QTest::addColumn<QString>("mapLink");
        QTest::addColumn<bool>("opens");

        QTest::newRow("https") << QStringLiteral("https://maps.example/p/1") << true;
        QTest::newRow("http") << QStringLiteral("http://maps.example/p/1") << true;
        // Schemes compare without regard to case, so HTTPS is accepted like https.
        QTest::newRow("capital scheme") << QStringLiteral("HTTPS://maps.example/p/1") << true;
        QTest::newRow("mailto") << QStringLiteral("mailto:desk@example.com") << true;
        QTest::newRow("tel") << QStringLiteral("tel:+92421234567") << true;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("other application") << QStringLiteral("geo:31.5,74.3") << false;
        QTest::newRow("data") << QStringLiteral("data:text/html,<b>x</b>") << false;
        QTest::newRow("no scheme") << QStringLiteral("maps.example/p/1") << false;
        // The bracket opens an IPv6 host that is never closed, so the URL is invalid although it
        // begins with an allowed scheme.
        QTest::newRow("unparsable") << QStringLiteral("https://[broken") << false;
    }

    void mapLinksOnlyOfSafeSchemesAreOpened()
    {
        QFETCH(QString, mapLink);
        QFETCH(bool, opens);
        QWidget context;
        // Valid coordinates are passed along with every link, so a refused link must fail outright
        // and not fall back to a coordinates link.
        QCOMPARE(ExternalLinks::directions(&context, 31.5, 74.3, mapLink, {}), opens);
        // Zero opened links shows that a refused one is stopped before it reaches the platform,
        // not merely reported as failed.
        QCOMPARE(m_services->links->opened().size(), opens ? 1 : 0);
        if (opens) {
            QVERIFY(m_notices->shown.isEmpty());
        } else {
            QCOMPARE(m_notices->shown.size(), 1);
            // The extra parentheses keep the comma inside the template arguments from splitting
            // the QCOMPARE macro's arguments.
            QCOMPARE(m_notices->shown.first(), (std::pair<QWidget*, QString>(&context, kMapsFailure)));
        }
    }

    void failuresShowTheirMessageInTheActiveLanguage()
    {
        m_services->links->setSucceeds(false);
        QWidget context;
        QVERIFY(!ExternalLinks::directions(&context, 31.5, 74.3, std::nullopt, {}));
        QVERIFY(!ExternalLinks::web(&context, QStringLiteral("help")));
        // Switching language between two identical calls shows that the message is looked up when
        // the failure happens, not kept from the first time.
        AppLocalizations::install(AppLocalizations::load(u"ur"));
        QVERIFY(!ExternalLinks::web(&context, QStringLiteral("help")));
        AppLocalizations::install(AppLocalizations::load(u"en"));

        QCOMPARE(m_notices->shown.size(), 3);
        QCOMPARE(m_notices->shown[0].second, kMapsFailure);
        QCOMPARE(m_notices->shown[1].second, kWebFailure);
        QCOMPARE(m_notices->shown[2].second, QStringLiteral("یہ آپ کی ڈیوائس پر نہیں کھل سکا۔"));
        // The fake records an attempt even when it reports failure, so three failed calls still
        // leave three URLs.
        QCOMPARE(m_services->links->opened().size(), 3);
    }

    void emailAndCallFailSilently()
    {
        m_services->links->setSucceeds(false);
        QWidget context;
        // A context is given, so the silence comes from email and call themselves and not from a
        // missing widget.
        QVERIFY(!ExternalLinks::email(&context, QStringLiteral("sara@example.com")));
        QVERIFY(!ExternalLinks::call(&context, QStringLiteral("123")));
        QVERIFY(m_notices->shown.isEmpty());
    }

    void noMessageWithoutAContext()
    {
        m_services->links->setSucceeds(false);
        // The same failing call shows a message when it has a widget; with a null context it still
        // returns false but shows nothing.
        QVERIFY(!ExternalLinks::web(nullptr, QStringLiteral("help")));
        QVERIFY(m_notices->shown.isEmpty());
    }

private:
    std::unique_ptr<FakePlatformServices> m_services;
    std::shared_ptr<ShownNotices> m_notices;
};

// The tests create QWidget objects, which need the QApplication that this macro sets up when Qt
// Widgets is in use.
QTEST_MAIN(TestExternalLinks)
#include "tst_external_links.moc"
