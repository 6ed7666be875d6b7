/*
 * Turns a form into a multipart request body. formOf flattens a JSON object into text fields;
 * buildMultipartBody writes the fields first and the files after them, one part each, with names
 * quoted for the part headers. requireReadableFiles runs the same open test as the body builder
 * but keeps no file open, so a file that passes it can still fail when the body is built.
 */
#include "network/multipart_body.h"

#include "utils/json_utils.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpPart>
#include <QMimeDatabase>
#include <QNetworkRequest>

#include <stdexcept>

namespace {

QByteArray disposition(const QString& field)
{
    return QByteArrayLiteral("form-data; name=") + quotedParameter(field);
}

QByteArray contentTypeOf(const QString& filePath)
{
    // Judged by the name alone, without reading the content; an extension Qt does not know falls
    // back to the generic type.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filePath, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name().toLatin1() : QByteArrayLiteral("application/octet-stream");
}

// Opens the file when it is a regular file that can be read.
bool openForReading(QFile& file)
{
    // isFile() follows symbolic links, so a link to a regular file passes, while a folder fails
    // before open() is tried.
    return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly);
}

[[noreturn]] void throwUnreadable(const QString& fileName)
{
    ClientFailure failure;
    failure.kind = ClientFailure::Kind::Other;
    failure.message = QStringLiteral("Cannot open the file to upload: ") + fileName;
    throw HttpClientError(std::move(failure));
}

}  // namespace

FormData formOf(const Json& fields)
{
    const auto text = [](const Json& value) { return value.is_null() ? QString() : JsonUtils::text(value); };
    FormData form;
    if (!fields.is_object())
        return form;
    for (const auto& [key, value] : fields.items()) {
        const QString name = toQString(key);
        if (value.is_array()) {
            // {"tags": ["a", "b"]} gives two fields named tags[], while an empty list adds no
            // field.
            for (const Json& element : value)
                form.fields.append({name + QStringLiteral("[]"), text(element)});
        } else {
            form.fields.append({name, text(value)});
        }
    }
    return form;
}

void requireReadableFiles(const FormData& form)
{
    for (const FormData::File& file : form.files) {
        QFile device(file.filePath);
        if (!openForReading(device))
            throw std::runtime_error("Cannot read the file to upload: "
                                     + QFileInfo(file.filePath).fileName().toStdString());
    }
}

QByteArray quotedParameter(const QString& value)
{
    QByteArray text = value.toUtf8();
    // Backslashes go first: done after the quotes, this would double the backslash just put before
    // each quote. a"b becomes a\"b.
    text.replace('\\', "\\\\");
    text.replace('"', "\\\"");
    text.replace('\r', "");
    text.replace('\n', "");
    return '"' + text + '"';
}

std::unique_ptr<QHttpMultiPart> buildMultipartBody(const FormData& form)
{
    auto body = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const auto& [field, value] : form.fields) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", disposition(field));
        part.setBody(value.toUtf8());
        body->append(part);
    }
    for (const FormData::File& file : form.files) {
        const QString fileName = QFileInfo(file.filePath).fileName();
        auto* device = new QFile(file.filePath, body.get());  // read while sending, owned by the body
        // On a throw, body goes out of scope and takes the devices opened so far with it.
        if (!openForReading(*device))
            throwUnreadable(fileName);
        QHttpPart part;
        part.setRawHeader("Content-Disposition", disposition(file.field) + "; filename=" + quotedParameter(fileName));
        part.setRawHeader("Content-Type", contentTypeOf(file.filePath));
        part.setBodyDevice(device);
        body->append(part);
    }
    return body;
}
