#pragma once

#include "network/http_client.h"

#include <QByteArray>
#include <QHttpMultiPart>
#include <QString>

#include <memory>

// The multipart/form-data body of a form. Each file part is named by the file's last
// path segment and read from disk while the request goes out. Throws HttpClientError
// when a file cannot be opened: nothing is sent then.
std::unique_ptr<QHttpMultiPart> buildMultipartBody(const FormData& form);

// The entries of a JSON object as the text fields of a form, in order: numbers in
// decimal, null as the empty text, a list as one field per element under the key
// followed by "[]". Anything but an object gives no fields.
FormData formOf(const Json& fields);

// Throws std::runtime_error when a file of the form cannot be opened for reading. A
// repository checks its upload before sending, so an unreadable file is a failure of
// the call itself (nothing is sent), not one of the request.
void requireReadableFiles(const FormData& form);

// A header parameter value in quotes: '"' and '\' escaped, line breaks dropped, so a
// name cannot end the header or add one.
QByteArray quotedParameter(const QString& value);
