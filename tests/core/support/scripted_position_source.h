#pragma once

#include "platform/position_source.h"

#include <QList>

// A position source whose device each test describes. Reads wait until answered
// (answerReads) unless readAnswer is set; the destructor answers what is left, so no
// awaiting coroutine outlives a test.
class ScriptedPositionSource : public PositionSource
{
public:
    ~ScriptedPositionSource() override { answerReads(std::nullopt); }

    bool available = false;
    bool enabled = true;
    PositionPermission granted = PositionPermission::Denied;
    // What the user answers when asked.
    PositionPermission afterRequest = PositionPermission::Denied;
    std::optional<DevicePosition> lastKnown;
    // Set: every read answers this at once (none included). Unset: reads wait.
    std::optional<std::optional<DevicePosition>> readAnswer;
    bool settingsOpen = true;

    int permissionRequests = 0;
    int reads = 0;
    QList<int> readLimits;

    bool isAvailable() const override { return available; }
    bool servicesEnabled() const override { return enabled; }
    PositionPermission permission() const override { return granted; }
    QCoro::Task<PositionPermission> requestPermission() override
    {
        ++permissionRequests;
        granted = afterRequest;
        co_return granted;
    }
    std::optional<DevicePosition> lastKnownPosition() const override { return lastKnown; }
    void readCurrentPosition(Completer<std::optional<DevicePosition>> result, int limitMs) override
    {
        ++reads;
        readLimits.append(limitMs);
        if (readAnswer)
            result.complete(*readAnswer);
        else
            m_waiting.append(result);
    }
    bool openLocationSettings() override { return settingsOpen; }
    bool openAppSettings() override { return settingsOpen; }

    void answerReads(const std::optional<DevicePosition>& position)
    {
        const auto waiting = std::exchange(m_waiting, {});
        for (auto read : waiting)
            read.complete(position);
    }
    qsizetype waitingReads() const { return m_waiting.size(); }

private:
    QList<Completer<std::optional<DevicePosition>>> m_waiting;
};
