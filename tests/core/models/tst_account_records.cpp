/*
 * Checks how a user record is read from loosely shaped JSON, written to its stored form and read
 * back, and the small rules built on it: initials, changed copies and the owner test. Two builders
 * supply the filled-in values: ownerProfile is both the expected result of a reading row and the
 * staff part of fullUser, which the writing, round-trip and copy tests share. A change in either
 * builder therefore has to be matched in the JSON texts that spell out the same values.
 */
#include <QtTest>

#include "models/user.h"

// Lets QtTest keep whole users in table columns.
Q_DECLARE_METATYPE(User)

// QCOMPARE shows users in their stored form.
char* toString(const User& user)
{
    // QtTest releases this text with delete[], so it has to be a copy made by qstrdup; the byte
    // array's own buffer ends with this statement.
    return qstrdup(toJsonBytes(user.toJson()).constData());
}

namespace {

// The second library has nothing but an id, which covers missing texts in reading and nulls in
// writing. Permissions not set here are expected to be false.
StaffProfile ownerProfile()
{
    StaffProfile profile;
    profile.role = QStringLiteral("owner");
    profile.ownerId = 4;
    profile.mustChangePassword = true;
    profile.libraries = {
        StaffLibrary{2, QStringLiteral("Central"), QStringLiteral("public"), QStringLiteral("active"),
                     QStringLiteral("Multan")},
        StaffLibrary{9, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    profile.permissions.canCreateLibrary = true;
    profile.permissions.canManageLoans = true;
    return profile;
}

// Sets every field to a value, so that a field forgotten by the writer, the reader or copyWith
// shows up. The user's own role differs from the staff role, so mixing up the two shows as well.
User fullUser()
{
    return User{
        .id = QStringLiteral("7"),
        .name = QStringLiteral("Sara Khan"),
        .email = QStringLiteral("sara@example.com"),
        .phone = QStringLiteral("+923001234567"),
        .role = QStringLiteral("librarian"),
        .emailVerified = true,
        .cityId = 12,
        .city = QStringLiteral("Lahore"),
        .staff = ownerProfile(),
        .photoUrl = QStringLiteral("/storage/avatars/7.png"),
    };
}

}  // namespace

class TestAccountRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<User>("expected");

        // Expected by the row that skips bad entries: one library whose id was the text "3", with
        // nothing else known.
        StaffProfile librariesOnly;
        librariesOnly.libraries = {StaffLibrary{3, std::nullopt, std::nullopt, std::nullopt, std::nullopt}};

        QTest::newRow("number id, name under full_name")
            << QByteArray(R"({"id": 7, "full_name": "Sara Khan"})")
            << User{.id = QStringLiteral("7"), .name = QStringLiteral("Sara Khan")};
        // A null id is passed over for the next key, while "name" is found first and hides
        // "full_name".
        QTest::newRow("null id falls back to user_id")
            << QByteArray(R"({"id": null, "user_id": "u-9", "name": "A", "full_name": "B"})")
            << User{.id = QStringLiteral("u-9"), .name = QStringLiteral("A")};
        QTest::newRow("phone keys in order")
            << QByteArray(R"({"mobile": "0300", "phone_number": "0311"})") << User{.phone = QStringLiteral("0311")};
        // Unlike a null id, a null "email_verified_at" is an answer in itself: the key being there
        // decides, and the flag beside it is not read.
        QTest::newRow("verified_at null beats the flag")
            << QByteArray(R"({"email_verified_at": null, "email_verified": true})") << User{.emailVerified = false};
        QTest::newRow("verified_at set") << QByteArray(R"({"email_verified_at": "2024-05-01T10:00:00Z"})")
                                         << User{.emailVerified = true};
        QTest::newRow("flag as text") << QByteArray(R"({"email_verified": "1"})") << User{.emailVerified = true};
        QTest::newRow("last verification alias")
            << QByteArray(R"({"is_verified": "no"})") << User{.emailVerified = false};
        // Without any verification key the state stays unknown, which is kept apart from false.
        QTest::newRow("no verification key")
            << QByteArray(R"({"role": "public"})") << User{.role = QStringLiteral("public")};
        QTest::newRow("city object and city id as text")
            << QByteArray(R"({"city": {"name": "Lahore"}, "city_id": "12"})")
            << User{.cityId = 12, .city = QStringLiteral("Lahore")};
        QTest::newRow("empty city text") << QByteArray(R"({"city": ""})") << User{};
        // Null is skipped, then "avatar_url" is tried before "image_url", whatever their order in
        // the text.
        QTest::newRow("photo keys in order")
            << QByteArray(R"({"image_url": "b.png", "avatar_url": "a.png", "profile_image_url": null})")
            << User{.photoUrl = QStringLiteral("a.png")};
        // A staff part of the wrong kind gives no staff at all, so the user is not taken for a
        // staff member.
        QTest::newRow("staff that is not a map") << QByteArray(R"({"staff": [1]})") << User{};
        QTest::newRow("staff libraries skip what is not a map")
            << QByteArray(R"({"staff": {"libraries": [{"id": "3"}, 5]}})") << User{.staff = librariesOnly};
        // The staff part itself is a map, so a profile exists; only its unusable libraries and
        // permissions fall back to defaults.
        QTest::newRow("staff libraries not a list")
            << QByteArray(R"({"staff": {"libraries": {"id": 3}, "permissions": [true]}})")
            << User{.staff = StaffProfile{}};
        // Covers the conversions in one record: "4" becomes 4, 9.7 is cut to 9, "yes", 1 and
        // "TRUE" become true, a null permission becomes false, and the city is taken from its
        // map's "label".
        QTest::newRow("full staff part") << QByteArray(
            R"({"staff": {"role": "owner", "owner_id": "4", "must_change_password": "yes",
                 "libraries": [{"id": 2, "name": "Central", "type": "public", "status": "active", "city": {"label": "Multan"}},
                               {"id": 9.7}],
                 "permissions": {"can_create_library": 1, "can_manage_loans": "TRUE", "can_edit_libraries": null}}})")
                                         << User{.staff = ownerProfile()};
        // A body that is not a map gives an empty user; the record inside the list is not picked
        // up.
        QTest::newRow("list") << QByteArray(R"([{"id": 1}])") << User{};
        QTest::newRow("null") << QByteArray("null") << User{};
    }

    void userReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(User, expected);
        QCOMPARE(User::fromJson(Json::parse(json.toStdString())), expected);
    }

    void storedFormWritesEveryKeyInOrder()
    {
        // Missing values are written as null, so the stored form has the same keys for every user.
        QCOMPARE(toJsonBytes(User{}.toJson()),
                 QByteArray(R"({"id":null,"name":null,"email":null,"phone":null,"role":null,"email_verified":null,)"
                            R"("city_id":null,"city":null,"staff":null,"photo_url":null})"));
        // Inside the staff part the permissions are plain flags: the ones not granted are written
        // as false, not null.
        QCOMPARE(
            toJsonBytes(fullUser().toJson()),
            QByteArray(R"({"id":"7","name":"Sara Khan","email":"sara@example.com","phone":"+923001234567",)"
                       R"("role":"librarian","email_verified":true,"city_id":12,"city":"Lahore",)"
                       R"("staff":{"role":"owner","owner_id":4,"must_change_password":true,)"
                       R"("libraries":[{"id":2,"name":"Central","type":"public","status":"active","city":"Multan"},)"
                       R"({"id":9,"name":null,"type":null,"status":null,"city":null}],)"
                       R"("permissions":{"can_create_library":true,"can_edit_libraries":false,)"
                       R"("can_manage_content":false,"can_manage_loans":true,"can_manage_members":false}},)"
                       R"("photo_url":"/storage/avatars/7.png"})"));
    }

    void storedFormReadsBackToTheSameUser_data()
    {
        QTest::addColumn<User>("user");
        QTest::newRow("full staff user") << fullUser();
        QTest::newRow("empty user") << User{};
        // False must come back as false; losing it would turn an unverified user into one of
        // unknown state.
        QTest::newRow("unverified reader") << User{.id = QStringLiteral("3"), .emailVerified = false};
        // An empty staff part has to survive as present, since a user without one is no longer
        // staff.
        QTest::newRow("staff with nothing granted") << User{.staff = StaffProfile{}};
    }

    void storedFormReadsBackToTheSameUser()
    {
        QFETCH(User, user);
        // Goes through the actual bytes and parseJson, so the encoding of the text is tested along
        // with the keys.
        QCOMPARE(User::fromJson(*parseJson(toJsonBytes(user.toJson()))), user);
    }

    void initials_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("expected");
        // Initials come from the first and the last word: "ada" and "byron" give "AB" and
        // "lovelace" is skipped. Runs of blanks and the tab separate words without making empty
        // ones.
        QTest::newRow("three words") << std::optional<QString>(QStringLiteral("  ada   lovelace\tbyron "))
                                     << QStringLiteral("AB");
        // A single word is both first and last, but gives its letter only once.
        QTest::newRow("one word") << std::optional<QString>(QStringLiteral("cher")) << QStringLiteral("C");
        QTest::newRow("blanks") << std::optional<QString>(QStringLiteral("   ")) << QString();
        QTest::newRow("no name") << std::optional<QString>() << QString();
        QTest::newRow("accented") << std::optional<QString>(QStringLiteral("élan vital")) << QStringLiteral("ÉV");
        // This letter takes two UTF-16 units, so taking or upper-casing a single QChar would split
        // it.
        QTest::newRow("letter beyond the basic plane")
            << std::optional<QString>(QStringLiteral("𐐨ee kim")) << QStringLiteral("𐐀K");
        // The accent is a separate code point after the "e"; both together are one visible letter
        // and move into the initials as one.
        QTest::newRow("combining mark stays with its letter")
            << std::optional<QString>(QStringLiteral("e\u0301mile zola")) << QStringLiteral("E\u0301Z");
    }

    void initials()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, expected);
        QCOMPARE(User{.name = name}.initials(), expected);
    }

    void copyWithChangesOnlyWhatIsGiven()
    {
        const User user = fullUser();
        // No changes given means an equal user.
        QCOMPARE(user.copyWith({}), user);

        const User unverified = user.copyWith({.emailVerified = false});
        QCOMPARE(unverified.emailVerified, std::optional<bool>(false));
        QCOMPARE(unverified.photoUrl, user.photoUrl);

        const User newPhoto = user.copyWith({.photoUrl = QStringLiteral("https://cdn.example.com/8.png")});
        QCOMPARE(newPhoto.photoUrl, std::optional<QString>(QStringLiteral("https://cdn.example.com/8.png")));
        QCOMPARE(newPhoto.emailVerified, user.emailVerified);

        // A null text given as the photo clears it, whereas leaving the photo out, as above, keeps
        // the old one.
        QCOMPARE(user.copyWith({.photoUrl = QString()}).photoUrl, std::nullopt);
    }

    void ownerIsTheExactRoleWord()
    {
        // The comparison is exact, so "Owner" with a capital gives no owner's rights, nor does a
        // missing role.
        QVERIFY(ownerProfile().isOwner());
        QVERIFY(!StaffProfile{.role = QStringLiteral("Owner")}.isOwner());
        QVERIFY(!StaffProfile{.role = QStringLiteral("librarian")}.isOwner());
        QVERIFY(!StaffProfile{}.isOwner());
        QVERIFY(fullUser().isStaff());
        QVERIFY(!User{}.isStaff());
    }
};

// None of these tests needs a window, so the main function creates no GUI application.
QTEST_GUILESS_MAIN(TestAccountRecords)
#include "tst_account_records.moc"
