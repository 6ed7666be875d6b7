#include <QtTest>
#include <QCoro/QCoroTask>

#include "platform/keychain_credential_store.h"
#include "support/keychain_entries.h"
#include "support/test_helpers.h"

// Runs against the real keychain: on Linux a Secret Service, under scripts/with-keyring a
// private D-Bus session with an unlocked gnome-keyring (without a session bus the suite
// skips); on Windows the user's Credential Manager.
//
// The same program, started with --without-keyring OPERATION, performs one operation
// with no keyring reachable; the failure cases run it as a child process because the
// bus connection, once made, is shared by the whole process.

namespace {

const QString secret = QStringLiteral("s3cr3t-token-7f2a");
const QString withoutKeyringOption = QStringLiteral("--without-keyring");

QString uniqueService()
{
    return QStringLiteral("zarvo-test-%1").arg(QCoreApplication::applicationPid());
}

// A key of this test run's own: on Windows a bare key is shared by every service.
QString runKey()
{
    return QStringLiteral("zarvo-test-token-%1").arg(QCoreApplication::applicationPid());
}

int runWithoutKeyring(const QString& operation)
{
    KeychainCredentialStore store(uniqueService());
    try {
        if (operation == QLatin1String("read"))
            runTask(store.read(QStringLiteral("token")));
        else if (operation == QLatin1String("write"))
            runTask(store.write(QStringLiteral("token"), secret));
        else
            runTask(store.remove(QStringLiteral("token")));
    } catch (const CredentialStoreError& error) {
        QTextStream(stdout) << error.what();
        return 3;
    }
    return 0;
}

bool treeContains(const QString& directory, const QByteArray& needle)
{
    QDirIterator files(directory, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            return true;
    }
    return false;
}

}  // namespace

class TestKeychainCredentialStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString why = KeychainEntries::unreachable(); !why.isEmpty())
            QSKIP(qPrintable(why));
    }

    void storesOverwritesAndRemoves()
    {
        KeychainCredentialStore store(uniqueService());
        const QString key = QStringLiteral("token");

        runTask(store.write(key, secret));
        QCOMPARE(runTask(store.read(key)), std::optional<QString>(secret));

        runTask(store.write(key, QStringLiteral("second")));
        QCOMPARE(runTask(store.read(key)), std::optional<QString>(QStringLiteral("second")));

        runTask(store.remove(key));
        QCOMPARE(runTask(store.read(key)), std::nullopt);
    }

    void missingEntryReadsAsNoneAndRemovesQuietly()
    {
        KeychainCredentialStore store(uniqueService());
        QCOMPARE(runTask(store.read(QStringLiteral("never-written"))), std::nullopt);
        runTask(store.remove(QStringLiteral("never-written")));
    }

    void entriesAreSeparateByKeyAndService()
    {
        KeychainCredentialStore store(uniqueService());
        KeychainCredentialStore otherService(uniqueService() + QStringLiteral("-other"));
        runTask(store.write(QStringLiteral("a"), QStringLiteral("value a")));
        runTask(store.write(QStringLiteral("b"), QStringLiteral("value b")));

        runTask(store.remove(QStringLiteral("a")));

        QCOMPARE(runTask(store.read(QStringLiteral("b"))), std::optional<QString>(QStringLiteral("value b")));
        QCOMPARE(runTask(otherService.read(QStringLiteral("b"))), std::nullopt);
        runTask(store.remove(QStringLiteral("b")));
    }

    // Under a bare key the entry would be any program's (Credential Manager ignores
    // the service), so the store files it under a key of its own.
    void entriesAreFiledUnderTheStoresOwnKey()
    {
        const QString service = uniqueService();
        const QString key = runKey();
        KeychainCredentialStore store(service);
        runTask(store.write(key, secret));
        const auto cleanUp = qScopeGuard([&] { runTask(store.remove(key)); });

        QCOMPARE(runTask(KeychainEntries::at(service, key)), std::nullopt);
        QCOMPARE(runTask(KeychainEntries::at(service, service + QLatin1Char('/') + key)),
                 std::optional<QString>(secret));
        QCOMPARE(KeychainCredentialStore::keychainKey(service, key), service + QLatin1Char('/') + key);
    }

    // An earlier version kept the entry under its former service and the bare key:
    // the first read moves it to the store's own key, and the earlier entry goes.
    void earlierEntryMovesToTheOwnKeyOnFirstRead()
    {
        if (KeychainCredentialStore::platformFiling == KeychainCredentialStore::Filing::ByKeyAlone)
            QSKIP("Where the keychain files entries by key alone, no earlier entry is ever moved");
        const QString service = uniqueService();
        const QString former = service + QStringLiteral("-former");
        const QString key = runKey();
        runTask(KeychainEntries::put(former, key, QStringLiteral("earlier")));
        KeychainCredentialStore store(service, former);
        const auto cleanUp = qScopeGuard([&] {
            runTask(KeychainEntries::remove(former, key));
            runTask(store.remove(key));
        });

        QCOMPARE(runTask(store.read(key)), std::optional<QString>(QStringLiteral("earlier")));
        QCOMPARE(runTask(KeychainEntries::at(former, key)), std::nullopt);
        QCOMPARE(runTask(KeychainEntries::at(service, KeychainCredentialStore::keychainKey(service, key))),
                 std::optional<QString>(QStringLiteral("earlier")));
        QCOMPARE(runTask(store.read(key)), std::optional<QString>(QStringLiteral("earlier")));
    }

    // The store's own entry wins over an earlier one, and removing forgets both: the
    // earlier one must not come back on the next read.
    void ownEntryWinsAndRemoveForgetsTheEarlierOneToo()
    {
        if (KeychainCredentialStore::platformFiling == KeychainCredentialStore::Filing::ByKeyAlone)
            QSKIP("Where the keychain files entries by key alone, no earlier entry is ever moved");
        const QString service = uniqueService();
        const QString former = service + QStringLiteral("-former");
        const QString key = runKey();
        KeychainCredentialStore store(service, former);
        const auto cleanUp = qScopeGuard([&] {
            runTask(KeychainEntries::remove(former, key));
            runTask(store.remove(key));
        });
        runTask(store.write(key, QStringLiteral("own")));
        runTask(KeychainEntries::put(former, key, QStringLiteral("earlier")));

        QCOMPARE(runTask(store.read(key)), std::optional<QString>(QStringLiteral("own")));
        runTask(store.remove(key));
        QCOMPARE(runTask(store.read(key)), std::nullopt);
        QCOMPARE(runTask(KeychainEntries::at(former, key)), std::nullopt);
    }

    // Where the keychain files by key alone (Windows), the bare key is whoever wrote it:
    // the store neither reads it, nor moves it, nor removes it with its own entry. Here
    // the Secret Service finds the planted entry under the former name, as Credential
    // Manager would find another program's "token" under any name.
    void bareKeyIsLeftAloneWhereKeysAloneFileEntries()
    {
        const QString service = uniqueService();
        const QString former = service + QStringLiteral("-former");
        const QString key = runKey();
        const QString foreign = QStringLiteral("another-programs-token");
        runTask(KeychainEntries::put(former, key, foreign));
        KeychainCredentialStore store(service, former, KeychainCredentialStore::Filing::ByKeyAlone);
        const auto cleanUp = qScopeGuard([&] {
            runTask(KeychainEntries::remove(former, key));
            runTask(store.remove(key));
        });

        QCOMPARE(runTask(store.read(key)), std::nullopt);
        QCOMPARE(runTask(KeychainEntries::at(service, KeychainCredentialStore::keychainKey(service, key))),
                 std::nullopt);
        runTask(store.write(key, QStringLiteral("own")));
        runTask(store.remove(key));
        QCOMPARE(runTask(KeychainEntries::at(former, key)), std::optional<QString>(foreign));
    }

    // A caller that drops its task does not stop the operation, and the job is freed
    // only after its backend is done with it (AddressSanitizer watches this).
    void droppedTaskStillCompletes()
    {
        KeychainCredentialStore store(uniqueService());
        {
            auto dropped = store.write(QStringLiteral("dropped"), secret);
        }
        // Jobs run one after another, so the dropped write is done when this read is.
        QCOMPARE(runTask(store.read(QStringLiteral("dropped"))), std::optional<QString>(secret));
        runTask(store.remove(QStringLiteral("dropped")));
    }

    void withoutKeyringFailsAndWritesNothingElsewhere_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("read") << QStringLiteral("read");
        QTest::newRow("write") << QStringLiteral("write");
        QTest::newRow("remove") << QStringLiteral("remove");
    }

    void withoutKeyringFailsAndWritesNothingElsewhere()
    {
        QFETCH(QString, operation);
#ifdef Q_OS_WIN
        QSKIP("Linux only: a Secret Service can be out of reach, Windows' Credential Manager is always there");
#endif
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));

        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {withoutKeyringOption, operation});
        QVERIFY(child.waitForFinished(60000));

        const QByteArray message = child.readAllStandardOutput();
        QCOMPARE(child.exitCode(), 3);
        QVERIFY2(!message.isEmpty(), child.readAllStandardError().constData());
        QVERIFY(!message.contains(secret.toUtf8()));
        QVERIFY(!treeContains(home.path(), secret.toUtf8()));
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 3 && arguments.at(1) == withoutKeyringOption)
        return runWithoutKeyring(arguments.at(2));
    TestKeychainCredentialStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keychain_credential_store.moc"
