#pragma once

#include "models/membership.h"
#include "network/network_repository.h"
#include "toolkit/json.h"
#include "toolkit/provider.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// What a signed-in member asks of the service about their own account: the password,
// a library's payment methods and joining it, the wishlist, renewing a loan and
// withdrawing a return. Every call needs the token. Holds nothing between calls.
class MemberActionsRepository
{
public:
    explicit MemberActionsRepository(std::shared_ptr<NetworkRepository> network);
    virtual ~MemberActionsRepository() = default;
    MemberActionsRepository(const MemberActionsRepository&) = delete;
    MemberActionsRepository& operator=(const MemberActionsRepository&) = delete;

    // PUT "me/password" with the three texts exactly as typed. Gives the service's
    // "message", or an empty text when the answer has none. Throws DataException.
    virtual QCoro::Task<QString> apiChangePassword(QString currentPassword, QString password,
                                                   QString passwordConfirmation);

    // GET libraries/{id}/payment-methods; none when "data" is not a list.
    // Throws DataException.
    virtual QCoro::Task<QList<PaymentMethod>> apiPaymentMethods(qint64 libraryId);

    // POST libraries/{id}/subscriptions as a form: the plan, the payment method when
    // one is chosen and the receipt as "transaction_screenshot" when there is one. A
    // receipt that cannot be read sends nothing and fails as unexpected. Gives the
    // service's message. Throws DataException.
    virtual QCoro::Task<QString> apiSubscribe(qint64 libraryId, std::optional<qint64> paymentMethodId, QString planId,
                                              std::optional<QString> receiptPath);

    // POST "me/wishlist" with the title's id as a number (null when it is none).
    // Gives the service's message. Throws DataException.
    virtual QCoro::Task<QString> apiAddToWishlist(QString bookId);
    // Finds the title's wishlist item page by page, then DELETE me/wishlist/{item}.
    // A title not on the wishlist sends no DELETE and gives an empty text.
    // Throws DataException.
    virtual QCoro::Task<QString> apiRemoveFromWishlist(QString bookId);

    // POST me/loans/{id}/renew. Gives the service's message. Throws DataException.
    virtual QCoro::Task<QString> apiRenew(QString loanId);
    // DELETE me/loans/{id}/return. Gives the service's message. Throws DataException.
    virtual QCoro::Task<QString> apiCancelReturn(QString loanId);

private:
    std::shared_ptr<NetworkRepository> m_network;
};

inline const Provider<std::shared_ptr<MemberActionsRepository>> memberActionsRepository{
    "memberActionsRepository",
    [](Ref& ref) { return std::make_shared<MemberActionsRepository>(ref.watch(networkRepositoryProvider)); }};
