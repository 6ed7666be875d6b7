#pragma once

// What the fake service received: one HTTP request, decoded the way the library
// service's own web framework decodes it.
#include "toolkit/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// Case-insensitive header lookup; repeated headers are joined with ", " as HTTP
// folds them, so a duplicated header shows up instead of hiding behind the first.
QByteArray headerValue(const HeaderList& headers, QByteArrayView name);
bool hasHeader(const HeaderList& headers, QByteArrayView name);

// A parameter of a header value such as `multipart/form-data; boundary="x"` or
// `form-data; name="file"; filename="a.png"`, unquoted; nullopt when absent.
std::optional<QByteArray> headerParameter(const QByteArray& value, QByteArrayView name);

struct MultipartPart
{
    QString name;
    QString fileName;  // empty for plain fields
    QByteArray contentType;  // empty when the part carries none
    HeaderList headers;
    QByteArray data;
};

struct RecordedRequest
{
    QString method;  // upper case, as sent
    QString path;  // percent-decoded, without the query
    QByteArray rawTarget;  // the request target exactly as sent
    QByteArray rawQuery;  // without the "?"
    QList<QPair<QString, QString>> query;  // decoded, in order, repeats kept
    HeaderList headers;
    QByteArray body;  // de-chunked
    QList<MultipartPart> parts;  // for multipart/form-data bodies
    int connectionId = 0;  // which TCP connection carried it (keep-alive checks)

    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
    bool hasHeader(QByteArrayView name) const { return ::hasHeader(headers, name); }

    // First value of a query key; empty when absent (see hasQueryItem).
    QString queryValue(const QString& key) const;
    bool hasQueryItem(const QString& key) const;
    // The decoded query as "key=value&...", in order.
    QString queryText() const;
    // The target's path exactly as sent, without the query.
    QByteArray rawPath() const { return rawTarget.split('?').first(); }

    std::optional<Json> json() const { return parseJson(body); }
    const MultipartPart* part(const QString& name) const;
    // The form's parts in order: "name=value" for a text, "name@file name" for a file.
    QStringList formParts() const;
};

// Each request's decoded query (queryText), in the order they arrived.
QStringList queryTexts(const QList<RecordedRequest>& requests);

// Form-style query decoding: "+" is a blank and %XX is a byte of UTF-8, so a client
// must send a literal plus as %2B.
QList<QPair<QString, QString>> decodeQuery(const QByteArray& rawQuery);

// Parts of a multipart/form-data body; empty when the body is not one or is broken.
QList<MultipartPart> parseMultipart(const QByteArray& contentType, const QByteArray& body);
