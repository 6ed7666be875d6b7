#pragma once

#include "models/staff/staff_person.h"
#include "toolkit/json.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// A loan in the staff loans list or in a copy's recent loans.
struct StaffLoan
{
    // The loan-based return goes by this id.
    qint64 id = 0;
    // "active", "overdue", "return_requested" or "returned"; screens go by this,
    // not by the dates.
    std::optional<QString> state{};
    std::optional<QDateTime> issuedAt{};
    std::optional<QDateTime> dueAt{};
    std::optional<QDateTime> returnedAt{};
    std::optional<QDateTime> returnRequestedAt{};
    bool isOverdue = false;
    qint64 daysOverdue = 0;
    // The condition recorded when the copy came back.
    std::optional<QString> conditionIn{};
    std::optional<StaffPerson> borrower{};

    // The copy on loan; here the title is a plain text, not a nested object.
    std::optional<qint64> copyId{};
    std::optional<QString> title{};
    QStringList authors{};
    std::optional<QString> coverUrl{};
    std::optional<QString> libraryName{};
    std::optional<QString> shelfName{};

    static StaffLoan fromJson(const Json& value);

    bool operator==(const StaffLoan&) const = default;
};

Q_DECLARE_METATYPE(StaffLoan)
