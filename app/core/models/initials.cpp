#include "models/initials.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

QString firstCharacter(const QString& word)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = finder.toNextBoundary();
    return word.left(end > 0 ? end : 1);
}

}  // namespace

QString initialsOf(const QString& name)
{
    const QStringList words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    QString letters = firstCharacter(words.first());
    if (words.size() > 1)
        letters += firstCharacter(words.last());
    return letters.toUpper();
}
