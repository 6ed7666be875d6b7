/*
 * Maps a request state to its fixed text; a value outside the listed cases leaves the switch and
 * yields an empty string.
 */
#include "providers/api_states.h"

QString statesName(States state)
{
    switch (state) {
    case States::IDLE: return QStringLiteral("States.IDLE");
    case States::LOADING: return QStringLiteral("States.LOADING");
    case States::DATA: return QStringLiteral("States.DATA");
    case States::ERROR: return QStringLiteral("States.ERROR");
    case States::SESSIONEXPIRED: return QStringLiteral("States.SESSIONEXPIRED");
    }
    return {};
}
