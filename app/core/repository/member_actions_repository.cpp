/*
 * Turns member actions into authorised requests and hands back the service's text. The public
 * methods build a path and, where needed, a body and pass them to message, which runs send and
 * picks "message" out of the answer; the payment methods go straight to send because they need the
 * answer's data. A wishlist removal takes two steps, a paged search for the item and then the
 * delete. The helpers get their own copy of the network pointer, so a running request doesn't
 * depend on the repository object.
 */
#include "repository/member_actions_repository.h"

#include "models/record_json.h"
#include "models/response/api_response.h"
#include "network/data_exception.h"
#include "network/multipart_body.h"
#include "network/path_segment.h"

namespace {

// Bounds the number of requests one search needs: with full pages, the 250th entry is met on the
// third request.
constexpr qint64 wishlistPageSize = 100;

// Loan "17" with the action "renew" gives me/loans/17/renew.
QString loanPath(const QString& loanId, QLatin1StringView action)
{
    return QStringLiteral("me/loans/") + pathSegment(loanId) + QLatin1Char('/') + action;
}

// The title's id as a number, as the service stores it; null when it is none.
Json bookIdNumber(const QString& bookId)
{
    // The flag turns false for an empty text, for letters and for a number beyond 64 bits: "42"
    // gives 42, while "42a" gives null instead of a misleading 0.
    bool isNumber = false;
    const qint64 number = bookId.toLongLong(&isNumber);
    return isNumber ? Json(number) : Json(nullptr);
}

// The id of the entry of one wishlist page that holds the title, when one does.
std::optional<std::optional<QString>> itemOnPage(const Json& page, const QString& bookId)
{
    // The outer optional tells whether this page holds the title, the inner one whether that entry
    // carries an id. A match without an id therefore ends the search instead of moving on to the
    // next page.
    const Json& entries = Envelope::dataOf(page);
    if (!entries.is_array())
        return std::nullopt;
    for (const Json& entry : entries) {
        if (JsonUtils::string(entry, {"generic_book_id"}) == bookId)
            return JsonUtils::string(entry, {"wishlist_item_id", "id"});
    }
    return std::nullopt;
}

// An answer without a readable last page counts as the only one, so the search stops after it.
qint64 lastPageOf(const Json& page)
{
    return JsonUtils::integer(nestedObject(nestedObject(page, {"meta"}), {"pagination"}), {"last_page"}).value_or(1);
}

bool hasEntries(const Json& page)
{
    const Json& entries = Envelope::dataOf(page);
    return entries.is_array() && !entries.empty();
}

// One authorised request; the answer body when it is a JSON object. Takes the routine
// itself, not the repository: the repository may go while the request runs.
QCoro::Task<std::optional<Json>> send(std::shared_ptr<NetworkRepository> network, QString path, UrlSuffix method,
                                      RequestOptions options = {})
{
    try {
        // Checked before the request goes out, so a form with an unreadable file sends nothing.
        if (options.formData)
            requireReadableFiles(*options.formData);
        const ApiAnswer answer = co_await network->getRequest(std::move(path), method, true, std::move(options));
        // A body that is no JSON object becomes an empty optional, not a failure; callers turn
        // that into an empty text or an empty list.
        co_return co_await answer.read([](const Json& body) { return JsonUtils::map(body); });
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

// send, then the answer's "message" or an empty text.
QCoro::Task<QString> message(std::shared_ptr<NetworkRepository> network, QString path, UrlSuffix method,
                             RequestOptions options = {})
{
    const std::optional<Json> body = co_await send(std::move(network), std::move(path), method, std::move(options));
    co_return body ? JsonUtils::string(*body, {"message"}).value_or(QString()) : QString();
}

// The wishlist item that holds the title, searched page by page; none when no page has it.
QCoro::Task<std::optional<QString>> wishlistItemId(std::shared_ptr<NetworkRepository> network, QString bookId)
{
    for (qint64 page = 1;; ++page) {
        RequestOptions options{.queryParameters = QueryParameters{{QStringLiteral("per_page"), wishlistPageSize},
                                                                  {QStringLiteral("page"), page}}};
        // The network pointer is copied here, not moved, because the next round needs it again. An
        // answer that is no object is searched as an empty one.
        const Json answer = (co_await send(network, QStringLiteral("me/wishlist"), UrlSuffix::Get, std::move(options)))
                                .value_or(Json::object());
        if (std::optional<std::optional<QString>> found = itemOnPage(answer, bookId))
            co_return *found;
        // An empty page ends the search too: a wrong page count must not send
        // requests without end.
        if (page >= lastPageOf(answer) || !hasEntries(answer))
            co_return std::nullopt;
    }
}

}  // namespace

MemberActionsRepository::MemberActionsRepository(std::shared_ptr<NetworkRepository> network)
    : m_network(std::move(network))
{ }

QCoro::Task<QString> MemberActionsRepository::apiChangePassword(QString currentPassword, QString password,
                                                                QString passwordConfirmation)
{
    Json body = Json::object();
    body["current_password"] = toStdString(currentPassword);
    body["password"] = toStdString(password);
    body["password_confirmation"] = toStdString(passwordConfirmation);
    // This is no coroutine: it returns message's task, which owns the moved body and a copy of the
    // pointer, so nothing here has to outlive the call.
    return message(m_network, QStringLiteral("me/password"), UrlSuffix::Put, {.data = std::move(body)});
}

QCoro::Task<QList<PaymentMethod>> MemberActionsRepository::apiPaymentMethods(qint64 libraryId)
{
    const std::optional<Json> body
        = co_await send(m_network, QStringLiteral("libraries/%1/payment-methods").arg(libraryId), UrlSuffix::Get);
    // After the await only the local body is used, never a member, so the repository may be gone
    // by then.
    co_return body ? readList<PaymentMethod>(Envelope::dataOf(*body)) : QList<PaymentMethod>();
}

QCoro::Task<QString> MemberActionsRepository::apiSubscribe(qint64 libraryId, std::optional<qint64> paymentMethodId,
                                                           QString planId, std::optional<QString> receiptPath)
{
    FormData form;
    form.fields.append({QStringLiteral("subscription_package_id"), planId});
    // Form fields are texts, so the number is converted; without a chosen method the field is left
    // out altogether, not sent empty.
    if (paymentMethodId)
        form.fields.append({QStringLiteral("payment_method_id"), QString::number(*paymentMethodId)});
    if (receiptPath)
        form.files.append({QStringLiteral("transaction_screenshot"), *receiptPath});
    return message(m_network, QStringLiteral("libraries/%1/subscriptions").arg(libraryId), UrlSuffix::Post,
                   {.formData = std::move(form)});
}

QCoro::Task<QString> MemberActionsRepository::apiAddToWishlist(QString bookId)
{
    // The inner braces form one key and value pair, which the JSON library reads as an object:
    // title "42" is sent as {"generic_book_id": 42}.
    return message(m_network, QStringLiteral("me/wishlist"), UrlSuffix::Post,
                   {.data = Json{{"generic_book_id", bookIdNumber(bookId)}}});
}

QCoro::Task<QString> MemberActionsRepository::apiRemoveFromWishlist(QString bookId)
{
    try {
        const auto network = m_network;  // this object may go while the search runs
        const std::optional<QString> itemId = co_await wishlistItemId(network, std::move(bookId));
        // Empty when no page holds the title and also when the matching entry has no id; both end
        // without a delete.
        if (!itemId)
            co_return QString();
        co_return co_await message(network, QStringLiteral("me/wishlist/") + pathSegment(*itemId), UrlSuffix::Delete);
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<QString> MemberActionsRepository::apiRenew(QString loanId)
{
    // The path is built inside the try, so an exception from building it also leaves as
    // DataException; the catch in send covers only its own steps.
    try {
        const auto network = m_network;
        co_return co_await message(network, loanPath(loanId, QLatin1StringView("renew")), UrlSuffix::Post);
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<QString> MemberActionsRepository::apiCancelReturn(QString loanId)
{
    // Withdrawing is a DELETE on the loan's return, and the path is again built inside the try.
    try {
        const auto network = m_network;
        co_return co_await message(network, loanPath(loanId, QLatin1StringView("return")), UrlSuffix::Delete);
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
