#pragma once

#include "models/library.h"

#include <QString>
#include <optional>

// The texts the kit shows for a library, in the active language.
struct LibraryLabels
{
    // "public", "private" and "all" (exactly) by their names; any other type as it
    // came; none as the empty text.
    static QString type(const std::optional<QString>& type);
    // What the library holds: its titles, else its available copies, else its rooms
    // and shelves; the empty text when it gives no count.
    static QString holdings(const Library& library);
};
