#pragma once

#include "network/http_client.h"

#include <QByteArray>
#include <QUrl>

// The query of a request, every key and value percent-encoded in full: a "+" goes as
// %2B, since a server reads a bare "+" as a blank.
QByteArray encodeQuery(const QueryParameters& query);

// The entries of a JSON object as query values, in the object's order; anything but
// an object gives none. Request records write their queries as objects.
QueryParameters queryParametersOf(const Json& object);

// The address with the query added after any query it already has.
QUrl withQuery(const QUrl& url, const QueryParameters& query);
