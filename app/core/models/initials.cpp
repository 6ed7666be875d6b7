/*
 * Derives up to two initials from a person's or a library's name, cutting at grapheme boundaries
 * rather than code units.
 */
#include "models/initials.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

QString firstCharacter(const QString& word)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = finder.toNextBoundary();
    // An empty word has no next boundary, which gives -1; left(1) of it is still empty.
    return word.left(end > 0 ? end : 1);
}

}  // namespace

QString initialsOf(const QString& name)
{
    const QStringList words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    QString letters = firstCharacter(words.first());
    // Middle names are skipped, and a single word is not used twice.
    if (words.size() > 1)
        letters += firstCharacter(words.last());
    return letters.toUpper();
}

QString libraryInitialsOf(const QString& name)
{
    static const QRegularExpression separators(QStringLiteral("[\\s-]+"));
    static const QStringList fillers{QStringLiteral("library"), QStringLiteral("the"),    QStringLiteral("of"),
                                     QStringLiteral("and"),     QStringLiteral("public"), QStringLiteral("&")};
    const QStringList words = name.trimmed().split(separators, Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString& word : words) {
        // Whole words are compared, so "Theodore" is kept though it starts with "the".
        if (!fillers.contains(word, Qt::CaseInsensitive))
            kept << word;
    }
    if (kept.isEmpty())
        kept = words;
    QString letters;
    for (const QString& word : kept.mid(0, 2))
        letters += firstCharacter(word);
    // A name of hyphens only ends here too, as splitting leaves no words.
    return letters.isEmpty() ? QStringLiteral("?") : letters.toUpper();
}
