#include "utils/phone_number_rules.h"

#include "utils/crash_reporter.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// The folder of the file that holds this code (the core library, or the program when
// the core is linked into it): the module is looked for there and nowhere else.
QString ownFolder()
{
    const void* here = reinterpret_cast<const void*>(&phoneNumberRules);
#ifdef Q_OS_WIN
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(here), &module))
        return {};
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH)
        return {};
    return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
#else
    Dl_info info{};
    if (!dladdr(here, &info) || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
#endif
}

const PhoneNumberRules* loadRules()
{
    const QString folder = ownFolder();
    if (folder.isEmpty()) {
        CrashReporter::recordError(QStringLiteral("The phone-number module's folder is unknown"),
                                   QStringLiteral("phoneNumberRules"));
        return nullptr;
    }
    // Kept loaded for the rest of the run: the rules live in it.
    QLibrary library(QDir(folder).filePath(QStringLiteral("zarvo_phone_numbers")));
    const auto entry = reinterpret_cast<PhoneNumberRulesEntry>(library.resolve(phoneNumberRulesEntry));
    if (!entry) {
        CrashReporter::recordError(QStringLiteral("The phone-number module could not be loaded: ") + library.errorString(),
                                   QStringLiteral("phoneNumberRules"));
        return nullptr;
    }
    return entry();
}

}  // namespace

const PhoneNumberRules* phoneNumberRules()
{
    static const PhoneNumberRules* const rules = loadRules();
    return rules;
}
