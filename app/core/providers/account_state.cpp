/*
 * Connects each reader-account action to one repository call, run through ApiNotifier::run, which
 * sets LOADING and then turns the answer or the failure into the notifier's state. The factories
 * take each repository from the Ref, and the profile notifier also gets a handle on the
 * last-action state. The policy passed with a call decides what a failure becomes: the flows
 * before sign-in share one, the two profile calls the other.
 */
#include "providers/account_state.h"

#include "repository/email_verification_repository.h"
#include "repository/forgot_password_repository.h"
#include "repository/profile_repository.h"
#include "repository/register_repository.h"
#include "repository/reset_password_repository.h"

namespace {

// Before sign-in there is no session to expire, and the screens read the failure's
// status and field errors.
constexpr ApiPolicy accountFlow{.sessionRule = false, .keepException = true};
// A 401 ends in SESSIONEXPIRED. Another failure ends in ERROR with its text alone, so data is
// empty then.
constexpr ApiPolicy signedIn{.sessionRule = true, .keepException = false};

}  // namespace

QString profileActionName(ProfileAction action)
{
    return action == ProfileAction::Load ? QStringLiteral("ProfileAction.load")
                                         : QStringLiteral("ProfileAction.update");
}

std::unique_ptr<ApiRegisterNotifier> makeApiRegisterNotifier(Ref& ref)
{
    return std::make_unique<ApiRegisterNotifier>(ref.watch(registerRepository));
}

std::unique_ptr<ApiEmailVerificationNotifier> makeApiEmailVerificationNotifier(Ref& ref)
{
    return std::make_unique<ApiEmailVerificationNotifier>(ref.watch(emailVerificationRepository));
}

std::unique_ptr<ApiForgotPasswordNotifier> makeApiForgotPasswordNotifier(Ref& ref)
{
    return std::make_unique<ApiForgotPasswordNotifier>(ref.watch(forgotPasswordRepository));
}

std::unique_ptr<ApiResetPasswordNotifier> makeApiResetPasswordNotifier(Ref& ref)
{
    return std::make_unique<ApiResetPasswordNotifier>(ref.watch(resetPasswordRepository));
}

std::unique_ptr<ApiProfileNotifier> makeApiProfileNotifier(Ref& ref)
{
    // A handle and not the current value, because the notifier writes this state itself before
    // each request.
    return std::make_unique<ApiProfileNotifier>(ref.watch(profileRepository), ref.handle(profileLastActionProvider));
}

QCoro::Task<void> ApiRegisterNotifier::apiRegister(RegisterRequest request)
{
    return run(m_repository->apiRegister(std::move(request)), accountFlow);
}

QCoro::Task<void> ApiEmailVerificationNotifier::apiVerifyEmail(VerifyEmailRequest request, bool saveSession)
{
    // saveSession is only passed on: the state set here follows from the answer or the failure.
    return run(m_repository->apiVerifyEmail(std::move(request), saveSession), accountFlow);
}

QCoro::Task<void> ApiEmailVerificationNotifier::apiResendCode(ResendCodeRequest request)
{
    return run(m_repository->apiResendCode(std::move(request)), accountFlow);
}

QCoro::Task<void> ApiForgotPasswordNotifier::apiForgotPassword(ForgotPasswordRequest request)
{
    return run(m_repository->apiForgotPassword(std::move(request)), accountFlow);
}

QCoro::Task<void> ApiResetPasswordNotifier::apiResetPassword(ResetPasswordRequest request)
{
    return run(m_repository->apiResetPassword(std::move(request)), accountFlow);
}

QCoro::Task<void> ApiProfileNotifier::apiProfile()
{
    // Recorded before run, which sets LOADING at once: whoever reacts to that change already reads
    // Load, not the action of an earlier call.
    m_lastAction.set(ProfileAction::Load);
    return run(m_repository->apiProfile(), signedIn);
}

QCoro::Task<void> ApiProfileNotifier::apiUpdateProfile(UpdateProfileRequest request)
{
    // The same order as in apiProfile: written after run, the update's LOADING could still be read
    // together with an earlier Load.
    m_lastAction.set(ProfileAction::Update);
    return run(m_repository->apiUpdateProfile(std::move(request)), signedIn);
}
