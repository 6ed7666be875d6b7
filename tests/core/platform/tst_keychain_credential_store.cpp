#include <QtTest>
#include <QCoro/QCoroTask>

#include "platform/keychain_credential_store.h"
#include "support/test_helpers.h"

// Runs against a real Secret Service: under scripts/with-keyring a private D-Bus session
// with an unlocked gnome-keyring. Without a session bus the suite skips.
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

} // namespace

class TestKeychainCredentialStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("No D-Bus session bus, so no keyring to test against: run the tests with "
                  "scripts/with-keyring (scripts/test does)");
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
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));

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
