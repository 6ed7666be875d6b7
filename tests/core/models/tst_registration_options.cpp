/*
 * Checks how the registration options and the owner application read, filter, compare and write
 * their data. Several tests share one body, optionsBody, and look at it in different ways: as
 * read, as countries for sign-up and as a sorted list of cities. The namesOf helpers turn the
 * records into short texts, so that one comparison covers names, order and nesting. The
 * completeness and latest-application tests are driven by tables whose columns hold whole records.
 */
#include <QtTest>

#include "models/owner_request.h"
#include "models/registration_options.h"

namespace {

Json parsed(const char* text)
{
    return Json::parse(text);
}

QStringList namesOf(const QList<City>& cities)
{
    QStringList names;
    for (const City& city : cities)
        names.append(city.name.value_or(QString()));
    return names;
}

// Gives one text per country, such as "Oman:Muscat". A country without cities keeps its colon, as
// in "Nepal:", so an empty list of cities is visible.
QStringList namesOf(const QList<Country>& countries)
{
    QStringList names;
    for (const Country& country : countries)
        names.append(country.name.value_or(QString()) + QLatin1Char(':')
                     + namesOf(country.cities).join(QLatin1Char(',')));
    return names;
}

// Pakistan with its options, one city closed to libraries and one whose flag is the
// text "false"; a country whose only city is closed; one without cities.
const char* optionsBody = R"({"success": true, "data": {
    "countries": [
        {"id": 1, "name": "Pakistan", "flag_url": "pk.png", "city_options": [
            {"id": 5, "name": "multan"}, {"id": 3, "name": "Lahore", "library_allowed": false},
            {"id": 4, "name": "Karachi", "library_allowed": "false"}, {"name": ""}, "Quetta"]},
        {"id": 2, "name": "Oman", "cities": [{"id": 8, "name": "Muscat", "library_allowed": false}]},
        {"id": 9, "name": "Nepal"},
        {"id": 10}
    ],
    "platform_packages": [{"id": 1, "name": "Free"}, {"name": "No id"}, {"id": 2, "price": "5000.5"}],
    "platform_bank_details": {"bank_name": "HBL", "account_title": "Zarvo", "iban": "PK00"}}})";

}  // namespace

// Lets the two records be stored in QVariant and so serve as table columns. The macro specialises
// a Qt template and has to stand outside any other namespace.
Q_DECLARE_METATYPE(PlatformBankDetails)
Q_DECLARE_METATYPE(OwnerRequestData)

