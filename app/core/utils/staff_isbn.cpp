/*
 * Removes the separators, then tries the thirteen-digit pattern before the ten-character one, so
 * the longer form wins when a text holds both.
 */
#include "utils/staff_isbn.h"

#include <QRegularExpression>

std::optional<QString> staffIsbnFrom(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s-]"));
    static const QRegularExpression isbn13(QStringLiteral("97[89]\\d{10}"));
    // The lookarounds keep ten characters from being cut out of a longer digit run, such as a
    // twelve-digit product code.
    static const QRegularExpression isbn10(QStringLiteral("(?<!\\d)\\d{9}[\\dXx](?!\\d)"));
    QString compact = text;
    compact.remove(separators);
    if (const QRegularExpressionMatch match = isbn13.match(compact); match.hasMatch())
        return match.captured(0);
    if (const QRegularExpressionMatch match = isbn10.match(compact); match.hasMatch())
        return match.captured(0).toUpper();
    return std::nullopt;
}
