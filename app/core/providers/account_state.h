#pragma once

// The request states of the reader-account flows: sign-up, the e-mail code and its
// resend, the forgotten and the reset password, and the profile with the action that
// ran last. The flows before sign-in send no token: every failure there, 401 included,
// is an ERROR that keeps its DataException for the screen's field errors.
#include "models/request/account_requests.h"
#include "models/response/account_responses.h"
#include "network/data_exception.h"
#include "providers/api_states.h"
#include "toolkit/provider.h"

#include <memory>
#include <variant>

class EmailVerificationRepository;
class ForgotPasswordRepository;
class ProfileRepository;
class RegisterRepository;
class ResetPasswordRepository;

class ApiRegisterNotifier : public ApiNotifier<std::variant<RegisterResponse, DataException>>
{
public:
    explicit ApiRegisterNotifier(std::shared_ptr<RegisterRepository> repository) : m_repository(std::move(repository))
    { }

    QCoro::Task<void> apiRegister(RegisterRequest request);

private:
    std::shared_ptr<RegisterRepository> m_repository;
};

// One state for both operations: a resend replaces the outcome of a verification and
// the other way about.
class ApiEmailVerificationNotifier
    : public ApiNotifier<std::variant<EmailVerificationResponse, ResendCodeResponse, DataException>>
{
public:
    explicit ApiEmailVerificationNotifier(std::shared_ptr<EmailVerificationRepository> repository)
        : m_repository(std::move(repository))
    { }

    QCoro::Task<void> apiVerifyEmail(VerifyEmailRequest request, bool saveSession);
    QCoro::Task<void> apiResendCode(ResendCodeRequest request);

private:
    std::shared_ptr<EmailVerificationRepository> m_repository;
};

class ApiForgotPasswordNotifier : public ApiNotifier<std::variant<ForgotPasswordResponse, DataException>>
{
public:
    explicit ApiForgotPasswordNotifier(std::shared_ptr<ForgotPasswordRepository> repository)
        : m_repository(std::move(repository))
    { }

    QCoro::Task<void> apiForgotPassword(ForgotPasswordRequest request);

private:
    std::shared_ptr<ForgotPasswordRepository> m_repository;
};

class ApiResetPasswordNotifier : public ApiNotifier<std::variant<ResetPasswordResponse, DataException>>
{
public:
    explicit ApiResetPasswordNotifier(std::shared_ptr<ResetPasswordRepository> repository)
        : m_repository(std::move(repository))
    { }

    QCoro::Task<void> apiResetPassword(ResetPasswordRequest request);

private:
    std::shared_ptr<ResetPasswordRepository> m_repository;
};

// Whether the profile's request state came from a load or from an update: the screen
// refreshes the signed-in user only after an update.
enum class ProfileAction
{
    Load,
    Update
};

// "ProfileAction.load", "ProfileAction.update".
QString profileActionName(ProfileAction action);

inline const StateProvider<ProfileAction> profileLastActionProvider{
    "profileLastActionProvider", [](Ref&) { return ProfileAction::Load; }, AutoDispose::No, Lifetime::Session};

// A 401 here means the session ended: SESSIONEXPIRED.
class ApiProfileNotifier : public ApiNotifier<ProfileResponse>
{
public:
    ApiProfileNotifier(std::shared_ptr<ProfileRepository> repository,
                       StateHandle<StateProvider<ProfileAction>> lastAction)
        : m_repository(std::move(repository)),
          m_lastAction(std::move(lastAction))
    { }

    QCoro::Task<void> apiProfile();
    QCoro::Task<void> apiUpdateProfile(UpdateProfileRequest request);

private:
    std::shared_ptr<ProfileRepository> m_repository;
    StateHandle<StateProvider<ProfileAction>> m_lastAction;
};

std::unique_ptr<ApiRegisterNotifier> makeApiRegisterNotifier(Ref& ref);
std::unique_ptr<ApiEmailVerificationNotifier> makeApiEmailVerificationNotifier(Ref& ref);
std::unique_ptr<ApiForgotPasswordNotifier> makeApiForgotPasswordNotifier(Ref& ref);
std::unique_ptr<ApiResetPasswordNotifier> makeApiResetPasswordNotifier(Ref& ref);
std::unique_ptr<ApiProfileNotifier> makeApiProfileNotifier(Ref& ref);

inline const NotifierProvider<ApiRegisterNotifier> apiRegisterNotifierProvider{"apiRegisterNotifierProvider",
                                                                               &makeApiRegisterNotifier};
inline const NotifierProvider<ApiEmailVerificationNotifier> apiEmailVerificationNotifierProvider{
    "apiEmailVerificationNotifierProvider", &makeApiEmailVerificationNotifier};
inline const NotifierProvider<ApiForgotPasswordNotifier> apiForgotPasswordNotifierProvider{
    "apiForgotPasswordNotifierProvider", &makeApiForgotPasswordNotifier};
inline const NotifierProvider<ApiResetPasswordNotifier> apiResetPasswordNotifierProvider{
    "apiResetPasswordNotifierProvider", &makeApiResetPasswordNotifier};
inline const NotifierProvider<ApiProfileNotifier> apiProfileNotifierProvider{
    "apiProfileNotifierProvider", &makeApiProfileNotifier, AutoDispose::Yes, Lifetime::Session};
