/*
 * Checks the static registry that hands out platform services. A getter called before its service
 * is registered must throw MissingPlatformServiceError with the service's name, and afterwards it
 * must return the very object that was registered. The registry is state shared by the whole
 * process, so it is emptied after each case.
 */
#include <QtTest>

#include "platform/platform_services.h"
#include "support/fake_platform_services.h"

#include <functional>

class TestPlatformServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { PlatformServices::clear(); }

    void unregisteredServiceFailsNamingIt_data()
    {
        // The getter is stored as a callable, not called here, so that its exception is thrown
        // inside the test's try block and not while the rows are built.
        QTest::addColumn<std::function<void()>>("get");
        QTest::addColumn<QString>("name");
        QTest::newRow("credential store")
            << std::function<void()>([] { PlatformServices::credentialStore(); }) << QStringLiteral("CredentialStore");
        QTest::newRow("preference store")
            << std::function<void()>([] { PlatformServices::preferenceStore(); }) << QStringLiteral("PreferenceStore");
        QTest::newRow("image picker") << std::function<void()>([] { PlatformServices::imagePicker(); })
                                      << QStringLiteral("ImagePicker");
        QTest::newRow("position source") << std::function<void()>([] { PlatformServices::positionSource(); })
                                         << QStringLiteral("PositionSource");
        QTest::newRow("link launcher") << std::function<void()>([] { PlatformServices::linkLauncher(); })
                                       << QStringLiteral("LinkLauncher");
    }

    void unregisteredServiceFailsNamingIt()
    {
        QFETCH(std::function<void()>, get);
        QFETCH(QString, name);
        try {
            get();
            // Reached when the getter did not throw; it records the failure and returns.
            QFAIL("expected MissingPlatformServiceError");
        } catch (const MissingPlatformServiceError& error) {
            // Compares the beginning alone, for example "No ImagePicker is registered", so the
            // rest of the message may change freely.
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(QStringLiteral("No %1 is registered").arg(name)),
                     error.what());
        }
    }

    void givesWhatWasRegisteredUntilCleared()
    {
        {
            // Its construction registers the fakes and the end of this block takes them away
            // again, which the check after the block relies on.
            FakePlatformServices fakes;
            QCOMPARE(PlatformServices::credentialStore().get(), fakes.credentials.get());
            QCOMPARE(PlatformServices::preferenceStore().get(), fakes.preferences.get());
            QCOMPARE(PlatformServices::linkLauncher().get(), fakes.links.get());

            auto replacement = std::make_shared<RecordingLinkLauncher>();
            // Registering a second launcher replaces the first instead of failing. Comparing raw
            // pointers proves identity, not mere equality.
            PlatformServices::registerLinkLauncher(replacement);
            QCOMPARE(PlatformServices::linkLauncher().get(), replacement.get());
        }
        QVERIFY_THROWS_EXCEPTION(MissingPlatformServiceError, PlatformServices::credentialStore());
    }
};

QTEST_GUILESS_MAIN(TestPlatformServices)
#include "tst_platform_services.moc"
