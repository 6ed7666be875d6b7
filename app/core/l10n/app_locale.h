#pragma once

#include "l10n/app_localizations.h"

#include <QLocale>

// The active language's own formats for numbers and dates, whatever regional formats
// the system is set to: an English screen reads "1,250.50" on a German Windows.
inline QLocale appLocale()
{
    return QLocale(loc().localeName());
}
