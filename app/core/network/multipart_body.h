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

// A header parameter value in quotes: '"' and '\' escaped, line breaks dropped, so a
// name cannot end the header or add one.
QByteArray quotedParameter(const QString& value);
