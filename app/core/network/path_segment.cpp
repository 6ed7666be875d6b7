/*
 * Percent-encodes an id, "a/b" to "a%2Fb", after refusing "." and "..", which encoding would leave
 * unchanged.
 */
#include "network/path_segment.h"

#include <QUrl>

#include <stdexcept>

QString pathSegment(const QString& id)
{
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw std::invalid_argument("Not an id that fits in a request path: \"" + id.toStdString() + '"');
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}
