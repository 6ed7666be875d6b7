#pragma once

#include "toolkit/json.h"

#include <QStringList>

// Each element of a list read as a name (a text, or an object's name); those that give
// none are left out. Nothing when the value is no list. Authors are read this way.
QStringList readNames(const Json& value);
