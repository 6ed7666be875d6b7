#include "utils/phone_number_rules.h"

#include "utils/crash_reporter.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifdef ZARVO_PHONE_NUMBERS_LINKED
extern "C" const PhoneNumberRules* zarvoPhoneNumberRules();
#else
#include <dlfcn.h>

namespace {

// The folder of the core library: the module is looked for there and nowhere else.
QString ownFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&phoneNumberRules), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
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
