/*
 * Checks how AppIdentity turns package information into a package name, version code and version
 * name, and how it loads that information. The conversion is tested directly with a table, and
 * loading is tested through current() with the default source, a failing one and a slow one that
 * counts its calls. The source is shared by the whole process and a loaded identity is kept, so
 * the tests count on setPackageInfoSource also dropping the identity kept before.
 */
#include "env/build_settings.h"
#include "support/test_helpers.h"
#include "toolkit/async.h"
#include "utils/app_identity.h"

#include <QtTest>
#include <QCoro/QCoroTimer>

#include <stdexcept>

using namespace std::chrono_literals;

class TestAppIdentity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and data row. An empty source brings back the
    // default, so a source that refers to a finished test's locals is not called later.
    void cleanup() { AppIdentity::setPackageInfoSource({}); }

    void fromPackageInfo_data()
    {
        QTest::addColumn<QString>("packageName");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("buildNumber");
        QTest::addColumn<QString>("expectedPackage");
        QTest::addColumn<int>("versionCode");
        QTest::addColumn<QString>("versionName");

        QTest::newRow("plain") << "org.example.app"
                               << "2.0.1"
                               << "42"
                               << "org.example.app" << 42 << "2.0.1";
        // Blanks and line ends are removed from the version and the build number before use.
        QTest::newRow("blanks around") << "org.example.app"
                                       << " 2.0.1\n"
                                       << " 42 "
                                       << "org.example.app" << 42 << "2.0.1";
        // The version code is at least 1, so a build of 0 becomes 1. An empty version has no such
        // replacement and stays empty.
        QTest::newRow("build zero") << "org.example.app"
                                    << ""
                                    << "0"
                                    << "org.example.app" << 1 << "";
        QTest::newRow("build empty") << "org.example.app"
                                     << "1.0"
                                     << ""
                                     << "org.example.app" << 1 << "1.0";
        // The whole text must be a number: "12b" gives 1, not 12.
        QTest::newRow("build with letters") << "org.example.app"
                                            << "1.0"
                                            << "12b"
                                            << "org.example.app" << 1 << "1.0";
        QTest::newRow("build negative") << "org.example.app"
                                        << "1.0"
                                        << "-3"
                                        << "org.example.app" << 1 << "1.0";
        // Only the missing field is replaced: the package name falls back, while build 7 and
        // version 1.0 are kept.
        QTest::newRow("no package name") << ""
                                         << "1.0"
                                         << "7"
                                         << "com.dremmonvale.zarvo" << 7 << "1.0";
    }
    void fromPackageInfo()
    {
        QFETCH(QString, packageName);
        QFETCH(QString, version);
        QFETCH(QString, buildNumber);
        QFETCH(QString, expectedPackage);
        QFETCH(int, versionCode);
        QFETCH(QString, versionName);

        const AppIdentity identity = AppIdentity::fromPackageInfo({packageName, version, buildNumber});
        QCOMPARE(identity.packageName, expectedPackage);
        QCOMPARE(identity.versionCode, versionCode);
        QCOMPARE(identity.versionName, versionName);
    }

    void defaultSourceIsTheBuildSettings()
    {
        const AppIdentity identity = runTask(AppIdentity::current());
        QCOMPARE(identity.packageName, QString::fromUtf8(BuildSettings::packageName));
        QCOMPARE(identity.versionName, QString::fromUtf8(BuildSettings::versionName));
        // toInt gives 0 for text that is not a number, while the identity would then hold 1, so
        // this needs a plain positive build number in the settings.
        QCOMPARE(identity.versionCode, QString::fromUtf8(BuildSettings::buildNumber).toInt());
    }

    void failingSourceGivesTheFallback()
    {
        AppIdentity::setPackageInfoSource([]() -> QCoro::Task<AppIdentity::PackageInfo> {
            // The wait lets the failure arrive after the call has returned its task, not during
            // it.
            co_await QCoro::sleepFor(1ms);
            throw std::runtime_error("no package information");
        });
        const AppIdentity identity = runTask(AppIdentity::current());
        // When the source fails, all three fields take their fallback: the default package name,
        // code 1 and no version.
        QCOMPARE(identity, (AppIdentity{QStringLiteral("com.dremmonvale.zarvo"), 1, QString()}));
    }

    void overlappingCallersShareOneLoad()
    {
        int calls = 0;
        AppIdentity::setPackageInfoSource([&calls]() -> QCoro::Task<AppIdentity::PackageInfo> {
            ++calls;
            // Long enough for the second caller to arrive while the first load is still running.
            co_await QCoro::sleepFor(20ms);
            co_return AppIdentity::PackageInfo{QStringLiteral("org.example.app"), QStringLiteral("3.1"),
                                               QStringLiteral("31")};
        });
        const auto [first, second] = runTask(whenAll(AppIdentity::current(), AppIdentity::current()));
        // Both calls are made before either has a result, so a load for each caller would show as
        // 2.
        QCOMPARE(calls, 1);
        QCOMPARE(first, second);
        QCOMPARE(first.versionCode, 31);

        QCOMPARE(runTask(AppIdentity::current()), first);  // kept for the process
        // The third call came after the shared load had finished, so this also proves that the
        // result is kept and not just the running load shared.
        QCOMPARE(calls, 1);
    }
};

QTEST_GUILESS_MAIN(TestAppIdentity)
#include "tst_app_identity.moc"
