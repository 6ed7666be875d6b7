/*
 * Builds the application's identity from a replaceable asynchronous source and keeps the load in
 * one process-wide state. current() starts the load on first use and hands later callers the same
 * shared task, load() turns an exception into the fallback identity, and setPackageInfoSource()
 * swaps the source and drops the shared task, so the next current() loads again.
 */
#include "utils/app_identity.h"

#include "env/build_settings.h"
#include "toolkit/async.h"

namespace {

const QString fallbackPackageName = QStringLiteral("com.dremmonvale.zarvo");

QCoro::Task<AppIdentity::PackageInfo> buildSettingsInfo()
{
    co_return AppIdentity::PackageInfo{QString::fromUtf8(BuildSettings::packageName),
                                       QString::fromUtf8(BuildSettings::versionName),
                                       QString::fromUtf8(BuildSettings::buildNumber)};
}

struct IdentityState
{
    AppIdentity::PackageInfoSource source = buildSettingsInfo;
    SharedTask<AppIdentity> loaded;
};

IdentityState& state()
{
    static IdentityState value;
    return value;
}

QCoro::Task<AppIdentity> load(AppIdentity::PackageInfoSource source)
{
    // The source is called inside the try as well as awaited there, so a throw while making the
    // task also ends in the fallback.
    try {
        co_return AppIdentity::fromPackageInfo(co_await source());
    } catch (...) {
        co_return AppIdentity::fallback();
    }
}

}  // namespace

QCoro::Task<AppIdentity> AppIdentity::current()
{
    IdentityState& identity = state();
    if (!identity.loaded.isValid())
        identity.loaded = SharedTask<AppIdentity>(load(identity.source));
    return identity.loaded.task();
}

AppIdentity AppIdentity::fromPackageInfo(const PackageInfo& info)
{
    bool parsed = false;
    const int buildNumber = info.buildNumber.trimmed().toInt(&parsed);
    AppIdentity identity;
    // "42" gives 42, while "0", "-3", "1.2" or a number too large for int gives 1.
    identity.versionCode = parsed && buildNumber > 0 ? buildNumber : 1;
    identity.packageName = info.packageName.isEmpty() ? fallbackPackageName : info.packageName;
    identity.versionName = info.version.trimmed();
    return identity;
}

AppIdentity AppIdentity::fallback()
{
    return AppIdentity{fallbackPackageName, 1, QString()};
}

void AppIdentity::setPackageInfoSource(PackageInfoSource source)
{
    IdentityState& identity = state();
    identity.source = source ? std::move(source) : PackageInfoSource(buildSettingsInfo);
    identity.loaded = SharedTask<AppIdentity>();
}
