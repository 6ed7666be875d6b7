/*
 * Looks up countries by name and then converts typed phone numbers to international form through
 * the country found. Both tables use an empty string for "no result", and the test slots turn an
 * absent optional into that same empty string before comparing. A number is converted by the
 * country it was typed for, so the same digits can be accepted for one country and refused for
 * another.
 */
#include <QtTest>

#include "utils/country_phone.h"

// Phone numbers by the service's country names, over the phone-number module the core loads.
class TestCountryPhone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Regions are two-letter country codes. The rows mix capitals, surrounding blanks, apostrophes
    // and hyphens to show which differences in spelling the lookup tolerates.
    void namesFindTheirCountry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("region");  // empty: not found

        QTest::newRow("capital and blanks") << QStringLiteral("  Pakistan ") << QStringLiteral("PK");
        QTest::newRow("apostrophe") << QStringLiteral("Cote d'Ivoire") << QStringLiteral("CI");
        QTest::newRow("czechia") << QStringLiteral("czechia") << QStringLiteral("CZ");
        QTest::newRow("eswatini") << QStringLiteral("eswatini") << QStringLiteral("SZ");
        QTest::newRow("micronesia") << QStringLiteral("micronesia") << QStringLiteral("FM");
        QTest::newRow("north korea") << QStringLiteral("north korea") << QStringLiteral("KP");
        QTest::newRow("south korea") << QStringLiteral("South Korea") << QStringLiteral("KR");
        QTest::newRow("palestine") << QStringLiteral("palestine") << QStringLiteral("PS");
        QTest::newRow("vatican") << QStringLiteral("vatican city") << QStringLiteral("VA");
        QTest::newRow("hyphenated") << QStringLiteral("guinea-bissau") << QStringLiteral("GW");
        QTest::newRow("united kingdom") << QStringLiteral("United Kingdom") << QStringLiteral("GB");
        QTest::newRow("united states") << QStringLiteral("united states") << QStringLiteral("US");
        // The lookup does not know every name in use: this country is found as "Cote d'Ivoire"
        // above, but not under its other name.
        QTest::newRow("other name for a country") << QStringLiteral("Ivory Coast") << QString();
        QTest::newRow("abbreviation") << QStringLiteral("USA") << QString();
        QTest::newRow("blank") << QStringLiteral("   ") << QString();
    }

    void namesFindTheirCountry()
    {
        QFETCH(QString, name);
        QFETCH(QString, region);
        const std::optional<CountryPhone> country = CountryPhone::forName(name);
        // An unknown name is compared as an empty region, which is what the last rows of the table
        // expect.
        QCOMPARE(country ? country->regionCode() : QString(), region);
    }

    void noNameGivesNone() { QVERIFY(!CountryPhone::forName(std::nullopt)); }

    void pakistanCodeAndHint()
    {
        // The optional must be checked before it is dereferenced below; QVERIFY leaves the slot
        // when the check fails.
        const auto pakistan = CountryPhone::forName(QStringLiteral("pakistan"));
        QVERIFY(pakistan);
        // The dial code comes as bare digits, without a plus.
        QCOMPARE(pakistan->dialCode(), QStringLiteral("92"));
        // The national form of the example mobile: with the trunk 0, and itself accepted.
        const QString hint = pakistan->hint();
        QVERIFY2(hint.startsWith(QLatin1Char('0')), qPrintable(hint));
        // The hint is shown as an example of what to type, so typing it back must give a number.
        QVERIFY(pakistan->toE164(hint));
    }

    void typedNumbersBecomeInternational_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("international");  // empty: none

        // The leading 0 is for dialling inside the country and gives way to the country code: 0300
        // 123 4567 becomes +92 and 300 1234567.
        QTest::newRow("pk national, 0 and blanks") << "pakistan"
                                                   << "0300 123 4567"
                                                   << "+923001234567";
        QTest::newRow("pk with plus and hyphen") << "pakistan"
                                                 << "+92 300-1234567"
                                                 << "+923001234567";
        // Even without a plus, a leading 92 is read as the country code and not added a second
        // time.
        QTest::newRow("pk with 92") << "pakistan"
                                    << "92 300 1234567"
                                    << "+923001234567";
        // Here 00 stands for the plus as the international prefix, so 0092 gives the same result
        // as +92.
        QTest::newRow("pk with 0092") << "pakistan"
                                      << "0092 300 1234567"
                                      << "+923001234567";
        QTest::newRow("pk brackets") << "pakistan"
                                     << "(0300) 1234567"
                                     << "+923001234567";
        // A landline gives none for this country, although it is written in the usual national
        // form.
        QTest::newRow("pk landline") << "pakistan"
                                     << "042 3576 1234"
                                     << "";
        QTest::newRow("pk too short") << "pakistan"
                                      << "0300 123"
                                      << "";
        QTest::newRow("letters only") << "pakistan"
                                      << "call me"
                                      << "";
        QTest::newRow("empty") << "pakistan"
                               << ""
                               << "";
        // These are the digits of the first row, 03001234567, in another script. They are not
        // converted, so there is no number.
        QTest::newRow("arabic-indic digits are not ascii") << "pakistan"
                                                           << "٠٣٠٠١٢٣٤٥٦٧"
                                                           << "";
        // The same mobile is accepted in the next row, where the country is the United Kingdom.
        // The number's own country code must fit the chosen country.
        QTest::newRow("another country's mobile") << "pakistan"
                                                  << "+44 7400 123456"
                                                  << "";
        QTest::newRow("uk mobile") << "united kingdom"
                                   << "07400 123456"
                                   << "+447400123456";
        // There is no leading 0 to drop here; brackets, blank and hyphen go, and +1 is put in
        // front.
        QTest::newRow("us number") << "united states"
                                   << "(201) 555-0123"
                                   << "+12015550123";
        QTest::newRow("india mobile") << "india"
                                      << "98765 43210"
                                      << "+919876543210";
        // The country code is 39, which the Vatican shares with Italy, so the region cannot be
        // told from the code alone.
        QTest::newRow("vatican mobile") << "vatican city"
                                        << "312 345 6789"
                                        << "+393123456789";
    }

    void typedNumbersBecomeInternational()
    {
        QFETCH(QString, country);
        QFETCH(QString, typed);
        QFETCH(QString, international);
        const auto phone = CountryPhone::forName(country);
        // Without this check an unknown country would be dereferenced on the next line. It also
        // keeps "country not found" apart from "number refused".
        QVERIFY(phone);
        QCOMPARE(phone->toE164(typed).value_or(QString()), international);
    }
};

QTEST_GUILESS_MAIN(TestCountryPhone)
#include "tst_country_phone.moc"
