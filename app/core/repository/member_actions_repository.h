#pragma once

#include "network/network_repository.h"
#include "toolkit/json.h"
#include "toolkit/provider.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// What a signed-in member asks of the service about their own account. Holds nothing
// between calls.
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

private:
    // One authorised request with a JSON body; the answer's "message" or an empty text.
    QCoro::Task<QString> message(QString path, UrlSuffix method, Json data);

    std::shared_ptr<NetworkRepository> m_network;
};

inline const Provider<std::shared_ptr<MemberActionsRepository>> memberActionsRepository{
    "memberActionsRepository",
    [](Ref& ref) { return std::make_shared<MemberActionsRepository>(ref.watch(networkRepositoryProvider)); }};
