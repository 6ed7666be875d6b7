#pragma once

// Makes local time a fixed zone for the rest of the test program, e.g. "PKT-5" (POSIX
// notation: five hours ahead of UTC, no daylight saving), so results do not depend on
// the machine. Only this notation: the Windows C runtime ignores zone names such as
// "Asia/Karachi".
void useFixedTimeZone(const char* posixZone);
