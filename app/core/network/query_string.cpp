/*
 * Flattens JSON query values into an encoded query string and adds it to an address.
 * queryParametersOf lists an object's entries, encodeQuery expands them into key=value pairs, and
 * withQuery joins the result to the query already there.
 */
#include "network/query_string.h"

#include "utils/json_utils.h"

namespace {

void appendPair(QByteArray& out, const QString& key, const QString& value)
{
    if (!out.isEmpty())
        out += '&';
    out += QUrl::toPercentEncoding(key);
    out += '=';
    out += QUrl::toPercentEncoding(value);
}

// A list repeats its key and an object puts each name in brackets: f with {"a": [1, 2]} gives
// f[a]=1 and f[a]=2, the brackets then percent-encoded. An empty list or object adds nothing.
void appendValue(QByteArray& out, const QString& key, const Json& value)
{
    if (value.is_array()) {
        for (const Json& element : value)
            appendValue(out, key, element);
    } else if (value.is_object()) {
        for (const auto& [name, element] : value.items())
            appendValue(out, key + QLatin1Char('[') + toQString(name) + QLatin1Char(']'), element);
    } else if (value.is_null()) {
        appendPair(out, key, QString());
    } else {
        appendPair(out, key, JsonUtils::text(value));
    }
}

}  // namespace

QueryParameters queryParametersOf(const Json& object)
{
    QueryParameters query;
    if (!object.is_object())
        return query;
    for (const auto& [key, value] : object.items())
        query.append({toQString(key), value});
    return query;
}

QByteArray encodeQuery(const QueryParameters& query)
{
    QByteArray out;
    for (const auto& [key, value] : query)
        appendValue(out, key, value);
    return out;
}

QUrl withQuery(const QUrl& url, const QueryParameters& query)
{
    const QByteArray encoded = encodeQuery(query);
    if (encoded.isEmpty())
        return url;
    QByteArray combined = url.query(QUrl::FullyEncoded).toLatin1();
    if (!combined.isEmpty())
        combined += '&';
    combined += encoded;
    QUrl result = url;
    // combined is already encoded, so StrictMode takes it without mending percent signs.
    result.setQuery(QString::fromLatin1(combined), QUrl::StrictMode);
    return result;
}
