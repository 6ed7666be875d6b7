#pragma once

#include "toolkit/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// Issued and returned copies in one interval of the dashboard's trend.
struct StaffTrendPoint
{
    // The interval's first day as the service wrote it (no move to local time); now
    // when the service sent none that reads.
    QDateTime start{};
    qint64 issued = 0;
    qint64 returned = 0;

    static StaffTrendPoint fromJson(const Json& value);

    bool operator==(const StaffTrendPoint&) const = default;
};

// A title among the most borrowed of the period.
struct StaffPopularTitle
{
    std::optional<QString> title{};
    qint64 loans = 0;

    static StaffPopularTitle fromJson(const Json& value);

    bool operator==(const StaffPopularTitle&) const = default;
};

// The copies kept in one room.
struct StaffRoomCopies
{
    qint64 id = 0;
    std::optional<qint64> libraryId{};
    std::optional<QString> name{};
    std::optional<QString> libraryName{};
    qint64 copies = 0;

    static StaffRoomCopies fromJson(const Json& value);

    bool operator==(const StaffRoomCopies&) const = default;
};

// The lending of one period.
struct StaffInsights
{
    // Days covered.
    qint64 period = 30;
    // The trend's points are weeks rather than days.
    bool weekly = false;
    qint64 issued = 0;
    qint64 returned = 0;
    QList<StaffTrendPoint> trend{};
    QList<StaffPopularTitle> popularTitles{};
    QList<StaffRoomCopies> rooms{};

    static StaffInsights fromJson(const Json& value);

    bool operator==(const StaffInsights&) const = default;
};

// The numbers of the staff dashboard, for one library or for all of the staff
// member's libraries.
struct StaffDashboard
{
    // None: all libraries.
    std::optional<qint64> libraryId{};
    qint64 libraries = 0;
    qint64 rooms = 0;
    qint64 shelves = 0;
    qint64 titles = 0;
    qint64 copies = 0;
    qint64 activeLoans = 0;
    qint64 overdueLoans = 0;
    qint64 pendingReturns = 0;
    qint64 pendingMemberships = 0;
    qint64 members = 0;
    // None when the service does not say.
    std::optional<qint64> librarians{};
    std::optional<StaffInsights> insights{};

    // Loans on loan and not overdue, never below 0 nor above the active loans.
    qint64 onTimeLoans() const;
    // Copies not on loan, never below 0 nor above the copies.
    qint64 availableCopies() const;

    // Counts from the "stats" object, the rest from the data itself.
    static StaffDashboard fromJson(const Json& value);

    bool operator==(const StaffDashboard&) const = default;
};

// The whole answer of the dashboard request.
struct StaffDashboardResponse
{
    // "success", else "status": the first of them that is present.
    std::optional<bool> success{};
    std::optional<QString> message{};
    // Present when "data" is an object.
    std::optional<StaffDashboard> data{};

    // Any value: anything but an object gives a response with nothing in it.
    static StaffDashboardResponse fromJson(const Json& body);

    bool operator==(const StaffDashboardResponse&) const = default;
};
