#pragma once

#include <QString>

// Translates a date pattern written with ICU letters ("d MMM yyyy", "EEE d MMM",
// "h:mm a") to the QLocale / QDateTime format that shows the same thing
// ("d MMM yyyy", "ddd d MMM", "h:mm AP"). Quoted text stays literal; letters with no
// counterpart are kept as literal text.
QString qtDateFormatFromIcuPattern(const QString& icuPattern);
