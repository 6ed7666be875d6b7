#pragma once

#include "models/request/account_requests.h"
#include "models/response/account_responses.h"
#include "network/network_repository.h"
#include "toolkit/provider.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class SessionStore;

// The signed-in reader's own account: read, update, photo upload and removal. After a
// successful answer that carries an e-mail address the stored user record takes the
// answer's fields, as long as the session that asked is still the stored one. Holds
// nothing between calls.
class ProfileRepository
{
public:
    ProfileRepository(std::shared_ptr<NetworkRepository> network, std::shared_ptr<SessionStore> session);
    virtual ~ProfileRepository() = default;
    ProfileRepository(const ProfileRepository&) = delete;
    ProfileRepository& operator=(const ProfileRepository&) = delete;

    // GET "me". Throws DataException.
    virtual QCoro::Task<ProfileResponse> apiProfile();
    // PATCH "me" with the name and the phone. Throws DataException.
    virtual QCoro::Task<ProfileResponse> apiUpdateProfile(UpdateProfileRequest request);
    // POST "me" as a form with the one file "avatar". A file that cannot be read sends
    // nothing and fails as unexpected. Throws DataException.
    virtual QCoro::Task<ProfileResponse> apiUploadPhoto(QString imagePath);
    // DELETE "me/avatar". Throws DataException.
    virtual QCoro::Task<ProfileResponse> apiRemovePhoto();

private:
    QCoro::Task<ProfileResponse> send(QString path, UrlSuffix method, RequestOptions options);

    std::shared_ptr<NetworkRepository> m_network;
    std::shared_ptr<SessionStore> m_session;
};

std::shared_ptr<ProfileRepository> makeProfileRepository(Ref& ref);

inline const Provider<std::shared_ptr<ProfileRepository>> profileRepository{"profileRepository",
                                                                            &makeProfileRepository};
