#include "network/multipart_body.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpPart>
#include <QMimeDatabase>
#include <QNetworkRequest>

namespace {

QByteArray disposition(const QString& field)
{
    return QByteArrayLiteral("form-data; name=") + quotedParameter(field);
}

QByteArray contentTypeOf(const QString& filePath)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filePath, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name().toLatin1() : QByteArrayLiteral("application/octet-stream");
}

[[noreturn]] void throwUnreadable(const QString& fileName)
{
    ClientFailure failure;
    failure.kind = ClientFailure::Kind::Other;
    failure.message = QStringLiteral("Cannot open the file to upload: ") + fileName;
    throw HttpClientError(std::move(failure));
}

}  // namespace

QByteArray quotedParameter(const QString& value)
{
    QByteArray text = value.toUtf8();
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
        if (!QFileInfo(file.filePath).isFile() || !device->open(QIODevice::ReadOnly))
            throwUnreadable(fileName);
        QHttpPart part;
        part.setRawHeader("Content-Disposition", disposition(file.field) + "; filename=" + quotedParameter(fileName));
        part.setRawHeader("Content-Type", contentTypeOf(file.filePath));
        part.setBodyDevice(device);
        body->append(part);
    }
    return body;
}
