#pragma once

#include <QList>
#include <QString>

#include <optional>

// The kind of one block of a document: h1, h2, h3 or h4, p, li.
enum class ContentBlockKind
{
    Title,
    Heading,
    Subheading,
    Paragraph,
    Bullet
};

// One block of plain text, never empty.
struct ContentBlock
{
    ContentBlockKind kind = ContentBlockKind::Paragraph;
    QString text{};

    bool operator==(const ContentBlock&) const = default;
};

// The blocks under one heading; only a document's first section may have no title.
struct ContentSection
{
    std::optional<QString> title{};
    QList<ContentBlock> blocks{};

    bool operator==(const ContentSection&) const = default;
};

// A document's HTML as typed text blocks grouped under their headings, for the content
// pages. Broken markup gives what can be read of it; no text can hold the program up.
class ContentBlocks
{
public:
    // Every h1 to h4, p and li element in document order, up to the first closing tag of
    // its name; an element inside a matched one is part of its text. Blocks whose text
    // is empty are left out. Absent or blank HTML gives none.
    static QList<ContentBlock> parse(const std::optional<QString>& html);
    // The blocks under their h2 headings; the title is dropped and text before the first
    // heading forms an untitled first section when there is any.
    static QList<ContentSection> sections(const std::optional<QString>& html);
};