// The places of the service and the owner application's records.
class TestRegistrationOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsCountriesPlansAndBank()
    {
        const RegistrationOptions options = RegistrationOptions::fromJson(parsed(optionsBody));

        // Entries without a usable name are dropped: the country with id 10, the city with an
        // empty name and also the bare text "Quetta" among the city options. The others keep the
        // order of the body, and closed cities are still there at this stage.
        QCOMPARE(namesOf(options.countries),
                 (QStringList{QStringLiteral("Pakistan:multan,Lahore,Karachi"), QStringLiteral("Oman:Muscat"),
                              QStringLiteral("Nepal:")}));
        const Country& pakistan = options.countries.first();
        QCOMPARE(pakistan.imageUrl, std::optional<QString>(QStringLiteral("pk.png")));
        // The city names no country itself, so it takes the id of the country that contains it.
        QCOMPARE(pakistan.cities.at(0).countryId, std::optional<qint64>(1));
        // Only a JSON boolean counts: the text "false" leaves the flag absent.
        QCOMPARE(pakistan.cities.at(2).libraryAllowed, std::nullopt);
        QCOMPARE(pakistan.cities.at(1).libraryAllowed, std::optional<bool>(false));
        // Of the three packages the one without an id is dropped. A missing name is no obstacle:
        // the package with id 2 stays, and its price is read from text.
        QCOMPARE(options.platformPackages.size(), 2);
        QCOMPARE(options.platformPackages.at(1).price, std::optional<double>(5000.5));
        QVERIFY(options.platformBankDetails && options.platformBankDetails->isComplete());
    }

    void citiesFromPlainNamesWhenThereAreNoOptions()
    {
        // An empty city_options list falls back to cities, which may mix plain names and objects.
        // The empty text and the null in it are skipped.
        const Country country = Country::fromJson(parsed(
            R"({"id": 4, "name": "Oman", "city_options": [], "cities": ["Muscat", "", null, {"id": 2, "name": "Sur", "country_id": 9}]})"));
        QCOMPARE(namesOf(country.cities), (QStringList{QStringLiteral("Muscat"), QStringLiteral("Sur")}));
        QCOMPARE(country.cities.at(0).id, std::nullopt);
        // A plain name gets the id of its country but has none of its own. Where the entry names a
        // country itself, as with 9 below, that wins over the outer 4.
        QCOMPARE(country.cities.at(0).countryId, std::optional<qint64>(4));
        QCOMPARE(country.cities.at(1).countryId, std::optional<qint64>(9));

        // Options that are there win over a longer list of names.
        const Country withOptions = Country::fromJson(
            parsed(R"({"id": 4, "name": "Oman", "city_options": [{"id": 1, "name": "Sur"}], "cities": ["A", "B"]})"));
        QCOMPARE(namesOf(withOptions.cities), QStringList{QStringLiteral("Sur")});
    }

    void signUpCountriesKeepOnlyOpenCities()
    {
        const RegistrationOptions options = RegistrationOptions::fromJson(parsed(optionsBody));
        // Only a flag that is really false closes a city, so Lahore goes while Karachi, whose flag
        // is absent, stays. Countries left without a city go too: Oman loses its only one and
        // Nepal had none.
        QCOMPARE(namesOf(options.signUpCountries()), QStringList{QStringLiteral("Pakistan:multan,Karachi")});
    }

    void citiesWithIdsSortedByCharacterCodes()
    {
        // Closed cities count here, so Lahore and Muscat are in the list, which joins the cities
        // of all the countries in the body.
        const RegistrationOptions options = RegistrationOptions::fromJson(parsed(optionsBody));
        // Upper case before lower case; cities read from plain names have no id.
        QCOMPARE(namesOf(options.citiesWithIds()),
                 (QStringList{QStringLiteral("Karachi"), QStringLiteral("Lahore"), QStringLiteral("Muscat"),
                              QStringLiteral("multan")}));
    }

    void optionsFromTheTopLevelAndOddShapes()
    {
        // Without a data key the options are read from the body itself.
        const RegistrationOptions top
            = RegistrationOptions::fromJson(parsed(R"({"countries": [{"id": 1, "name": "A"}]})"));
        QCOMPARE(top.countries.size(), 1);
        // A single country object is not taken as a list of one, and bank details given as text
        // are absent rather than an empty record.
        const RegistrationOptions odd = RegistrationOptions::fromJson(
            parsed(R"({"data": {"countries": {"id": 1, "name": "A"}, "platform_bank_details": "HBL"}})"));
        QVERIFY(odd.countries.isEmpty());
        QCOMPARE(odd.platformBankDetails, std::nullopt);
        // Reads the options back from their own output; the comparison covers the countries only.
        QCOMPARE(RegistrationOptions::fromJson(RegistrationOptions::fromJson(parsed(optionsBody)).toJson()).countries,
                 RegistrationOptions::fromJson(parsed(optionsBody)).countries);
    }

    void placesAreEqualByIdAndName()
    {
        // The country's id plays no part in comparing cities, but the name must match exactly: a
        // trailing space makes another city. Packages are compared by id alone.
        QVERIFY((City{.id = 1, .name = QStringLiteral("Sur"), .countryId = 2}
                 == City{.id = 1, .name = QStringLiteral("Sur")}));
        QVERIFY(!(City{.id = 1, .name = QStringLiteral("Sur")} == City{.id = 1, .name = QStringLiteral("Sur ")}));
        QVERIFY((PlatformPackage{.id = 2, .name = QStringLiteral("A")}
                 == PlatformPackage{.id = 2, .name = QStringLiteral("B")}));
        // Packages that are equal must have equal hashes, or lookups in a QHash or QSet would miss
        // them; the name therefore has to stay out of the hash.
        QCOMPARE(qHash(PlatformPackage{.id = 2, .name = QStringLiteral("A")}), qHash(PlatformPackage{.id = 2}));
    }

    void bankDetailsCompleteness_data()
    {
        QTest::addColumn<PlatformBankDetails>("details");
        QTest::addColumn<bool>("complete");
        const PlatformBankDetails named{.bankName = QStringLiteral("HBL"), .accountTitle = QStringLiteral("Zarvo")};
        // The records are built from copies, so that a row differs from a complete one in a single
        // field. A bank name is needed together with either an account number or an IBAN.
        PlatformBankDetails withIban = named;
        withIban.iban = QStringLiteral("PK00");
        PlatformBankDetails withNumber = named;
        withNumber.accountNumber = QStringLiteral("123");
        PlatformBankDetails blanks = withIban;
        blanks.bankName = QStringLiteral("  ");
        PlatformBankDetails noBank = withIban;
        noBank.bankName.reset();
        QTest::newRow("IBAN only") << withIban << true;
        QTest::newRow("account number only") << withNumber << true;
        // Presence is tested without trimming: two spaces pass as a bank name, while the cleared
        // one in the next row does not.
        QTest::newRow("blanks count as present") << blanks << true;
        QTest::newRow("no bank name") << noBank << false;
        QTest::newRow("neither number nor IBAN") << named << false;
    }

    void bankDetailsCompleteness()
    {
        QFETCH(PlatformBankDetails, details);
        QFETCH(bool, complete);
        QCOMPARE(details.isComplete(), complete);
    }

    void applicationLeavesOutEmptyFields()
    {
        // Empty texts are left out of the JSON altogether, not written as "". The screenshot path
        // is set as well, yet it is not part of what toJson writes.
        const RequestOwnerRequest free{.packageId = 1,
                                       .transactionReference = QString(),
                                       .screenshotPath = QStringLiteral("/tmp/x.png"),
                                       .libraryName = QStringLiteral("Nook"),
                                       .libraryType = QStringLiteral("public"),
                                       .libraryCityId = 5,
                                       .libraryAddress = QString(),
                                       .bankName = QString(),
                                       .bankAccountTitle = QStringLiteral("S")};
        QCOMPARE(toJsonBytes(free.toJson()),
                 QByteArray(R"({"package_id":1,"library_name":"Nook","library_type":"public","library_city_id":5,)"
                            R"("bank_account_title":"S"})"));
    }

    void latestApplication_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<OwnerRequestData>("expected");
        // A false success flag does not keep the data from being read. The numeric id 12 becomes
        // text and the price text becomes a number, while the city comes from an object and the
        // country from plain text.
        QTest::newRow("full") << QByteArray(
            R"({"success": false, "data": {"owner_request": {"id": 12, "status": "approved",
                            "submitted_at": "2024-05-01"}, "platform_package": {"name": "Pro", "price": "5000"},
                            "library": {"name": "Nook", "city": {"name": "Multan"}, "country": "Pakistan"}}})")
                              << OwnerRequestData{.id = QStringLiteral("12"),
                                                  .status = QStringLiteral("approved"),
                                                  .submittedAt = QStringLiteral("2024-05-01"),
                                                  .planName = QStringLiteral("Pro"),
                                                  .planPrice = 5000,
                                                  .libraryName = QStringLiteral("Nook"),
                                                  .libraryCity = QStringLiteral("Multan"),
                                                  .libraryCountry = QStringLiteral("Pakistan")};
        // The parts are read independently: without an owner request the library's name still
        // arrives.
        QTest::newRow("no owner request") << QByteArray(R"({"data": {"library": {"name": "Nook"}}})")
                                          << OwnerRequestData{.libraryName = QStringLiteral("Nook")};
        // An array in place of the data object gives an empty record.
        QTest::newRow("data not a map") << QByteArray(R"({"data": []})") << OwnerRequestData{};
    }

    void latestApplication()
    {
        QFETCH(QByteArray, body);
        QFETCH(OwnerRequestData, expected);
        const RequestOwnerResponse answer = RequestOwnerResponse::fromJson(Json::parse(body.toStdString()));
        QCOMPARE(answer.data, expected);
        // The output of toJson must be readable by fromJson without loss, for the full record and
        // for the empty one alike.
        QCOMPARE(RequestOwnerResponse::fromJson(answer.toJson()).data, expected);
    }
};

QTEST_GUILESS_MAIN(TestRegistrationOptions)
#include "tst_registration_options.moc"
