#pragma once

#include <QString>

// A text id (a loan, a wishlist item, a notification, a title) as exactly one segment
// of a request path: every character but letters, digits and "-._~" is percent-encoded,
// so a "/", "?" or "#" in the id can neither reach another endpoint nor start a query.
// Throws std::invalid_argument for an empty id and for "." and "..", which address
// resolution would read as the current or the parent folder.
QString pathSegment(const QString& id);
