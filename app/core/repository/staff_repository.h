#pragma once

#include "models/staff/staff_book_options.h"
#include "models/staff/staff_borrower.h"
#include "models/staff/staff_copy.h"
#include "models/staff/staff_copy_detail.h"
#include "models/staff/staff_dashboard.h"
#include "models/staff/staff_isbn_lookup.h"
#include "models/staff/staff_loan.h"
#include "models/staff/staff_membership.h"
#include "models/staff/staff_page.h"
#include "models/staff/staff_places.h"
#include "models/staff/staff_revenue.h"
#include "models/staff/staff_scan_result.h"
#include "models/user.h"
#include "network/network_repository.h"
#include "toolkit/json.h"
#include "toolkit/provider.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class SessionStore;

// A due date as the service takes it: "2025-03-05".
QString staffApiDate(const QDate& date);

// The client of the service's staff interface: circulation, memberships, the places
// of a library, the dashboard and revenue, and the re-reading of the account. Every
// request carries the token; every failure arrives as a DataException, anything
// unexpected as (0, "Something went wrong") after a crash record. Holds nothing
// between calls.
class StaffRepository
{
public:
    // Staff lists load this many records a page.
    static constexpr int pageSize = 25;

    StaffRepository(std::shared_ptr<NetworkRepository> network, std::shared_ptr<SessionStore> session);
    virtual ~StaffRepository() = default;
    StaffRepository(const StaffRepository&) = delete;
    StaffRepository& operator=(const StaffRepository&) = delete;

    // Circulation. Search texts are sent trimmed and only when something remains;
    // scanned codes and ISBNs go unchanged, always as query values.
    QCoro::Task<StaffScanResult> apiScan(QString code);
    QCoro::Task<StaffPage<StaffCopy>> apiCopies(std::optional<qint64> libraryId, qint64 page,
                                                std::optional<QString> search, std::optional<QString> status);
    QCoro::Task<StaffCopyDetail> apiCopy(qint64 copyId);
    // With a cover photo the body goes as a form with the file under "cover_image".
    // The created copies; none when the answer lists none.
    QCoro::Task<QList<StaffCopy>> apiAddCopies(Json body, std::optional<QString> coverPath);
    QCoro::Task<StaffCopy> apiAddCover(qint64 copyId, QString photoPath);
    // Null values in the body are sent as null: they clear the field.
    QCoro::Task<StaffCopy> apiUpdateCopy(qint64 copyId, Json body);
    QCoro::Task<StaffCopy> apiMoveCopy(qint64 copyId, QString reason, qint64 shelfId);
    // By the copy's return path when a copy id is given, else by the loan's.
    QCoro::Task<StaffCopy> apiReturn(Json body, std::optional<qint64> copyId, std::optional<qint64> loanId);
    QCoro::Task<StaffPage<StaffLoan>> apiLoans(std::optional<qint64> libraryId, qint64 page,
                                               std::optional<QString> search, QString status);
    QCoro::Task<StaffLoan> apiIssue(qint64 borrowerId, qint64 copyId, std::optional<QDate> dueDate, QString notes);
    QCoro::Task<QList<StaffBorrower>> apiBorrowers(std::optional<QString> code, qint64 copyId, QString search);
    QCoro::Task<StaffIsbnLookup> apiIsbn(QString isbn);
    QCoro::Task<StaffBookOptions> apiBookOptions();

    // Memberships. Notes go only with a rejection or a deactivation.
    QCoro::Task<StaffPage<StaffMembership>> apiMemberships(std::optional<qint64> libraryId, qint64 page,
                                                           std::optional<QString> search, QString tab);
    virtual QCoro::Task<StaffMembership> apiMembershipAction(qint64 membershipId, bool approve,
                                                             std::optional<QString> notes);
    virtual QCoro::Task<StaffMembership> apiMembershipSetActive(qint64 membershipId, bool active,
                                                                std::optional<QString> notes);

    // Libraries, rooms and racks. A library with a new photo goes as a form by POST,
    // to its own path when it exists, with null values as empty texts.
    QCoro::Task<QList<StaffManagedLibrary>> apiLibraries();
    QCoro::Task<StaffManagedLibrary> apiLibrary(qint64 libraryId);
    QCoro::Task<StaffManagedLibrary> apiSaveLibrary(Json body, std::optional<qint64> libraryId,
                                                    std::optional<QString> photoPath);
    QCoro::Task<QList<StaffRoom>> apiRooms(qint64 libraryId);
    QCoro::Task<StaffRoom> apiSaveRoom(Json body, qint64 libraryId, std::optional<qint64> roomId);
    QCoro::Task<void> apiDeleteRoom(qint64 roomId);
    QCoro::Task<QList<StaffShelf>> apiShelves(qint64 roomId);
    QCoro::Task<StaffShelf> apiSaveShelf(Json body, qint64 roomId, std::optional<qint64> shelfId);
    QCoro::Task<void> apiDeleteShelf(qint64 shelfId);

    // The dashboard's numbers for a library (none: all) over a period in days. Any
    // answer becomes a response; one that is not an object has nothing in it.
    QCoro::Task<StaffDashboardResponse> apiDashboard(std::optional<qint64> libraryId, int period);
    // The revenue of a period: "30", "90", "365" or "all".
    QCoro::Task<StaffRevenue> apiRevenue(std::optional<qint64> libraryId, QString period = QStringLiteral("30"));

    // GET "auth/me": the signed-in account as the service has it now, which is also
    // stored as the session's user record. None when the answer carries no account
    // with an e-mail address, or when the stored token changed while the request was
    // on its way (a sign-out or another sign-in): then nothing is stored.
    // Throws DataException.
    virtual QCoro::Task<std::optional<User>> apiRefreshMe();

private:
    // The request shapes every call above is made of.
    template <class Record>
    QCoro::Task<QList<Record>> list(QString path, QueryParameters query = {});
    template <class Record>
    QCoro::Task<StaffPage<Record>> page(QString path, QueryParameters query);
    // The answer's "data" object through the reader; fails when there is none.
    template <class Result>
    QCoro::Task<Result> data(QString path, UrlSuffix method, RequestOptions options,
                             std::function<Result(const Json& data)> reader);
    QCoro::Task<void> remove(QString path);

    std::shared_ptr<NetworkRepository> m_network;
    std::shared_ptr<SessionStore> m_session;
};

std::shared_ptr<StaffRepository> makeStaffRepository(Ref& ref);

inline const Provider<std::shared_ptr<StaffRepository>> staffRepository{"staffRepository", &makeStaffRepository};
