/*
 * Parses the front of a receive buffer from scratch on each call and keeps nothing between calls,
 * so a NeedMore result means calling again with the same bytes plus newer ones. The head is parsed
 * first, because its headers decide whether the body is read by chunks or by length. Both body
 * readers return a BodyRead whose state becomes the result's state. Only a complete body sets
 * consumed and fills the request's body and parts.
 */
#include "support/http_request_reader.h"

#include <QUrl>

namespace {

using State = HttpReadResult::State;

// A head that never ends is a broken client, not a slow one.
constexpr qsizetype maxHeadSize = 64 * 1024;

struct BodyRead
{
    State state = State::NeedMore;
    QByteArray body;
    qsizetype end = 0;  // buffer offset just past the body
};

// Takes absolute buffer offsets and leaves state at NeedMore whenever the bytes run out. For
// "4\r\nWiki\r\n0\r\n\r\n" read from 0, the data starts at 3, the next size line at 9, the trailer
// section at 12, and end is 14.
BodyRead readChunkedBody(const QByteArray& buffer, qsizetype position)
{
    BodyRead read;
    for (;;) {
        const qsizetype lineEnd = buffer.indexOf("\r\n", position);
        if (lineEnd < 0)
            return read;
        // The size is hexadecimal, so "1A" means 26 bytes, and anything after a semicolon is a
        // chunk extension, which is dropped.
        const QByteArray sizeText = buffer.mid(position, lineEnd - position).split(';').first().trimmed();
        bool ok = false;
        const qsizetype size = sizeText.toLongLong(&ok, 16);
        if (!ok || size < 0) {
            read.state = State::Malformed;
            return read;
        }
        position = lineEnd + 2;
        if (size == 0)
            break;
        // The extra 2 is the line break that closes the chunk data and is not counted in its size.
        if (buffer.size() < position + size + 2)
            return read;
        if (buffer.mid(position + size, 2) != "\r\n") {
            read.state = State::Malformed;
            return read;
        }
        read.body += buffer.mid(position, size);
        position += size + 2;
    }
    // Trailer fields (ignored) up to the empty line.
    for (;;) {
        const qsizetype lineEnd = buffer.indexOf("\r\n", position);
        if (lineEnd < 0)
            return read;
        const bool emptyLine = lineEnd == position;
        position = lineEnd + 2;
        if (emptyLine)
            break;
    }
    read.state = State::Complete;
    read.end = position;
    return read;
}

// An absent Content-Length counts as 0, so a request without a body is complete as soon as its
// head is. Bytes past the length are left alone, since they may start the next request.
BodyRead readSizedBody(const QByteArray& buffer, qsizetype position, const QByteArray& lengthText)
{
    BodyRead read;
    bool ok = true;
    const qsizetype length = lengthText.isEmpty() ? 0 : lengthText.trimmed().toLongLong(&ok);
    if (!ok || length < 0) {
        read.state = State::Malformed;
        return read;
    }
    if (buffer.size() - position < length)
        return read;
    read.state = State::Complete;
    read.body = buffer.mid(position, length);
    read.end = position + length;
    return read;
}

// "/api/v1/x?q=1" or, from a client that thinks it talks to a proxy, "http://host/api/v1/x?q=1".
QByteArray originForm(const QByteArray& target)
{
    if (target.startsWith('/'))
        return target;
    const QUrl url = QUrl::fromEncoded(target);
    QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    if (path.isEmpty())
        path = "/";
    if (url.hasQuery())
        path += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    return path;
}

bool parseHead(const QByteArray& head, RecordedRequest& request, QByteArray& version)
{
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
    if (requestLine.size() != 3 || requestLine.at(0).isEmpty() || !requestLine.at(2).startsWith("HTTP/1."))
        return false;
    version = requestLine.at(2);
    request.method = QString::fromLatin1(requestLine.at(0));
    request.rawTarget = requestLine.at(1);

    const QByteArray target = originForm(request.rawTarget);
    const qsizetype question = target.indexOf('?');
    // The target is split at the first question mark before percent-decoding, so an encoded one
    // stays in the path: "/a%3Fb?q=1" gives path "/a?b" and rawQuery "q=1".
    const QByteArray rawPath = question < 0 ? target : target.left(question);
    request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
    request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
    request.query = decodeQuery(request.rawQuery);

    for (const QByteArray& line : std::as_const(lines)) {
        const qsizetype colon = line.indexOf(':');
        // Rejects a line with no colon and one with an empty name; either makes the whole request
        // malformed.
        if (colon <= 0)
            return false;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return true;
}

// HTTP/1.0 closes unless the client asks for keep-alive; later 1.x versions stay open unless it
// asks for close.
bool wantsKeepAlive(const RecordedRequest& request, const QByteArray& version)
{
    const QByteArray connection = request.header("Connection").toLower();
    if (version == "HTTP/1.0")
        return connection.contains("keep-alive");
    return !connection.contains("close");
}

}  // namespace

HttpReadResult readHttpRequest(const QByteArray& buffer)
{
    HttpReadResult result;
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // The limit applies only while the blank line ending the head has not been found, so large
        // bodies are not affected.
        if (buffer.size() > maxHeadSize)
            result.state = State::Malformed;
        return result;
    }
    QByteArray version;
    if (!parseHead(buffer.left(headEnd), result.request, version)) {
        result.state = State::Malformed;
        return result;
    }
    // Set before the body is looked at, so a NeedMore result can already report expectsContinue to
    // a caller whose client is holding the body back.
    result.headComplete = true;
    result.keepAlive = wantsKeepAlive(result.request, version);
    result.expectsContinue = result.request.header("Expect").toLower() == "100-continue";

    const qsizetype bodyStart = headEnd + 4;
    const BodyRead body = result.request.header("Transfer-Encoding").toLower().contains("chunked")
        ? readChunkedBody(buffer, bodyStart)
        : readSizedBody(buffer, bodyStart, result.request.header("Content-Length"));
    result.state = body.state;
    if (body.state != State::Complete)
        return result;

    result.consumed = body.end;
    result.request.body = body.body;
    result.request.parts = parseMultipart(result.request.header("Content-Type"), body.body);
    return result;
}
