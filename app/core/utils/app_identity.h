#pragma once

#include <QString>
#include <QCoro/QCoroTask>

#include <functional>

// The application's package name and version, as the remote configuration and the
// splash screen show them.
struct AppIdentity
{
    QString packageName;
    int versionCode = 1;  // the build number, at least 1
    QString versionName;

    // What the platform tells about the installed package.
    struct PackageInfo
    {
        QString packageName;
        QString version;
        QString buildNumber;
    };
    using PackageInfoSource = std::function<QCoro::Task<PackageInfo>()>;

    // Loaded once per process; overlapping callers share the one load. A source that
    // fails gives the fallback identity.
    static QCoro::Task<AppIdentity> current();

    static AppIdentity fromPackageInfo(const PackageInfo& info);
    static AppIdentity fallback();

    // Replaces where the package information comes from (tests) and forgets the
    // identity loaded so far. An empty source restores the build settings.
    static void setPackageInfoSource(PackageInfoSource source);

    bool operator==(const AppIdentity&) const = default;
};
