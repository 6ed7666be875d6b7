/*
 * Reads the system's name and version from Qt and joins them into one short text, with none at
 * either step when there is no name.
 */
#include "utils/device_text.h"

#include <QSysInfo>

namespace {

constexpr qsizetype deviceTextLimit = 120;

}  // namespace

std::optional<QString> deviceText(const std::optional<OperatingSystem>& system)
{
    if (!system || system->name.isEmpty())
        return std::nullopt;
    // Only the first letter changes: "macos" and "14.5" give "Macos 14.5".
    QString text = system->name.left(1).toUpper() + system->name.mid(1) + QLatin1Char(' ') + system->version;
    if (text.size() > deviceTextLimit) {
        // Cut on a whole character: a surrogate pair is not split.
        qsizetype end = deviceTextLimit;
        // With a pair at indexes 119 and 120 the cut moves to 119.
        if (text.at(end - 1).isHighSurrogate())
            --end;
        text.truncate(end);
    }
    return text;
}

std::optional<OperatingSystem> readOperatingSystem(Ref&)
{
    const QString name = QSysInfo::productType();
    if (name.isEmpty() || name == QLatin1String("unknown"))
        return std::nullopt;
    return OperatingSystem{.name = name, .version = QSysInfo::productVersion()};
}
