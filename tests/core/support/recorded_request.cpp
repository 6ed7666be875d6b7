/*
 * Decodes the raw parts of an HTTP request and offers lookups over the result. Header parameters
 * pass through splitParameters() and unquote(), and parseMultipart() relies on them twice: for the
 * boundary, and through parsePart() for each part's name and file name. Text is split at its
 * separators before it is decoded, so encoded separators remain data. Malformed multipart input
 * gives an empty list, not the parts read so far.
 */
#include "support/recorded_request.h"

#include <algorithm>

namespace {

// Plus signs must become spaces before percent-decoding, or an encoded plus would be lost as well:
// "a+b%2Bc" gives "a b+c".
QByteArray formDecodeBytes(QByteArray text)
{
    text.replace('+', ' ');
    return QByteArray::fromPercentEncoding(text);
}

// Splits "a; b=1; c=\"x;y\"" at the semicolons that are not inside quotes.
QList<QByteArray> splitParameters(const QByteArray& value)
{
    QList<QByteArray> pieces;
    QByteArray current;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        // An escaped pair is copied whole, so \" does not end the quoted text; the backslash stays
        // for unquote() to remove.
        if (quoted && c == '\\' && i + 1 < value.size()) {
            current += c;
            current += value.at(++i);
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            pieces.append(current.trimmed());
            current.clear();
            continue;
        }
        current += c;
    }
    pieces.append(current.trimmed());
    return pieces;
}

// Text not enclosed in quotes is returned as it is. Inside them a backslash is dropped and the
// next character kept, except for a backslash right before the closing quote, which is kept
// itself.
QByteArray unquote(const QByteArray& text)
{
    if (text.size() < 2 || !text.startsWith('"') || !text.endsWith('"'))
        return text;
    QByteArray plain;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        if (text.at(i) == '\\' && i + 2 < text.size())
            ++i;
        plain += text.at(i);
    }
    return plain;
}

// filename*=UTF-8''na%C3%AFve.png
QString decodeExtendedValue(const QByteArray& value)
{
    const qsizetype quote = value.indexOf("''");
    const QByteArray encoded = quote < 0 ? value : value.mid(quote + 2);
    return QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
}

// Expects the bytes between two delimiters, without the line breaks around them. A part with no
// blank line after its headers gives nullopt, which makes parseMultipart() reject the whole body.
std::optional<MultipartPart> parsePart(const QByteArray& raw)
{
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    MultipartPart part;
    for (const QByteArray& line : raw.left(headEnd).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            part.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    part.data = raw.mid(headEnd + 4);
    part.contentType = headerValue(part.headers, "Content-Type");
    const QByteArray disposition = headerValue(part.headers, "Content-Disposition");
    part.name = QString::fromUtf8(headerParameter(disposition, "name").value_or(QByteArray()));
    // The extended form wins when both are sent, since it can carry characters the plain one may
    // not.
    if (const auto extended = headerParameter(disposition, "filename*"))
        part.fileName = decodeExtendedValue(*extended);
    else if (const auto plain = headerParameter(disposition, "filename"))
        part.fileName = QString::fromUtf8(*plain);
    return part;
}

}  // namespace

// Repeated headers are joined in order, so "a" and "b" give "a, b". An absent header and an empty
// one both return empty; hasHeader() tells them apart.
QByteArray headerValue(const HeaderList& headers, QByteArrayView name)
{
    QByteArray joined;
    bool found = false;
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (found)
            joined += ", ";
        joined += value;
        found = true;
    }
    return joined;
}

