#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <optional>

// Which page of the public website a link names.
enum class DeepLinkKind
{
    NearbyLibraries,
    Events,
    LibraryDirectory,
    Library,
    CityLibraries,
    Event
};

// A link into the public website, parsed.
struct DeepLinkTarget
{
    DeepLinkKind kind = DeepLinkKind::NearbyLibraries;
    std::optional<qint64> id{};  // the library, city or event; none for a section
    std::optional<QString> name{};  // a display name made from the link's words

    bool operator==(const DeepLinkTarget&) const = default;
};

Q_DECLARE_METATYPE(DeepLinkTarget)
