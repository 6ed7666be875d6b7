/*
 * Carries out the notification calls for readers, devices and staff over two private helpers. The
 * list calls go through page, which parses items and paging into a PageResult; the others go
 * through request, which gives the raw answer object or nothing. Both helpers copy the network
 * pointer before waiting and turn failures into DataException, so callers add a try only where
 * they do further work that can throw, such as building a path or checking the answer.
 */
#include "repository/notifications_repository.h"

#include "models/record_json.h"
#include "network/data_exception.h"
#include "network/path_segment.h"

#include <stdexcept>

namespace {

QString notificationPath(const QString& notificationId)
{
    return QStringLiteral("me/notifications/") + pathSegment(notificationId);
}

// Numbering starts at 1: with 20 a page, page 3 asks for entries 41 to 60.
QueryParameters pageQuery(qint64 page)
{
    return {{QStringLiteral("page"), page}, {QStringLiteral("per_page"), NotificationsRepository::pageSize}};
}

}  // namespace

std::shared_ptr<NotificationsRepository> makeNotificationsRepository(Ref& ref)
{
    return std::make_shared<NotificationsRepository>(ref.watch(networkRepositoryProvider));
}

NotificationsRepository::NotificationsRepository(std::shared_ptr<NetworkRepository> network)
    : m_network(std::move(network))
{ }

QCoro::Task<std::optional<Json>> NotificationsRepository::request(QString path, UrlSuffix method,
                                                                  std::optional<Json> body,
                                                                  std::optional<QueryParameters> query)
{
    try {
        const auto network = m_network;
        RequestOptions options{.data = std::move(body), .queryParameters = std::move(query)};
        const ApiAnswer answer = co_await network->getRequest(std::move(path), method, true, std::move(options));
        // An answer that is valid but no JSON object gives an empty optional, so a caller that
        // needs the body must test for it.
        co_return co_await answer.read([](const Json& value) { return JsonUtils::map(value); });
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

// The template's body is visible only in this source file, which is enough because its two uses,
// for inbox and staff items, are below.
template <class Item>
QCoro::Task<PageResult<Item>> NotificationsRepository::page(QString path, qint64 page)
{
    try {
        const auto network = m_network;
        RequestOptions options{.queryParameters = pageQuery(page)};
        const ApiAnswer answer
            = co_await network->getRequest(std::move(path), UrlSuffix::Get, true, std::move(options));
        // The page number is captured by value and passed on beside the answer's own paging data.
        co_return co_await answer.read([page](const Json& body) {
            return PageResult<Item>::fromPage(readObjects<Item>(Envelope::dataOf(body)),
                                              Pagination::fromJson(Envelope::metaOf(body)), page);
        });
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<PageResult<AppNotification>> NotificationsRepository::apiNotifications(qint64 pageNumber)
{
    return page<AppNotification>(QStringLiteral("me/notifications"), pageNumber);
}

QCoro::Task<std::optional<Json>> NotificationsRepository::apiMarkRead(QString notificationId)
{
    // The id is put into the path inside the try, so a failure there is converted too.
    try {
        co_return co_await request(notificationPath(notificationId) + QStringLiteral("/read"), UrlSuffix::Patch);
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<std::optional<Json>> NotificationsRepository::apiMarkAllRead()
{
    return request(QStringLiteral("me/notifications/read-all"), UrlSuffix::Post);
}

QCoro::Task<std::optional<Json>> NotificationsRepository::apiDelete(QString notificationId)
{
    try {
        co_return co_await request(notificationPath(notificationId), UrlSuffix::Delete);
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<void> NotificationsRepository::apiRegisterDevice(QString pushToken)
{
    // The answer is dropped; the caller learns only that the call ended or that it threw.
    Json body = {{"token", toStdString(pushToken)}, {"platform", "android"}};
    co_await request(QStringLiteral("me/device-tokens"), UrlSuffix::Post, std::move(body));
}

QCoro::Task<void> NotificationsRepository::apiUnregisterDevice(QString pushToken)
{
    // The token travels in the body of the DELETE, not in the path.
    Json body = {{"token", toStdString(pushToken)}};
    co_await request(QStringLiteral("me/device-tokens"), UrlSuffix::Delete, std::move(body));
}

QCoro::Task<StaffSentNotification> NotificationsRepository::apiStaffSend(QString body, qint64 libraryId, QString title)
{
    try {
        // The text comes before the title in the parameter list and both are QString, so swapped
        // arguments would compile; here each is bound to its key by name.
        Json notification = {{"library_id", libraryId}, {"title", toStdString(title)}, {"body", toStdString(body)}};
        const std::optional<Json> answer
            = co_await request(QStringLiteral("owner/notifications"), UrlSuffix::Post, std::move(notification));
        // Thrown inside the try, so a missing "data" object reaches the caller as DataException
        // like other failures.
        if (!answer || !fieldOf(*answer, {"data"}).is_object())
            throw std::runtime_error("Missing data in owner/notifications response");
        co_return StaffSentNotification::fromJson(fieldOf(*answer, {"data"}));
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<PageResult<StaffSentNotification>> NotificationsRepository::apiStaffHistory(qint64 pageNumber)
{
    return page<StaffSentNotification>(QStringLiteral("owner/notifications"), pageNumber);
}