bool hasHeader(const HeaderList& headers, QByteArrayView name)
{
    return std::any_of(headers.cbegin(), headers.cend(),
                       [name](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

std::optional<QByteArray> headerParameter(const QByteArray& value, QByteArrayView name)
{
    const QList<QByteArray> pieces = splitParameters(value);
    // Starts at 1 because piece 0 is the main value, such as "form-data", not a parameter.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qsizetype equals = pieces.at(i).indexOf('=');
        if (equals < 0)
            continue;
        if (pieces.at(i).left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return unquote(pieces.at(i).mid(equals + 1).trimmed());
    }
    return std::nullopt;
}

QString RecordedRequest::queryText() const
{
    QStringList pairs;
    for (const auto& [key, value] : query)
        pairs.append(key + QLatin1Char('=') + value);
    return pairs.join(QLatin1Char('&'));
}

QStringList queryTexts(const QList<RecordedRequest>& requests)
{
    QStringList texts;
    for (const RecordedRequest& request : requests)
        texts.append(request.queryText());
    return texts;
}

// The first of several equal keys wins. A missing key and an empty value look the same here;
// hasQueryItem() separates them.
QString RecordedRequest::queryValue(const QString& key) const
{
    for (const auto& [name, value] : query) {
        if (name == key)
            return value;
    }
    return {};
}

bool RecordedRequest::hasQueryItem(const QString& key) const
{
    return std::any_of(query.cbegin(), query.cend(), [&key](const auto& item) { return item.first == key; });
}

// The pointer refers into parts, so it is valid only while this request lives and its list is
// unchanged.
const MultipartPart* RecordedRequest::part(const QString& name) const
{
    const auto found
        = std::find_if(parts.cbegin(), parts.cend(), [&name](const MultipartPart& p) { return p.name == name; });
    return found == parts.cend() ? nullptr : &*found;
}

// A part with a file name is shown as name@fileName without its data, any other as name=data.
QStringList RecordedRequest::formParts() const
{
    QStringList texts;
    for (const MultipartPart& entry : parts)
        texts.append(entry.fileName.isEmpty() ? entry.name + QLatin1Char('=') + QString::fromUtf8(entry.data)
                                              : entry.name + QLatin1Char('@') + entry.fileName);
    return texts;
}

// Keeps order and duplicates: "a=1&&b" gives (a, 1) and (b, empty), the empty piece being skipped.
// Splitting first keeps an encoded ampersand inside its value.
QList<QPair<QString, QString>> decodeQuery(const QByteArray& rawQuery)
{
    QList<QPair<QString, QString>> items;
    for (const QByteArray& piece : rawQuery.split('&')) {
        if (piece.isEmpty())
            continue;
        const qsizetype equals = piece.indexOf('=');
        const QByteArray key = equals < 0 ? piece : piece.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : piece.mid(equals + 1);
        items.append({QString::fromUtf8(formDecodeBytes(key)), QString::fromUtf8(formDecodeBytes(value))});
    }
    return items;
}

QList<MultipartPart> parseMultipart(const QByteArray& contentType, const QByteArray& body)
{
    if (!contentType.trimmed().startsWith("multipart/form-data"))
        return {};
    const auto boundary = headerParameter(contentType, "boundary");
    if (!boundary || boundary->isEmpty())
        return {};
    const QByteArray delimiter = "--" + *boundary;
    const QByteArray separator = "\r\n" + delimiter;

    QList<MultipartPart> parts;
    // The first delimiter may open the body directly or follow a preamble, in which case it must
    // begin a line.
    qsizetype position = body.startsWith(delimiter) ? 0 : body.indexOf(separator);
    if (position < 0)
        return {};
    // Searching again from position steps over the line break when the separator matched, so
    // position lands just past the delimiter either way.
    position = body.indexOf(delimiter, position) + delimiter.size();
    while (position < body.size()) {
        if (body.mid(position, 2) == "--")
            return parts;  // closing delimiter
        if (body.mid(position, 2) != "\r\n")
            return {};
        position += 2;
        // The line break before a delimiter belongs to the separator, so a part's data does not
        // gain a trailing one.
        const qsizetype end = body.indexOf(separator, position);
        if (end < 0)
            return {};
        const auto part = parsePart(body.mid(position, end - position));
        if (!part)
            return {};
        parts.append(*part);
        position = end + separator.size();
    }
    return {};  // no closing delimiter: truncated
}
