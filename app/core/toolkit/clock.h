#pragma once

#include <QDateTime>

#include <functional>

// "Now" for code whose behaviour depends on it; tests set their own time.
class Clock
{
public:
    static qint64 nowMs() { return source() ? source()() : QDateTime::currentMSecsSinceEpoch(); }
    static QDateTime now() { return QDateTime::fromMSecsSinceEpoch(nowMs()); }
    // An empty function returns to the system clock.
    static void setSource(std::function<qint64()> now) { source() = std::move(now); }

private:
    static std::function<qint64()>& source()
    {
        static std::function<qint64()> instance;
        return instance;
    }
};
