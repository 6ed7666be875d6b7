/*
 * Carries the staff side of the libraries over HTTP. Most calls build a query or a body with the
 * helpers at the top and hand it to one of four private request shapes: list for a bare array,
 * page for a paged answer, data for a single object under the envelope, and remove for a deletion.
 * The shapes send with a token and rethrow any failure as a DataException. The dashboard, revenue
 * and account calls run their own requests because they check or read their answers differently.
 * Only the account call uses the session store.
 */
#include "repository/staff_repository.h"

#include "env/environment_config.h"
#include "models/record_json.h"
#include "models/response/api_response.h"
#include "network/data_exception.h"
#include "network/multipart_body.h"
#include "utils/json_utils.h"
#include "utils/session_store.h"

#include <stdexcept>

namespace {

// The text trimmed, or none when nothing remains: optional keys are left out then.
std::optional<QString> trimmedText(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    // Blank text counts as absent: "  ab " gives "ab", while "   " gives none, the same as an
    // unset optional.
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Tests presence, not content, so a present but empty string is still added. Callers that want
// blank text left out pass it through trimmedText first, as pageQuery does with the search.
void addIfPresent(QueryParameters& query, const char* key, const std::optional<QString>& value)
{
    if (value)
        query.append({QString::fromLatin1(key), toStdString(*value)});
}

// An id of 0 is a present value and is sent; only an unset optional leaves the key out.
void addIfPresent(QueryParameters& query, const char* key, const std::optional<qint64>& value)
{
    if (value)
        query.append({QString::fromLatin1(key), *value});
}

// The query of a staff list page, its leading keys (a list's own filter) first.
QueryParameters pageQuery(QueryParameters leading, std::optional<qint64> libraryId, qint64 page,
                          const std::optional<QString>& search)
{
    // The order is fixed by these appends. For apiLoans with library 7, page 2 and search " abc "
    // the query reads status, per_page, page=2, library_id=7, search=abc; without a library or a
    // search those two keys are missing.
    QueryParameters query = std::move(leading);
    query.append({QStringLiteral("per_page"), StaffRepository::pageSize});
    query.append({QStringLiteral("page"), page});
    addIfPresent(query, "library_id", libraryId);
    addIfPresent(query, "search", trimmedText(search));
    return query;
}

// The query of a report: its period, then the library when one is chosen.
QueryParameters reportQuery(Json period, std::optional<qint64> libraryId)
{
    // The period is taken as Json because its callers differ: the dashboard passes a number and
    // revenue passes a text.
    QueryParameters query{{QStringLiteral("period"), std::move(period)}};
    addIfPresent(query, "library_id", libraryId);
    return query;
}

// {"notes": the trimmed notes} when they are sent and something remains, else {}.
Json notesBody(bool sendNotes, const std::optional<QString>& notes)
{
    // Starts as an object because a default-made Json is null, and the request should carry {}
    // when there are no notes.
    Json body = Json::object();
    const std::optional<QString> text = trimmedText(notes);
    if (sendNotes && text)
        body["notes"] = toStdString(*text);
    return body;
}

// The body's fields as the text parts of a form, plus one file part under the field name.
FormData fileForm(const QString& fileField, const QString& filePath, const Json& fields)
{
    FormData form = formOf(fields);
    form.files.append({fileField, filePath});
    return form;
}

// Fixes the field name for cover photos. With the default fields the form has no text parts, just
// the file.
FormData coverForm(const QString& filePath, const Json& fields = Json::object())
{
    return fileForm(QStringLiteral("cover_image"), filePath, fields);
}

// This helper and the two below each fill one field and leave the rest of the options at their
// defaults, so a request built with them carries a JSON body, a form or a query, never a mix.
RequestOptions jsonOptions(Json body)
{
    RequestOptions options;
    options.data = std::move(body);
    return options;
}

RequestOptions formOptions(FormData form)
{
    RequestOptions options;
    options.formData = std::move(form);
    return options;
}

RequestOptions queryOptions(QueryParameters query)
{
    RequestOptions options;
    options.queryParameters = std::move(query);
    return options;
}

// The reader for the plain case, where the whole data object is the record. Calls whose records
// sit under a key inside data pass their own lambda instead.
template <class Record>
std::function<Record(const Json&)> readerOf()
{
    return [](const Json& data) { return Record::fromJson(data); };
}

}  // namespace

// Writes year, month and day padded with zeros and joined by hyphens, independent of locale: 7
// March 2024 gives "2024-03-07". An invalid QDate reports 0 for each part and so gives
// "0000-00-00".
QString staffApiDate(const QDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

std::shared_ptr<StaffRepository> makeStaffRepository(Ref& ref)
{
    return std::make_shared<StaffRepository>(ref.watch(networkRepositoryProvider), ref.watch(sessionStoreProvider));
}

StaffRepository::StaffRepository(std::shared_ptr<NetworkRepository> network, std::shared_ptr<SessionStore> session)
    : m_network(std::move(network)),
      m_session(std::move(session))
{ }

// ---------------------------------------------------------------------------
// The request shapes

template <class Record>
QCoro::Task<QList<Record>> StaffRepository::list(QString path, QueryParameters query)
{
    try {
        const auto network = m_network;  // this object may go while the request runs
        const ApiAnswer answer
            = co_await network->getRequest(path, UrlSuffix::Get, true, queryOptions(std::move(query)));
        // Here data is the array itself, so the records are read straight from it and the caller
        // gets no paging details.
        co_return co_await answer.read([](const Json& body) { return readObjects<Record>(Envelope::dataOf(body)); });
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

// Differs from list() in what it reads: the entire body goes to StaffPage<Record>, not just the
// data part, so the envelope must not be unwrapped here.
template <class Record>
QCoro::Task<StaffPage<Record>> StaffRepository::page(QString path, QueryParameters query)
{
    try {
        const auto network = m_network;
        const ApiAnswer answer
            = co_await network->getRequest(path, UrlSuffix::Get, true, queryOptions(std::move(query)));
        co_return co_await answer.read<StaffPage<Record>>();
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

// Parameters are taken by value because callers return this task without awaiting it. A coroutine
// moves its parameters into its frame, whereas a reference to a caller's local would dangle after
// the first suspension.
template <class Result>
QCoro::Task<Result> StaffRepository::data(QString path, UrlSuffix method, RequestOptions options,
                                          std::function<Result(const Json& data)> reader)
{
    try {
        const auto network = m_network;
        const ApiAnswer answer = co_await network->getRequest(path, method, true, std::move(options));
        // Checked before the reader runs, so a reader can count on an object; a null or an array
        // under data ends here. The runtime_error is turned into a DataException by the handler
        // below. The path was passed to getRequest without a move because this message still needs
        // it.
        if (!Envelope::dataOf(answer.json()).is_object())
            throw std::runtime_error("Missing data in " + path.toStdString() + " response");
        // Capturing the reader by reference works because it lives in this frame, which stays in
        // place until the awaited read is done.
        co_return co_await answer.read([&reader](const Json& body) { return reader(Envelope::dataOf(body)); });
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<void> StaffRepository::remove(QString path)
{
    try {
        const auto network = m_network;
        // The answer is dropped: a deletion has succeeded when nothing was thrown, and the body is
        // not looked at.
        co_await network->getRequest(path, UrlSuffix::Delete, true);
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

// ---------------------------------------------------------------------------
// Circulation

QCoro::Task<StaffScanResult> StaffRepository::apiScan(QString code)
{
    // The code is sent exactly as given, without the trimming that apiBorrowers applies to its own
    // code.
    return data<StaffScanResult>(QStringLiteral("owner/scan"), UrlSuffix::Get,
                                 queryOptions({{QStringLiteral("code"), toStdString(code)}}),
                                 readerOf<StaffScanResult>());
}

QCoro::Task<StaffPage<StaffCopy>> StaffRepository::apiCopies(std::optional<qint64> libraryId, qint64 pageNumber,
                                                             std::optional<QString> search,
                                                             std::optional<QString> status)
{
    // No leading filter here: the status is optional and, when present, is appended after the
    // search. In apiLoans the status is required and leads the query.
    QueryParameters query = pageQuery({}, libraryId, pageNumber, search);
    addIfPresent(query, "status", status);
    return page<StaffCopy>(QStringLiteral("owner/copies"), std::move(query));
}

QCoro::Task<StaffCopyDetail> StaffRepository::apiCopy(qint64 copyId)
{
    // One data object fills both parts of the result: the copy under "copy" and its loans under
    // "recent_loans".
    return data<StaffCopyDetail>(EnvironmentConfig::staffCopy(copyId), UrlSuffix::Get, {}, [](const Json& data) {
        return StaffCopyDetail{
            .copy = StaffCopy::fromJson(nestedObject(data, {"copy"})),
            .loans = readObjects<StaffLoan>(fieldOf(data, {"recent_loans"})),
        };
    });
}

QCoro::Task<QList<StaffCopy>> StaffRepository::apiAddCopies(Json body, std::optional<QString> coverPath)
{
    // With a cover the fields must travel as text parts of a form, since the file cannot go in a
    // JSON body. Only the chosen branch is evaluated, so the move in the second one never empties
    // a body the first still needs.
    RequestOptions options = coverPath ? formOptions(coverForm(*coverPath, body)) : jsonOptions(std::move(body));
    // The answer holds a list even when a single copy was added, and it sits under "copies" inside
    // data, which itself must be an object.
    return data<QList<StaffCopy>>(QStringLiteral("owner/copies"), UrlSuffix::Post, std::move(options),
                                  [](const Json& data) { return readObjects<StaffCopy>(fieldOf(data, {"copies"})); });
}

QCoro::Task<StaffCopy> StaffRepository::apiAddCover(qint64 copyId, QString photoPath)
{
    return data<StaffCopy>(EnvironmentConfig::staffCopyCover(copyId), UrlSuffix::Post,
                           formOptions(coverForm(photoPath)), readerOf<StaffCopy>());
}

QCoro::Task<StaffCopy> StaffRepository::apiUpdateCopy(qint64 copyId, Json body)
{
    return data<StaffCopy>(EnvironmentConfig::staffCopy(copyId), UrlSuffix::Put, jsonOptions(std::move(body)),
                           readerOf<StaffCopy>());
}

QCoro::Task<StaffCopy> StaffRepository::apiMoveCopy(qint64 copyId, QString reason, qint64 shelfId)
{
    // The shelf is sent with every move, while a blank reason leaves its key out instead of
    // sending an empty text.
    Json body = Json::object();
    body["shelf_id"] = shelfId;
    if (const std::optional<QString> text = trimmedText(reason))
        body["reason"] = toStdString(*text);
    return data<StaffCopy>(EnvironmentConfig::staffCopyMove(copyId), UrlSuffix::Post, jsonOptions(std::move(body)),
                           readerOf<StaffCopy>());
}

QCoro::Task<StaffCopy> StaffRepository::apiReturn(Json body, std::optional<qint64> copyId, std::optional<qint64> loanId)
{
    // This method is a coroutine, unlike the neighbours that simply return the task of data(). The
    // exception is therefore kept in the task and reaches the caller at its co_await, just as a
    // failed request would.
    if (!copyId && !loanId)
        throw DataException::unexpected(QStringLiteral("A return without a copy or a loan"), QString());
    // The copy wins when both ids are given: copy 5 with loan 9 posts to the return path of copy 5
    // and the loan id is not used. The check above guarantees a loan id whenever the copy id is
    // missing.
    const QString path
        = copyId ? EnvironmentConfig::staffCopyReturn(*copyId) : EnvironmentConfig::staffLoanReturn(*loanId);
    // Both return paths are read the same way, with the copy nested under "copy" instead of being
    // the data object itself.
    co_return co_await data<StaffCopy>(path, UrlSuffix::Post, jsonOptions(std::move(body)), [](const Json& data) {
        return StaffCopy::fromJson(nestedObject(data, {"copy"}));
    });
}

QCoro::Task<StaffPage<StaffLoan>> StaffRepository::apiLoans(std::optional<qint64> libraryId, qint64 pageNumber,
                                                            std::optional<QString> search, QString status)
{
    // The status goes out even if it is empty, since it is a plain string placed in the leading
    // keys and not an optional.
    return page<StaffLoan>(QStringLiteral("owner/loans"),
                           pageQuery({{QStringLiteral("status"), toStdString(status)}}, libraryId, pageNumber, search));
}

QCoro::Task<StaffLoan> StaffRepository::apiIssue(qint64 borrowerId, qint64 copyId, std::optional<QDate> dueDate,
                                                 QString notes)
{
    // The two ids are required. Without a due date, or with blank notes, the key is absent from
    // the body, not null or empty.
    Json body = Json::object();
    body["copy_id"] = copyId;
    body["borrower_id"] = borrowerId;
    if (dueDate)
        body["due_date"] = toStdString(staffApiDate(*dueDate));
    if (const std::optional<QString> text = trimmedText(notes))
        body["notes"] = toStdString(*text);
    return data<StaffLoan>(QStringLiteral("owner/loans"), UrlSuffix::Post, jsonOptions(std::move(body)),
                           readerOf<StaffLoan>());
}

QCoro::Task<QList<StaffBorrower>> StaffRepository::apiBorrowers(std::optional<QString> code, qint64 copyId,
                                                                QString search)
{
    // The copy is part of every lookup. Code and search are independent filters: both, one or
    // neither may be sent, and blank ones are left out.
    QueryParameters query{{QStringLiteral("copy_id"), copyId}};
    addIfPresent(query, "code", trimmedText(code));
    addIfPresent(query, "search", trimmedText(search));
    return list<StaffBorrower>(QStringLiteral("owner/borrowers"), std::move(query));
}

QCoro::Task<StaffIsbnLookup> StaffRepository::apiIsbn(QString isbn)
{
    // Hyphens and spaces in the ISBN are passed on as given; nothing is normalised before sending.
    return data<StaffIsbnLookup>(QStringLiteral("owner/catalog/isbn"), UrlSuffix::Get,
                                 queryOptions({{QStringLiteral("isbn"), toStdString(isbn)}}),
                                 readerOf<StaffIsbnLookup>());
}

QCoro::Task<StaffBookOptions> StaffRepository::apiBookOptions()
{
    return data<StaffBookOptions>(QStringLiteral("owner/book-options"), UrlSuffix::Get, {},
                                  readerOf<StaffBookOptions>());
}

// ---------------------------------------------------------------------------
// Memberships

QCoro::Task<StaffPage<StaffMembership>> StaffRepository::apiMemberships(std::optional<qint64> libraryId,
                                                                        qint64 pageNumber,
                                                                        std::optional<QString> search, QString tab)
{
    return page<StaffMembership>(QStringLiteral("owner/memberships"),
                                 pageQuery({{QStringLiteral("tab"), toStdString(tab)}}, libraryId, pageNumber, search));
}

QCoro::Task<StaffMembership> StaffRepository::apiMembershipAction(qint64 membershipId, bool approve,
                                                                  std::optional<QString> notes)
{
    // Notes go along only with a rejection. Approving with the notes "late" posts {} to the
    // approve action, so the text is dropped, while rejecting with the same notes posts {"notes":
    // "late"}.
    const QString action = approve ? QStringLiteral("approve") : QStringLiteral("reject");
    return data<StaffMembership>(EnvironmentConfig::staffMembershipAction(membershipId, action), UrlSuffix::Post,
                                 jsonOptions(notesBody(!approve, notes)), readerOf<StaffMembership>());
}

QCoro::Task<StaffMembership> StaffRepository::apiMembershipSetActive(qint64 membershipId, bool active,
                                                                     std::optional<QString> notes)
{
    // The same rule the other way round from activation: notes are sent when a membership is
    // deactivated and ignored when it is reactivated.
    const QString action = active ? QStringLiteral("reactivate") : QStringLiteral("deactivate");
    return data<StaffMembership>(EnvironmentConfig::staffMembershipAction(membershipId, action), UrlSuffix::Post,
                                 jsonOptions(notesBody(!active, notes)), readerOf<StaffMembership>());
}

// ---------------------------------------------------------------------------
// Libraries, rooms and racks

QCoro::Task<QList<StaffManagedLibrary>> StaffRepository::apiLibraries()
{
    return list<StaffManagedLibrary>(QStringLiteral("owner/libraries"));
}

QCoro::Task<StaffManagedLibrary> StaffRepository::apiLibrary(qint64 libraryId)
{
    return data<StaffManagedLibrary>(EnvironmentConfig::staffLibrary(libraryId), UrlSuffix::Get, {},
                                     readerOf<StaffManagedLibrary>());
}

QCoro::Task<StaffManagedLibrary> StaffRepository::apiSaveLibrary(Json body, std::optional<qint64> libraryId,
                                                                 std::optional<QString> photoPath)
{
    // The id decides between changing and creating. Library 4 without a photo is a PUT to its own
    // path, and with a photo a POST to that same path; without an id both kinds are a POST to the
    // collection.
    const QString path = libraryId ? EnvironmentConfig::staffLibrary(*libraryId) : QStringLiteral("owner/libraries");
    // A form goes by POST also to an existing library's path.
    if (photoPath)
        return data<StaffManagedLibrary>(path, UrlSuffix::Post,
                                         formOptions(fileForm(QStringLiteral("image"), *photoPath, body)),
                                         readerOf<StaffManagedLibrary>());
    return data<StaffManagedLibrary>(path, libraryId ? UrlSuffix::Put : UrlSuffix::Post, jsonOptions(std::move(body)),
                                     readerOf<StaffManagedLibrary>());
}

QCoro::Task<QList<StaffRoom>> StaffRepository::apiRooms(qint64 libraryId)
{
    return list<StaffRoom>(EnvironmentConfig::staffLibraryRooms(libraryId));
}

QCoro::Task<StaffRoom> StaffRepository::apiSaveRoom(Json body, qint64 libraryId, std::optional<qint64> roomId)
{
    // A room that exists is addressed by its own id alone, so libraryId matters only when a new
    // room is created. The method below follows the same choice: PUT for an existing room, POST
    // for a new one.
    const QString path
        = roomId ? EnvironmentConfig::staffRoom(*roomId) : EnvironmentConfig::staffLibraryRooms(libraryId);
    return data<StaffRoom>(path, roomId ? UrlSuffix::Put : UrlSuffix::Post, jsonOptions(std::move(body)),
                           readerOf<StaffRoom>());
}

QCoro::Task<void> StaffRepository::apiDeleteRoom(qint64 roomId)
{
    // The task carries no value; the caller learns of a failure only through the exception thrown
    // when it awaits.
    return remove(EnvironmentConfig::staffRoom(roomId));
}

QCoro::Task<QList<StaffShelf>> StaffRepository::apiShelves(qint64 roomId)
{
    return list<StaffShelf>(EnvironmentConfig::staffRoomShelves(roomId));
}

QCoro::Task<StaffShelf> StaffRepository::apiSaveShelf(Json body, qint64 roomId, std::optional<qint64> shelfId)
{
    // As with rooms, the parent id is used only to create: shelf 3 in room 8 is a PUT to the path
    // of shelf 3, and no shelf id means a POST to the shelves of room 8.
    const QString path
        = shelfId ? EnvironmentConfig::staffShelf(*shelfId) : EnvironmentConfig::staffRoomShelves(roomId);
    return data<StaffShelf>(path, shelfId ? UrlSuffix::Put : UrlSuffix::Post, jsonOptions(std::move(body)),
                            readerOf<StaffShelf>());
}

QCoro::Task<void> StaffRepository::apiDeleteShelf(qint64 shelfId)
{
    return remove(EnvironmentConfig::staffShelf(shelfId));
}

// ---------------------------------------------------------------------------
// Dashboard, revenue and the account

QCoro::Task<StaffDashboardResponse> StaffRepository::apiDashboard(std::optional<qint64> libraryId, int period)
{
    // Does not go through data() because the response type reads the whole body, envelope
    // included; there is no check here that data is an object.
    try {
        const auto network = m_network;
        const ApiAnswer answer = co_await network->getRequest(QStringLiteral("owner/dashboard"), UrlSuffix::Get, true,
                                                              queryOptions(reportQuery(period, libraryId)));
        co_return co_await answer.read<StaffDashboardResponse>();
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<StaffRevenue> StaffRepository::apiRevenue(std::optional<qint64> libraryId, QString period)
{
    try {
        const auto network = m_network;
        const ApiAnswer answer
            = co_await network->getRequest(QStringLiteral("owner/revenue"), UrlSuffix::Get, true,
                                           queryOptions(reportQuery(toStdString(period), libraryId)));
        // Stops before the reader so that StaffRevenue is built only from an object. What is
        // thrown is already a DataException, yet it still passes through the handler below like
        // any other failure.
        if (!Envelope::dataOf(answer.json()).is_object())
            throw DataException::unexpected(QStringLiteral("Empty revenue response"), QString());
        co_return co_await answer.read([](const Json& body) { return StaffRevenue::fromJson(Envelope::dataOf(body)); });
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<std::optional<User>> StaffRepository::apiRefreshMe()
{
    try {
        const auto network = m_network;
        const auto session = m_session;
        // The token must be read before the request is sent. Read afterwards, it would already be
        // that of a newer session, and the comparison further down could not notice the change.
        const std::optional<QString> askedWith = co_await session->getAccessToken();
        const ApiAnswer answer = co_await network->getRequest(QStringLiteral("auth/me"), UrlSuffix::Get, true);

        // An answer without a data object is not an error here: it yields no user, and the stored
        // record stays as it was.
        const std::optional<User> read = co_await answer.read([](const Json& body) -> std::optional<User> {
            const Json& data = Envelope::dataOf(body);
            return data.is_object() ? std::optional<User>(User::fromJson(data)) : std::nullopt;
        });
        if (!read)
            co_return std::nullopt;
        User user = *read;
        // A record without an e-mail address is not stored, so it cannot replace the fuller one
        // already there.
        if (!user.email)
            co_return std::nullopt;
        // An answer for a session that has ended or been replaced meanwhile must not
        // overwrite the record of the session that holds the store now.
        const std::optional<QString> current = co_await session->getAccessToken();
        // Asked with token A, a sign-out leaves no current token and a new sign-in leaves B; both
        // differ from A, so the answer is dropped. The separate test for askedWith is needed
        // because two empty optionals compare equal, which would let an answer through with no
        // session at all.
        if (!askedWith || current != askedWith)
            co_return std::nullopt;
        // Awaited before returning, so a caller that receives a user knows the store has been
        // written; if writing fails the call throws instead.
        co_await session->setUserData(user);
        co_return user;
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
