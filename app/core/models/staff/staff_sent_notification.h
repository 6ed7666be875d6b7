#pragma once

#include "toolkit/json.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

// A notification that staff sent to the members of one library.
struct StaffSentNotification
{
    QString title{};
    QString body{};
    std::optional<QString> libraryName{};
    qint64 recipientsCount = 0;
    // "sent_at", else "created_at"; none when the one present does not read as a time.
    std::optional<QDateTime> sentAt{};

    static StaffSentNotification fromJson(const Json& value);

    bool operator==(const StaffSentNotification&) const = default;
};
