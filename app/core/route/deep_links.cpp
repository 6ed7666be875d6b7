/*
 * Turns link texts into page targets or reset-password arguments. A page link is checked for
 * scheme and host, split into decoded segments and compared with the known paths; an id within it
 * is read by targetFromKey. Reset links go by their path and query, whatever the host. What
 * doesn't fit gives nullopt, and callers must expect that. Only the website's host and the key
 * pattern are kept between calls, each made on first use.
 */
#include "route/deep_links.h"

#include "env/build_settings.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {

std::optional<QUrl> parseLink(const QString& link)
{
    const QString trimmed = link.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// The decoded path segments, empty ones left out. Each segment is decoded on its own
// so that an encoded "/" stays inside its segment.
QStringList segmentsOf(const QUrl& url)
{
    QStringList segments;
    const QString path = url.path(QUrl::FullyEncoded);
    // Skipping empty parts makes a doubled or trailing slash harmless: "/explore//libraries/"
    // gives "explore" and "libraries", the same as without the extra slashes.
    for (const QString& encoded : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments.append(QUrl::fromPercentEncoding(encoded.toUtf8()));
    return segments;
}

const QString& websiteHost()
{
    // Lowercased because acceptedSegments compares it with a lowercased link host.
    static const QString host = QUrl(QString::fromUtf8(BuildSettings::webUrl)).host().toLower();
    return host;
}

// The segments of a link the application accepts as its own: a bare path, or an
// https link to the public website (any port).
std::optional<QStringList> acceptedSegments(const QString& link)
{
    const std::optional<QUrl> url = parseLink(link);
    if (!url)
        return std::nullopt;
    if (!url->scheme().isEmpty()) {
        // Any other scheme is refused, plain http included.
        if (url->scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        if (url->host().toLower() != websiteHost())
            return std::nullopt;
    }
    return segmentsOf(*url);
}

bool startsWith(const QStringList& segments, std::initializer_list<QLatin1StringView> prefix)
{
    // Checked first, so that the index below stays within the list. The comparison minds case:
    // "Events" does not match "events".
    if (segments.size() < qsizetype(prefix.size()))
        return false;
    qsizetype i = 0;
    for (QLatin1StringView expected : prefix) {
        if (segments[i++] != expected)
            return false;
    }
    return true;
}

bool isExactly(const QStringList& segments, std::initializer_list<QLatin1StringView> path)
{
    return segments.size() == qsizetype(path.size()) && startsWith(segments, path);
}

// Knows whole paths only. The size test beside each prefix fixes where the key stands:
// "explore/libraries/12-city" has it at index 2, "explore/libraries/city/7" at index 3.
// "explore/libraries/city" has three segments, so "city" is tried as a library key and fails for
// want of a number.
std::optional<DeepLinkTarget> pageOf(const QStringList& segments)
{
    using L = QLatin1StringView;
    if (isExactly(segments, {L("libraries"), L("nearby")}))
        return DeepLinkTarget{.kind = DeepLinkKind::NearbyLibraries};
    if (isExactly(segments, {L("events")}))
        return DeepLinkTarget{.kind = DeepLinkKind::Events};
    if (isExactly(segments, {L("explore"), L("libraries")}))
        return DeepLinkTarget{.kind = DeepLinkKind::LibraryDirectory};
    if (segments.size() == 3 && startsWith(segments, {L("explore"), L("libraries")}))
        return DeepLinks::targetFromKey(DeepLinkKind::Library, segments[2]);
    if (segments.size() == 4 && startsWith(segments, {L("explore"), L("libraries"), L("city")}))
        return DeepLinks::targetFromKey(DeepLinkKind::CityLibraries, segments[3]);
    if (segments.size() == 3 && startsWith(segments, {L("explore"), L("events")}))
        return DeepLinks::targetFromKey(DeepLinkKind::Event, segments[2]);
    return std::nullopt;
}

// "city-central-library" -> "City Central Library"; none when no word is left.
std::optional<QString> nameFromSlug(const QString& slug)
{
    // Without empty parts each word has at least one character, which word[0] below relies on:
    // "a--b" becomes "A B". Only first letters change; the rest of a word keeps its case.
    QStringList words = slug.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    for (QString& word : words)
        word[0] = word[0].toUpper();
    return words.join(QLatin1Char(' '));
}

// QUrlQuery gives an empty text for a parameter that is missing; this makes it none, so a missing
// and an empty e-mail look alike to the page.
std::optional<QString> nonEmpty(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace

std::optional<DeepLinkTarget> DeepLinks::publicPage(const QString& link)
{
    const std::optional<QStringList> segments = acceptedSegments(link);
    if (!segments)
        return std::nullopt;
    return pageOf(*segments);
}

std::optional<DeepLinkTarget> DeepLinks::publicPageOrSection(const QString& link)
{
    const std::optional<QStringList> segments = acceptedSegments(link);
    if (!segments)
        return std::nullopt;
    // The exact page goes first, as its path also starts with a section's prefix. What is left
    // falls back without an id: "/explore/libraries/abc" and "/explore/libraries/12/books" both
    // give the directory.
    if (std::optional<DeepLinkTarget> page = pageOf(*segments))
        return page;
    using L = QLatin1StringView;
    if (startsWith(*segments, {L("explore"), L("libraries")}))
        return DeepLinkTarget{.kind = DeepLinkKind::LibraryDirectory};
    if (startsWith(*segments, {L("explore"), L("events")}))
        return DeepLinkTarget{.kind = DeepLinkKind::Events};
    return std::nullopt;
}

std::optional<AuthArgs> DeepLinks::resetPassword(const QString& link)
{
    const std::optional<QUrl> url = parseLink(link);
    if (!url)
        return std::nullopt;
    const QStringList segments = segmentsOf(*url);
    const qsizetype marker = segments.indexOf(QLatin1String("reset-password"));
    if (marker < 0)
        return std::nullopt;

    const QUrlQuery query(*url);
    // A segment after the marker wins over the query: "/reset-password/abc?token=x" gives "abc".
    // The query counts only when the path ends at the marker.
    const QString token = marker + 1 < segments.size()
        ? segments[marker + 1]
        : query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    if (token.isEmpty())
        return std::nullopt;

    AuthArgs args;
    args.token = token;
    args.email = nonEmpty(query.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded));
    return args;
}

std::optional<DeepLinkTarget> DeepLinks::targetFromKey(DeepLinkKind kind, const QString& segment)
{
    // The words are optional, but need a hyphen before them: "12", "12-" and "12-city" match,
    // "12city" does not.
    static const QRegularExpression keyPattern(QStringLiteral("^([0-9]+)(?:-([A-Za-z0-9-]*))?$"));
    const QRegularExpressionMatch match = keyPattern.match(segment);
    if (!match.hasMatch())
        return std::nullopt;
    bool parsed = false;
    const qint64 id = match.captured(1).toLongLong(&parsed);
    // The pattern allows any number of digits, so one too large for qint64 gets this far and fails
    // to parse; "0" parses and is refused as below 1.
    if (!parsed || id < 1)
        return std::nullopt;
    // For "12" and "12-" the second capture is empty, and nameFromSlug then gives no name.
    return DeepLinkTarget{.kind = kind, .id = id, .name = nameFromSlug(match.captured(2))};
}
