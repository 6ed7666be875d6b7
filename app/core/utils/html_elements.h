#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// One element found in an HTML text: where its opening tag starts, where its content
// lies and where its closing tag ends; its name in lower case.
struct HtmlElement
{
    QString name{};
    qsizetype start = 0;
    qsizetype contentStart = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;

    bool operator==(const HtmlElement&) const = default;
};

// The elements with one of the given names (lower case), left to right and never
// overlapping: an opening tag whose name ends at a word boundary, its attributes up to
// the first ">", then everything up to the first closing tag of the same name in any
// case (blanks before its ">" allowed when blanksBeforeClose), as the pattern
// "<(names)\b[^>]*>([\s\S]*?)</\1\s*>" matched without regard to case would find.
// Unlike that pattern, the scan takes time linear in the text's length, so a text full
// of unclosed tags cannot hold the program up.
QList<HtmlElement> findHtmlElements(QStringView html, const QStringList& names, bool blanksBeforeClose);
