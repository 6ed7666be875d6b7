/*
 * Sets TZ for the whole process, then calls tzset() so that the C runtime rereads it.
 */
#include "support/fixed_time_zone.h"

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

void useFixedTimeZone(const char* posixZone)
{
    qputenv("TZ", QByteArray(posixZone));
    tzset();
}
