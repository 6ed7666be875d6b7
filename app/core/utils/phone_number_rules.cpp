#include "utils/phone_number_rules.h"

#include "utils/crash_reporter.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifdef ZARVO_PHONE_NUMBERS_LINKED
extern "C" const PhoneNumberRules* zarvoPhoneNumberRules();
#else
#include <dlfcn.h>
#include <link.h>

namespace {

// The folder of the file the core is part of (the suites' library or the program): the
// module is looked for there and nowhere else. The loader knows the program itself by no
// name (dladdr would give its argv[0], relative to wherever it was started from), so the
// program's folder is read from the system.
QString ownFolder()
{
    Dl_info info{};
    link_map* map = nullptr;
    if (!dladdr1(reinterpret_cast<const void*>(&phoneNumberRules), &info, reinterpret_cast<void**>(&map),
                 RTLD_DL_LINKMAP)
        || !map || !map->l_name)
        return {};
    const QString file
        = map->l_name[0] ? QFile::decodeName(map->l_name) : QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (file.isEmpty())
        return {};
    return QFileInfo(file).absolutePath();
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
        CrashReporter::recordError(QStringLiteral("The phone-number module could not be loaded: ")
                                       + library.errorString(),
                                   QStringLiteral("phoneNumberRules"));
        return nullptr;
    }
    return entry();
}

}  // namespace
#endif

const PhoneNumberRules* phoneNumberRules()
{
#ifdef ZARVO_PHONE_NUMBERS_LINKED
    return zarvoPhoneNumberRules();
#else
    static const PhoneNumberRules* const rules = loadRules();
    return rules;
#endif
}
