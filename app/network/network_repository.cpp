#include "network/network_repository.h"

#include "network/data_exception.h"

// A stand-in while the request routine is built on its own branch, so that the code
// that calls it links: every request fails as if the service could not be reached.
// The routine's own implementation takes the place of this file.

const Json& ApiAnswer::json() const
{
    static const Json none;
    const Json* decoded = std::get_if<Json>(&body);
    return decoded ? *decoded : none;
}

QCoro::Task<ApiAnswer> NetworkRepository::getRequest(QString path, UrlSuffix suffix, bool authRequired, RequestOptions options)
{
    throw DataException(0, QStringLiteral("Please check your internet connection"));
    co_return ApiAnswer{};
}
