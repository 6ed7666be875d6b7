/*
 * Checks that the session store writes the user as JSON text under one preferences key and reads
 * an equal user back. Every test and table row gets new fake services and a store built over their
 * credentials and preferences, so no entry is carried over. The tests look at both ends: what the
 * store returns, and the preferences themselves, which they also write directly to give the store
 * entries it cannot read.
 */
#include <QtTest>

#include "support/crash_recorder.h"
#include "support/fake_platform_services.h"
#include "support/test_helpers.h"
#include "utils/session_store.h"

namespace {

// Has to equal the key the store uses, since the tests reach the entry without going through the
// store.
const QString userDataKey = QStringLiteral("user_data");

// Carries a nested staff profile and a library with three absent fields, so the round trip covers
// nesting and missing values too.
User staffUser()
{
    StaffProfile staff;
    staff.role = QStringLiteral("librarian");
    staff.libraries = {StaffLibrary{4, QStringLiteral("Central"), std::nullopt, std::nullopt, std::nullopt}};
    return User{.id = QStringLiteral("42"),
                .name = QStringLiteral("Sara Khan"),
                .role = QStringLiteral("staff"),
                .staff = staff};
}

}  // namespace

class TestUserData : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakePlatformServices> services;
    std::unique_ptr<SessionStore> store;

private Q_SLOTS:
    void init()
    {
        services = std::make_unique<FakePlatformServices>();
        store = std::make_unique<SessionStore>(services->credentials, services->preferences);
    }
    void cleanup()
    {
        // The store was built on the services' credentials and preferences, so it goes before
        // them.
        store.reset();
        services.reset();
    }

    void storedUserReadsBack()
    {
        CrashRecorder recorder;
        runTask(store->setUserData(staffUser()));

        // The expected text comes from the same toJson and toJsonBytes, so this pins where and in
        // what form the user is kept, not the names of the JSON fields.
        QCOMPARE(services->preferences->string(userDataKey),
                 std::optional<QString>(QString::fromUtf8(toJsonBytes(staffUser().toJson()))));
        QCOMPARE(runTask(store->getUserData()), std::optional<User>(staffUser()));
        // Storing and reading back together report the user once.
        QCOMPARE(recorder.users().size(), 1);
        QCOMPARE(recorder.users().first().id, std::optional<QString>(QStringLiteral("42")));
        QCOMPARE(recorder.users().first().role, std::optional<QString>(QStringLiteral("staff")));
    }

    void unreadableEntryIsNoUser_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::newRow("absent") << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(QString());
        QTest::newRow("not JSON") << std::optional<QString>(QStringLiteral("{\"id\": 4"));
        QTest::newRow("JSON but not a map") << std::optional<QString>(QStringLiteral("[{\"id\": 4}]"));
        QTest::newRow("null") << std::optional<QString>(QStringLiteral("null"));
    }

    void unreadableEntryIsNoUser()
    {
        QFETCH(std::optional<QString>, stored);
        // The absent row leaves the key unset, which is a different case from the empty row, where
        // an empty text is stored.
        if (stored)
            services->preferences->setString(userDataKey, *stored);
        QCOMPARE(runTask(store->getUserData()), std::nullopt);
    }

    void removedUserIsGone()
    {
        runTask(store->setUserData(staffUser()));
        runTask(store->removeUserData());
        QVERIFY(!services->preferences->contains(userDataKey));
        QCOMPARE(runTask(store->getUserData()), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestUserData)
#include "tst_user_data.moc"
