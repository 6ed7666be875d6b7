/*
 * Checks the preference store that is backed by QSettings: values outlive the instance that wrote
 * them, absent keys and values of another kind read as none, removal touches one key, and a failed
 * save throws. The cases share one organisation and application name and therefore one storage
 * place, so the values are cleared before each case and once more at the end. Test mode is
 * switched on first, before any store exists.
 */
#include <QtTest>

#include "platform/settings_preference_store.h"

namespace {

const QString organisation = QStringLiteral("zarvo-tests");
const QString application = QStringLiteral("tst_settings_preference_store");

}  // namespace

// Runs in QStandardPaths' test mode, so on Linux the file lives under ~/.qttest, never in
// the user's own configuration. Windows keeps the values in the user's registry, under
// the tests' own organisation. Every case starts from no values.
class TestSettingsPreferenceStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Must precede the first store and the first QSettings, or they could resolve their path
        // to the user's real configuration directory.
        QStandardPaths::setTestModeEnabled(true);
        const QString location = SettingsPreferenceStore(organisation, application).location();
#ifdef Q_OS_WIN
        QCOMPARE(location, QStringLiteral("\\HKEY_CURRENT_USER\\Software\\%1\\%2").arg(organisation, application));
#else
        const QString configDirectory = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Guards the cases that follow: if the store ignored test mode, they would clear and
        // overwrite files outside the test directory.
        QVERIFY2(location.startsWith(configDirectory), "the store must follow the test-mode configuration directory");
#endif
    }

    void init()
    {
        // Opens the same user-scope place as the store under test. The temporary is destroyed at
        // the end of the statement, which writes the cleared state out.
        QSettings(QSettings::UserScope, organisation, application).clear();
    }
    void cleanupTestCase()
    {
        // Clears after the last case too, so no values stay behind in the file or registry.
        init();
    }

    void keepsValuesAcrossInstances()
    {
        {
            // The inner block destroys the writing store before another is opened, so the values
            // checked below cannot come from the first instance's members.
            SettingsPreferenceStore store(organisation, application);
            store.setString(QStringLiteral("user_data"), QStringLiteral(R"({"id": 7})"));
            store.setBoolean(QStringLiteral("is_logged_in"), true);
            store.setBoolean(QStringLiteral("onboarding_seen"), false);
        }
        const SettingsPreferenceStore reopened(organisation, application);
        QCOMPARE(reopened.string(QStringLiteral("user_data")), std::optional<QString>(QStringLiteral(R"({"id": 7})")));
        QCOMPARE(reopened.boolean(QStringLiteral("is_logged_in")), std::optional<bool>(true));
        // A stored false has to come back as a present value; were it confused with an absent key,
        // the result would be nullopt.
        QCOMPARE(reopened.boolean(QStringLiteral("onboarding_seen")), std::optional<bool>(false));
    }

    void absentOrOtherKindReadsAsNone()
    {
        SettingsPreferenceStore store(organisation, application);
        store.setString(QStringLiteral("text"), QStringLiteral("yes"));
        QVERIFY(!store.contains(QStringLiteral("missing")));
        QCOMPARE(store.string(QStringLiteral("missing")), std::nullopt);
        QCOMPARE(store.boolean(QStringLiteral("missing")), std::nullopt);
        // The text "yes" is not converted. QVariant's own toBool would turn this string into true,
        // so the store has to tell the kinds apart itself.
        QCOMPARE(store.boolean(QStringLiteral("text")), std::nullopt);
    }

    void removeForgetsOnlyThatKey()
    {
        SettingsPreferenceStore store(organisation, application);
        store.setString(QStringLiteral("token"), QStringLiteral("plain"));
        store.setBoolean(QStringLiteral("is_logged_in"), true);

        store.remove(QStringLiteral("token"));
        // Removing a key that was not set must pass without an exception and leave the other
        // values alone.
        store.remove(QStringLiteral("never_set"));

        const SettingsPreferenceStore reopened(organisation, application);
        QVERIFY(!reopened.contains(QStringLiteral("token")));
        QVERIFY(reopened.contains(QStringLiteral("is_logged_in")));
    }

    void unsavableWriteThrows()
    {
#ifdef Q_OS_WIN
        QSKIP("The unwritable file is Linux's case: on Windows the values live in the user's own registry key");
#endif
        SettingsPreferenceStore store(organisation, application);
        // A directory where the file belongs makes every save fail.
        QFile::remove(store.location());
        QVERIFY(QDir().mkpath(store.location()));
        // Runs even when the check below fails and returns early; a directory left behind would
        // make later saves fail. It uses the store by reference, so it has to be declared after it
        // and is destroyed before it.
        const auto removeDirectory = qScopeGuard([&] { QDir(store.location()).removeRecursively(); });
        QVERIFY_THROWS_EXCEPTION(PreferenceStoreError, store.setBoolean(QStringLiteral("is_logged_in"), true));
    }
};

QTEST_GUILESS_MAIN(TestSettingsPreferenceStore)
#include "tst_settings_preference_store.moc"
