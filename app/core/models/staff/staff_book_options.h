#pragma once

#include "toolkit/json.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// One choice of the add-copy form.
struct StaffOption
{
    qint64 id = 0;
    QString name{};

    static StaffOption fromJson(const Json& value);

    bool operator==(const StaffOption&) const = default;
};

// The choice lists of the add-copy form.
struct StaffBookOptions
{
    QList<StaffOption> materialTypes{};
    QList<StaffOption> languages{};

    static StaffBookOptions fromJson(const Json& value);

    bool operator==(const StaffBookOptions&) const = default;
};
