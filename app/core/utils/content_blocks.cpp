/*
 * Turns HTML into a flat list of typed plain-text blocks and groups that list under its h2
 * headings. parse() lets the element finder locate the wanted tags, cuts out each content by its
 * offsets and reduces it to plain text; sections() runs parse() and moves the texts into sections.
 */
#include "utils/content_blocks.h"

#include "utils/html_elements.h"
#include "utils/utils.h"

#include <QStringList>

namespace {

ContentBlockKind kindOf(const QString& name)
{
    if (name == QLatin1String("h1"))
        return ContentBlockKind::Title;
    if (name == QLatin1String("h2"))
        return ContentBlockKind::Heading;
    if (name == QLatin1String("li"))
        return ContentBlockKind::Bullet;
    if (name == QLatin1String("p"))
        return ContentBlockKind::Paragraph;
    // Of the names parse() asks for, h3 and h4 are left here.
    return ContentBlockKind::Subheading;
}

}  // namespace

QList<ContentBlock> ContentBlocks::parse(const std::optional<QString>& html)
{
    QList<ContentBlock> blocks;
    if (!html || html->trimmed().isEmpty())
        return blocks;
    static const QStringList names{QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"),
                                   QStringLiteral("h4"), QStringLiteral("p"),  QStringLiteral("li")};
    for (const HtmlElement& element : findHtmlElements(*html, names, true)) {
        const QString inner = html->sliced(element.contentStart, element.contentEnd - element.contentStart);
        const QString text = Utils::plainTextFromHtml(inner).simplified();
        if (!text.isEmpty())
            blocks.append(ContentBlock{.kind = kindOf(element.name), .text = text});
    }
    return blocks;
}

QList<ContentSection> ContentBlocks::sections(const std::optional<QString>& html)
{
    // The untitled section exists from the start so that last() is valid before an h2 is met.
    QList<ContentSection> sections{ContentSection{}};
    for (ContentBlock& block : parse(html)) {
        if (block.kind == ContentBlockKind::Title)
            continue;
        if (block.kind == ContentBlockKind::Heading)
            sections.append(ContentSection{.title = std::move(block.text)});
        else
            sections.last().blocks.append(std::move(block));
    }
    // Only the untitled section is dropped when empty; an h2 with nothing under it keeps its
    // section.
    if (sections.first().blocks.isEmpty())
        sections.removeFirst();
    return sections;
}
