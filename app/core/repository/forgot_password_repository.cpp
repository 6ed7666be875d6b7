#include "repository/forgot_password_repository.h"

#include "network/data_exception.h"
#include "network/network_repository.h"

namespace {

// The service refuses an address it does not know with a 422 on "email" alone; the
// screen says a code was sent all the same, so nobody learns which addresses exist.
bool refusedOnlyTheAddress(const DataException& failure)
{
    if (failure.statusCode() != 422 || !failure.fieldErrors())
        return false;
    for (const FieldMessages& entry : *failure.fieldErrors()) {
        if (entry.field != QLatin1String("email"))
            return false;
    }
    return failure.fieldError(QStringLiteral("email")).has_value();
}

}  // namespace

std::shared_ptr<ForgotPasswordRepository> makeForgotPasswordRepository(Ref& ref)
{
    return std::make_shared<ForgotPasswordRepository>(ref.watch(networkRepositoryProvider));
}

ForgotPasswordRepository::ForgotPasswordRepository(std::shared_ptr<NetworkRepository> network)
    : m_network(std::move(network))
{ }

QCoro::Task<ForgotPasswordResponse> ForgotPasswordRepository::apiForgotPassword(ForgotPasswordRequest request)
{
    try {
        const auto network = m_network;
        RequestOptions options{.data = request.toJson()};
        const ApiAnswer answer = co_await network->getRequest(QStringLiteral("auth/forgot-password"), UrlSuffix::Post,
                                                              false, std::move(options));
        co_return co_await answer.read<ForgotPasswordResponse>();
    } catch (const DataException& failure) {
        if (refusedOnlyTheAddress(failure))
            co_return ForgotPasswordResponse{StatusResponse{.success = true}};
        throw;
    } catch (...) {
        throw DataException::fromCurrentException();
    }
}
