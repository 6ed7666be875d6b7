/*
 * Sends the profile requests and keeps the stored user in step with their answers. The public
 * methods only choose path, method and body; send does the rest: it notes the access token, makes
 * the request, parses the answer and merges it into the stored user. The session store can change
 * while a request runs, so the token is compared again before the write.
 */
#include "repository/profile_repository.h"

#include "network/data_exception.h"
#include "network/multipart_body.h"
#include "utils/session_store.h"

namespace {

// The stored user with the answer's account fields; the role, the verified flag and
// the staff part are the stored user's, the city the stored one when the answer has none.
User rememberedUser(const ProfileData& answer, const std::optional<User>& stored)
{
    // Name, phone and photo are taken from the answer even when empty, so a removed photo also
    // disappears from the stored user.
    return {
        .id = answer.id,
        .name = answer.name,
        .email = answer.email,
        .phone = answer.phone,
        .role = stored ? stored->role : std::nullopt,
        .emailVerified = stored ? stored->emailVerified : std::nullopt,
        .cityId = answer.cityId ? answer.cityId : (stored ? stored->cityId : std::nullopt),
        .city = answer.city ? answer.city : (stored ? stored->city : std::nullopt),
        .staff = stored ? stored->staff : std::nullopt,
        .photoUrl = answer.profileImageUrl,
    };
}

}  // namespace

std::shared_ptr<ProfileRepository> makeProfileRepository(Ref& ref)
{
    return std::make_shared<ProfileRepository>(ref.watch(networkRepositoryProvider), ref.watch(sessionStoreProvider));
}

ProfileRepository::ProfileRepository(std::shared_ptr<NetworkRepository> network, std::shared_ptr<SessionStore> session)
    : m_network(std::move(network)),
      m_session(std::move(session))
{ }

QCoro::Task<ProfileResponse> ProfileRepository::send(QString path, UrlSuffix method, RequestOptions options)
{
    try {
        const auto network = m_network;
        const auto session = m_session;
        if (options.formData)
            requireReadableFiles(*options.formData);
        // Must be read before the request starts; it marks the session the answer will belong to.
        const std::optional<QString> askedWith = co_await session->getAccessToken();
        const ApiAnswer answer = co_await network->getRequest(std::move(path), method, true, std::move(options));
        ProfileResponse response = co_await answer.read<ProfileResponse>();
        // A success flag that is missing counts like false. The caller still gets the response,
        // but the stored user stays as it was.
        if (response.success != true || !response.data.email)
            co_return response;
        // An answer for a session that has ended or been replaced meanwhile must not
        // overwrite the record of the session that holds the store now.
        const std::optional<QString> current = co_await session->getAccessToken();
        // Asked with token A and finding B now, the answer is returned but not stored; the same
        // holds when there was no token at the start.
        if (!askedWith || current != askedWith)
            co_return response;
        const std::optional<User> stored = co_await session->getUserData();
        co_await session->setUserData(rememberedUser(response.data, stored));
        co_return response;
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<ProfileResponse> ProfileRepository::apiProfile()
{
    return send(QStringLiteral("me"), UrlSuffix::Get, {});
}

QCoro::Task<ProfileResponse> ProfileRepository::apiUpdateProfile(UpdateProfileRequest request)
{
    return send(QStringLiteral("me"), UrlSuffix::Patch, {.data = request.toJson()});
}

QCoro::Task<ProfileResponse> ProfileRepository::apiUploadPhoto(QString imagePath)
{
    FormData form;
    // Only the file's path is kept here; send checks that it can be read before anything goes out.
    form.files.append({QStringLiteral("avatar"), imagePath});
    return send(QStringLiteral("me"), UrlSuffix::Post, {.formData = std::move(form)});
}

QCoro::Task<ProfileResponse> ProfileRepository::apiRemovePhoto()
{
    // The answer to the removal passes through the same merge as the other calls.
    return send(QStringLiteral("me/avatar"), UrlSuffix::Delete, {});
}
