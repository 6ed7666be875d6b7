#pragma once

#include "models/staff/staff_person.h"
#include "toolkit/json.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// The active loan carried inside a copy.
struct StaffCopyLoan
{
    std::optional<StaffPerson> borrower{};
    std::optional<QDateTime> issuedAt{};
    std::optional<QDateTime> dueAt{};
    bool isOverdue = false;
    // Present while the member has asked to return the copy.
    std::optional<QDateTime> returnRequestedAt{};

    static StaffCopyLoan fromJson(const Json& value);

    bool operator==(const StaffCopyLoan&) const = default;
};

// One physical copy of a title in one of the staff member's libraries.
struct StaffCopy
{
    qint64 id = 0;
    std::optional<QString> barcode{};
    std::optional<QString> accessionNumber{};
    std::optional<QString> callNumber{};
    // "available", "in_use", "on_loan", "overdue" or "lost".
    std::optional<QString> status{};
    std::optional<QString> statusLabel{};
    // "Good", "Fair", "Damaged" or "Lost", in any case.
    std::optional<QString> condition{};
    std::optional<QString> title{};
    QStringList authors{};
    std::optional<QString> isbn{};
    std::optional<QString> publisher{};
    std::optional<qint64> publicationYear{};
    // None until the copy has a cover.
    std::optional<QString> coverUrl{};
    std::optional<QString> libraryName{};
    std::optional<QString> roomName{};
    std::optional<QString> shelfName{};
    std::optional<StaffCopyLoan> activeLoan{};
    bool canIssue = false;
    bool canReturn = false;

    // The library, room and rack names that are set, joined by " · ".
    QString location() const;

    static StaffCopy fromJson(const Json& value);

    bool operator==(const StaffCopy&) const = default;
};

Q_DECLARE_METATYPE(StaffCopy)
