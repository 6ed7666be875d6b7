/*
 * Loads the owner request form, which is the registration options together with the reader's
 * latest application, and sends a new application through the shared request pattern.
 */
#include "providers/owner_application_state.h"

#include "repository/register_repository.h"
#include "repository/request_owner_repository.h"

namespace {

QCoro::Task<RequestOwnerFormData> loadForm(std::shared_ptr<RegisterRepository> options,
                                           std::shared_ptr<RequestOwnerRepository> applications)
{
    RequestOwnerFormData form;
    // Kept outside the try: any failure of the options, a 404 included, fails the whole load.
    form.options = co_await options->apiRegistrationOptions();
    std::optional<RequestOwnerResponse> latest;
    try {
        latest = co_await applications->apiLatestOwnerRequest();
    } catch (const DataException& failure) {
        // The service says "no application yet" with either status.
        if (failure.statusCode() != 404 && failure.statusCode() != 405)
            throw;
    }
    // An answer without an id counts as no application, so form.latest keeps its default just as
    // after a 404.
    if (latest && latest->data.id)
        form.latest = latest->data;
    co_return form;
}

}  // namespace

QCoro::Task<RequestOwnerFormData> loadRequestOwnerForm(Ref& ref)
{
    // The repositories are taken now: the builder's Ref is gone once the load waits.
    return loadForm(ref.watch(registerRepository), ref.watch(requestOwnerRepository));
}

std::unique_ptr<ApiRequestOwnerNotifier> makeApiRequestOwnerNotifier(Ref& ref)
{
    return std::make_unique<ApiRequestOwnerNotifier>(ref.watch(requestOwnerRepository));
}

QCoro::Task<void> ApiRequestOwnerNotifier::apiRequestOwner(RequestOwnerRequest request)
{
    // The 401 is tested first and gives SESSIONEXPIRED without data; only other failures can keep
    // their DataException.
    return run(m_repository->apiRequestOwner(std::move(request)),
               ApiPolicy{.sessionRule = true, .keepException = true});
}
