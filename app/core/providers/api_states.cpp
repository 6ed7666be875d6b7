/*
 * Spells each request state as text; ApiStatesModel::toString drops the first seven characters,
 * "States.", so the prefix must keep that length.
 */
#include "providers/api_states.h"

QString statesName(States state)
{
    switch (state) {
    case States::Idle:
        return QStringLiteral("States.IDLE");
    case States::Loading:
        return QStringLiteral("States.LOADING");
    case States::Data:
        return QStringLiteral("States.DATA");
    case States::Error:
        return QStringLiteral("States.ERROR");
    case States::SessionExpired:
        return QStringLiteral("States.SESSIONEXPIRED");
    }
    // Only a value outside the enumerators gets here; its name is empty.
    return {};
}
