/*
 * Reads and submits the application through one path, GET for the latest and POST for a new one,
 * both with the token. A submission is first built as a form and its file checked, and only then
 * sent. Both calls end in a handler that turns any exception into a DataException.
 */
#include "repository/request_owner_repository.h"

#include "network/data_exception.h"
#include "network/multipart_body.h"
#include "network/network_repository.h"

namespace {

const QString ownerRequestPath = QStringLiteral("me/owner-request");

}  // namespace

std::shared_ptr<RequestOwnerRepository> makeRequestOwnerRepository(Ref& ref)
{
    return std::make_shared<RequestOwnerRepository>(ref.watch(networkRepositoryProvider));
}

RequestOwnerRepository::RequestOwnerRepository(std::shared_ptr<NetworkRepository> network)
    : m_network(std::move(network))
{ }

QCoro::Task<RequestOwnerResponse> RequestOwnerRepository::apiLatestOwnerRequest()
{
    try {
        const auto network = m_network;
        const ApiAnswer answer = co_await network->getRequest(ownerRequestPath, UrlSuffix::Get, true);
        co_return co_await answer.read<RequestOwnerResponse>();
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}

QCoro::Task<RequestOwnerResponse> RequestOwnerRepository::apiRequestOwner(RequestOwnerRequest request)
{
    try {
        const auto network = m_network;
        FormData form = formOf(request.toJson());
        // A missing path and an empty one are treated alike: the form then has text parts only and
        // there is no file to check.
        if (request.screenshotPath && !request.screenshotPath->isEmpty())
            form.files.append({QStringLiteral("transaction_screenshot"), *request.screenshotPath});
        // This has to come before the request, and inside the try so that its failure also leaves
        // as a DataException.
        requireReadableFiles(form);
        RequestOptions options{.formData = std::move(form)};
        const ApiAnswer answer
            = co_await network->getRequest(ownerRequestPath, UrlSuffix::Post, true, std::move(options));
        co_return co_await answer.read<RequestOwnerResponse>();
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
