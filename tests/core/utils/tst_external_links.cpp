/*
 * Opens directions, mail, phone, chat and website links against a fake opener and looks at two
 * results: the addresses the opener received and the notices shown to the user. The links object
 * is read from a provider container, so it works with the fakes set up before each test. A failure
 * is made either by an address that is refused before it reaches the opener or by telling the fake
 * opener to fail. Notices need a context object, so tests pass one wherever a message is expected
 * or must be proved absent.
 */
#include <QtTest>

#include "env/build_settings.h"
#include "env/server_address.h"
#include "l10n/app_localizations.h"
#include "support/app_requests_recorder.h"
#include "support/fake_platform_services.h"
#include "utils/external_links.h"

#include <limits>
#include <memory>

namespace {

using Parts = QList<std::optional<QString>>;
using Coordinate = std::optional<double>;

// These must equal the English translations letter for letter, including the curly apostrophe.
const QString kMapsFailure = QStringLiteral("Couldn’t open maps on this device.");
const QString kWebFailure = QStringLiteral("Couldn’t open this on your device.");

}  // namespace

class TestExternalLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each slot and each table row, so the opened links and notices start out empty.
    // The recorder is given the container and therefore comes after it. English is installed
    // because the active language is shared by the whole process.
    void init()
    {
        m_services = std::make_unique<FakePlatformServices>();
        m_container = std::make_unique<ProviderContainer>();
        m_ui = std::make_unique<AppRequestsRecorder>(*m_container);
        AppLocalizations::install(AppLocalizations::load(u"en"));
    }

    // Taken down in reverse order, so the recorder goes before the container it was built on.
    void cleanup()
    {
        m_ui.reset();
        m_container.reset();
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
        // The gaps in the middle, one absent and one empty, must not leave stray commas in the
        // joined address.
        const Parts address{QStringLiteral("Main Library"), std::nullopt, QString(), QStringLiteral("Lahore")};

        QTest::newRow("coordinates") << Coordinate(31.5) << Coordinate(74.3) << std::optional<QString>() << Parts{}
                                     << dir + QStringLiteral("31.5,74.3");
        // A whole number is written without decimals, so 151.0 becomes "151".
        QTest::newRow("coordinates win over the address")
            << Coordinate(-33.8688) << Coordinate(151.0) << std::optional<QString>() << address
            << dir + QStringLiteral("-33.8688,151");
        // The usual short form of 0.00001 would be 1e-05; the link needs plain decimals.
        QTest::newRow("small coordinates stay plain")
            << Coordinate(0.00001) << Coordinate(-0.5) << std::optional<QString>() << Parts{}
            << dir + QStringLiteral("0.00001,-0.5");
        // The remaining parts are joined with a comma and a blank, encoded as %2C%20.
        QTest::newRow("address parts, empty ones left out")
            << Coordinate() << Coordinate() << std::optional<QString>() << address
            << dir + QStringLiteral("Main%20Library%2C%20Lahore");
        // A map link of blanks alone counts as none, and half a coordinate pair is ignored, so the
        // address is used. The "&" has to be encoded, or it would end the destination and begin
        // another query parameter.
        QTest::newRow("one coordinate is not enough")
            << Coordinate(31.5) << Coordinate() << std::optional<QString>(QStringLiteral("  "))
            << Parts{QStringLiteral("Gulberg & Co/3")} << dir + QStringLiteral("Gulberg%20%26%20Co%2F3");
        // NaN is a present optional value, so checking for presence alone would put "nan" into the
        // link.
        QTest::newRow("not a number is no coordinate")
            << Coordinate(std::numeric_limits<double>::quiet_NaN()) << Coordinate(74.3) << std::optional<QString>()
            << Parts{QStringLiteral("Lahore")} << dir + QStringLiteral("Lahore");
        // A given map link comes before both coordinates and address, and is used as it is apart
        // from the trimming.
        QTest::newRow("map link, trimmed, whatever the coordinates")
            << Coordinate(31.5) << Coordinate(74.3)
            << std::optional<QString>(QStringLiteral("  https://maps.example/p/42 \n")) << address
            << QStringLiteral("https://maps.example/p/42");
    }

    void directionsLinks()
    {
        QFETCH(Coordinate, latitude);
        QFETCH(Coordinate, longitude);
        QFETCH(std::optional<QString>, mapLink);
        QFETCH(Parts, parts);
        QFETCH(QString, expected);
        QObject context;
        QVERIFY(links().directions(&context, latitude, longitude, mapLink, parts));
        QCOMPARE(m_services->links->opened().size(), 1);
        // The default form of toString would decode escapes such as %20, so the fully encoded form
        // is compared.
        QCOMPARE(m_services->links->opened().first().toString(QUrl::FullyEncoded), expected);
        QVERIFY(m_ui->notices.isEmpty());
    }

    void emailAndCallLinks()
    {
        QVERIFY(links().email(nullptr, QStringLiteral("  sara@example.com ")));
        // Digits and the leading plus are kept; brackets, blanks, hyphen and letters are dropped.
        // The number is not made international, as the next call shows with its leading 0.
        QVERIFY(links().call(nullptr, QStringLiteral("+92 (300) 123-4567 ext")));
        QVERIFY(links().call(nullptr, QStringLiteral("0300 1234567")));
        const QList<QUrl>& opened = m_services->links->opened();
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened[0].toString(), QStringLiteral("mailto:sara@example.com"));
        QCOMPARE(opened[1].toString(), QStringLiteral("tel:+923001234567"));
        QCOMPARE(opened[2].toString(), QStringLiteral("tel:03001234567"));
    }

    // The chat link keeps the digits alone, after the configured prefix; a text without
    // a digit gives no link, and nothing reaches the opener.
    void whatsAppLinks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("digits");
        QTest::newRow("international form") << QStringLiteral(" +92 (300) 123-4567 ") << QStringLiteral("923001234567");
        QTest::newRow("plain digits") << QStringLiteral("03001234567") << QStringLiteral("03001234567");
        // Digits are collected from the whole text, so the 9 and 5 of "(9-5)" are added to the
        // end: 03001234567 becomes 0300123456795.
        QTest::newRow("words around") << QStringLiteral("chat: 0300-1234567 (9-5)") << QStringLiteral("0300123456795");
        QTest::newRow("no digit") << QStringLiteral("on request") << QString();
    }

    void whatsAppLinks()
    {
        QFETCH(QString, number);
        QFETCH(QString, digits);
        const QString prefix = QString::fromUtf8(BuildSettings::whatsAppChatUrl);
        // The return value tells whether a link was opened, which here depends on there being at
        // least one digit.
        QCOMPARE(links().whatsApp(nullptr, number), !digits.isEmpty());
        if (digits.isEmpty()) {
            QVERIFY(ExternalLinks::whatsAppUrl(number).isEmpty());
            QVERIFY(m_services->links->opened().isEmpty());
        } else {
            QCOMPARE(m_services->links->opened(), QList<QUrl>{QUrl(prefix + digits)});
            QCOMPARE(m_services->links->opened().first().scheme(), QStringLiteral("https"));
        }
        QVERIFY(m_ui->notices.isEmpty());
    }

    void webLinkGoesToTheWebsite()
    {
        QVERIFY(links().web(nullptr, QStringLiteral("/privacy")));
        // The link was opened with a leading slash and the address is asked for without one; both
        // must name the same page.
        const QString page = m_container->read(serverAddressProvider)->webUrl(QStringLiteral("privacy"));
        QCOMPARE(m_services->links->opened(), QList<QUrl>{QUrl(page)});
        QVERIFY(page.endsWith(QLatin1String("/privacy")));
    }

    void mapLinksOnlyOfSafeSchemesAreOpened_data()
    {
        QTest::addColumn<QString>("mapLink");
        QTest::addColumn<bool>("opens");

        QTest::newRow("https") << QStringLiteral("https://maps.example/p/1") << true;
        QTest::newRow("http") << QStringLiteral("http://maps.example/p/1") << true;
        // QUrl lowers the scheme while parsing, so capitals make no difference.
        QTest::newRow("capital scheme") << QStringLiteral("HTTPS://maps.example/p/1") << true;
        QTest::newRow("mailto") << QStringLiteral("mailto:desk@example.com") << true;
        QTest::newRow("tel") << QStringLiteral("tel:+92421234567") << true;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("other application") << QStringLiteral("geo:31.5,74.3") << false;
        QTest::newRow("data") << QStringLiteral("data:text/html,<b>x</b>") << false;
        // Without a scheme this is a relative address, which is not completed to https but
        // refused.
        QTest::newRow("no scheme") << QStringLiteral("maps.example/p/1") << false;
        // The bracket opens an IPv6 host that never closes, so QUrl finds the address invalid.
        QTest::newRow("unparsable") << QStringLiteral("https://[broken") << false;
    }

    void mapLinksOnlyOfSafeSchemesAreOpened()
    {
        QFETCH(QString, mapLink);
        QFETCH(bool, opens);
        QObject context;
        // Usable coordinates are passed in every row. A refused map link must still fail and not
        // fall back to them.
        QCOMPARE(links().directions(&context, 31.5, 74.3, mapLink, {}), opens);
        QCOMPARE(m_services->links->opened().size(), opens ? 1 : 0);
        if (opens) {
            QVERIFY(m_ui->notices.isEmpty());
        } else {
            // The extra parentheses keep the commas of the type and its values from being taken as
            // separate macro arguments.
            QCOMPARE(m_ui->notices, (QList<QPair<QString, bool>>{{kMapsFailure, true}}));
        }
    }

    void failuresShowTheirMessageInTheActiveLanguage()
    {
        m_services->links->setSucceeds(false);
        QObject context;
        QVERIFY(!links().directions(&context, 31.5, 74.3, std::nullopt, {}));
        QVERIFY(!links().web(&context, QStringLiteral("help")));
        // The language changes between two equal calls, which shows that the message is looked up
        // when the failure happens and not kept from before.
        AppLocalizations::install(AppLocalizations::load(u"ur"));
        QVERIFY(!links().web(&context, QStringLiteral("help")));
        // English returns before the checks, because a failed check would leave the slot with the
        // other language still active.
        AppLocalizations::install(AppLocalizations::load(u"en"));

        QCOMPARE(m_ui->notices,
                 (QList<QPair<QString, bool>>{{kMapsFailure, true},
                                              {kWebFailure, true},
                                              {QStringLiteral("یہ آپ کی ڈیوائس پر نہیں کھل سکا۔"), true}}));
        // The fake opener records an address even when it reports failure, so all three attempts
        // are counted.
        QCOMPARE(m_services->links->opened().size(), 3);
    }

    // A context is passed although no notice is expected; without one the silence would prove
    // nothing about email and call.
    void emailAndCallFailSilently()
    {
        m_services->links->setSucceeds(false);
        QObject context;
        QVERIFY(!links().email(&context, QStringLiteral("sara@example.com")));
        QVERIFY(!links().call(&context, QStringLiteral("123")));
        QVERIFY(m_ui->notices.isEmpty());
    }

    // The failing website link shows a notice when it has a context, so the missing context is
    // what keeps it quiet here.
    void noMessageWithoutAContext()
    {
        m_services->links->setSucceeds(false);
        QVERIFY(!links().web(nullptr, QStringLiteral("help")));
        QVERIFY(m_ui->notices.isEmpty());
    }

private:
    // The container owns the object, so the reference is good only until cleanup resets the
    // container.
    ExternalLinks& links() { return *m_container->read(externalLinksProvider); }

    std::unique_ptr<FakePlatformServices> m_services;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<AppRequestsRecorder> m_ui;
};

QTEST_GUILESS_MAIN(TestExternalLinks)
#include "tst_external_links.moc"
