/*
 * Feeds HTML to the document parser and compares the typed blocks and sections that come back,
 * then holds the element scanner against a regular expression that states the same rules.
 * Table-driven tests come in pairs: the slot ending in _data fills named columns, and its partner
 * fetches them by the same names once per row. The random comparison covers malformed markup that
 * hand-written rows would miss. The last test gives both the plain-text conversion and the parser
 * very long runs of unclosed tags.
 */
#include <QtTest>

#include "utils/content_blocks.h"
#include "utils/html_elements.h"
#include "utils/utils.h"

#include <QRandomGenerator>
#include <QRegularExpression>

// QTest::addColumn and QFETCH carry values through the meta-type system, so list types used as
// columns are declared here.
Q_DECLARE_METATYPE(QList<ContentBlock>)
Q_DECLARE_METATYPE(QList<ContentSection>)

namespace {

// The literal is read as UTF-8, which the emoji in one expected text depends on.
ContentBlock block(ContentBlockKind kind, const char* text)
{
    return ContentBlock{.kind = kind, .text = QString::fromUtf8(text)};
}

using K = ContentBlockKind;

// What the pattern finds, as the scan reports it.
QList<HtmlElement> matchedByPattern(const QString& html, const QString& alternatives, bool blanksBeforeClose)
{
    // The backreference makes an element end at the nearest closing tag of its own name. The word
    // boundary keeps "h1" from matching <h12> and "p" from matching <pre>. The second placeholder
    // decides whether blanks may stand before the closing ">", as in "</p >".
    const QRegularExpression pattern(QStringLiteral("<(%1)\\b[^>]*>([\\s\\S]*?)</\\1%2>")
                                         .arg(alternatives, blanksBeforeClose ? QStringLiteral("\\s*") : QString()),
                                     QRegularExpression::CaseInsensitiveOption);
    QList<HtmlElement> elements;
    // Each search resumes where the last match ended, so results never overlap and an element
    // nested in a match is not reported separately.
    for (const QRegularExpressionMatch& match : pattern.globalMatch(html)) {
        // Offsets count from the start of the whole text: "<p>a</p>" gives start 0, contentStart
        // 3, contentEnd 4 and end 8. The name is lowered, so <P> and <p> report alike.
        elements.append(HtmlElement{.name = match.captured(1).toLower(),
                                    .start = match.capturedStart(),
                                    .contentStart = match.capturedStart(2),
                                    .contentEnd = match.capturedEnd(2),
                                    .end = match.capturedEnd()});
    }
    return elements;
}

// A text of random pieces of markup, well formed or not.
QString randomMarkup(QRandomGenerator& random)
{
    // The pieces are chosen to collide: names that begin like others (p and pre, h1 and h12), tags
    // cut off before ">", closings with a blank or newline, and mixed case. Joined at random, they
    // also form tags across piece borders, such as "<p" followed by ">".
    static const char* pieces[] = {
        "<p>",  "</p>",  "<P class=x>", "</p >", "</P\n>",      "<p",       "<pre>",     "</pre>",  "<li>",     "</LI>",
        "<h1>", "</h1>", "<h12>",       "</h2>", "<h2 id='a'>", "<script>", "</script>", "<STYLE>", "</style>", "<",
        ">",    "/",     "text",        " ",     "\n",          "<li",      "</li",      "<br>",    "</"};
    QString text;
    // The upper bound is exclusive, so a text has 1 to 23 pieces and is never empty.
    const int count = random.bounded(1, 24);
    for (int i = 0; i < count; ++i)
        text += QString::fromUtf8(pieces[random.bounded(int(std::size(pieces)))]);
    return text;
}

}  // namespace

// Documents as typed blocks and sections, over markup however broken, and the one
// scanner that finds elements in them.
class TestContentBlocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QList<ContentBlock>>("blocks");

        QTest::newRow("title and paragraph, a break a blank")
            << "<h1>Terms</h1><p>Hello<br>world</p>"
            << QList<ContentBlock>{block(K::Title, "Terms"), block(K::Paragraph, "Hello world")};
        QTest::newRow("upper case, attributes, blank before >")
            << "<H2 class=x>Fees</h2 >" << QList<ContentBlock>{block(K::Heading, "Fees")};
        // A list item whose text is blank after folding is dropped, and <ul> is no block kind of
        // its own.
        QTest::newRow("empty item and the list itself give nothing")
            << "<ul><li>One</li><li> </li></ul>" << QList<ContentBlock>{block(K::Bullet, "One")};
        QTest::newRow("nested element belongs to the outer")
            << "<li><p>Inner</p></li>" << QList<ContentBlock>{block(K::Bullet, "Inner")};
        QTest::newRow("h3 and h4 are subheadings")
            << "<h3>A</h3><h4>B</h4>" << QList<ContentBlock>{block(K::Subheading, "A"), block(K::Subheading, "B")};
        QTest::newRow("pre is not a paragraph") << "<pre>code</pre>" << QList<ContentBlock>{};
        QTest::newRow("no tags") << "just text" << QList<ContentBlock>{};
        // A non-breaking space counts as a blank and becomes a plain one, and newline plus tab
        // shrink to a single blank. An unknown entity name is left as typed.
        QTest::newRow("entities decoded, blanks folded")
            << "<p>Fish&nbsp;&amp;\n\tchips &#x1F600; &bogus;</p>"
            << QList<ContentBlock>{block(K::Paragraph, "Fish & chips 😀 &bogus;")};
        // 1114112 is 0x110000, one past the last code point, and 0xD800 is half of a surrogate
        // pair. Neither is a character, so the references stay as text.
        QTest::newRow("numeric reference outside unicode stays")
            << "<p>&#1114112; &#xD800;</p>" << QList<ContentBlock>{block(K::Paragraph, "&#1114112; &#xD800;")};
        // The first <p> runs to the only </p>, so the second opening tag is mere markup inside it
        // and both texts end up in one block.
        QTest::newRow("unclosed paragraph gives no block")
            << "<p>open <p>closed</p>" << QList<ContentBlock>{block(K::Paragraph, "open closed")};
        QTest::newRow("mismatched close waits for its own name")
            << "<h2>Head</h3> more</h2><p>x</p>"
            << QList<ContentBlock>{block(K::Heading, "Head more"), block(K::Paragraph, "x")};
        QTest::newRow("stray <") << "<p>a < b</p><" << QList<ContentBlock>{block(K::Paragraph, "a < b")};
        // The script goes together with its content and leaves no blank behind, hence "ab" and not
        // "a b".
        QTest::newRow("script inside is dropped")
            << "<p>a<script>alert(1)</script>b</p>" << QList<ContentBlock>{block(K::Paragraph, "ab")};
        QTest::newRow("opening tag never ends") << "<p class='x" << QList<ContentBlock>{};
    }

    void parse()
    {
        QFETCH(QString, html);
        QFETCH(QList<ContentBlock>, blocks);
        QCOMPARE(ContentBlocks::parse(html), blocks);
    }

    // A missing document and one of blanks alone both give empty lists, so callers need no check
    // of their own.
    void blankDocuments()
    {
        QVERIFY(ContentBlocks::parse(std::nullopt).isEmpty());
        QVERIFY(ContentBlocks::parse(QStringLiteral("  \n ")).isEmpty());
        QVERIFY(ContentBlocks::sections(std::nullopt).isEmpty());
        QVERIFY(ContentBlocks::sections(QStringLiteral(" ")).isEmpty());
    }

    void sections_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QList<ContentSection>>("sections");

        // An h2 opens a new section, while an h3 stays inside the current one as a subheading.
        // What precedes the first h2 goes into a section without a title, and a heading with
        // nothing after it still yields a section.
        QTest::newRow("untitled first, then headings")
            << "<p>Intro</p><h2>A</h2><p>x</p><h3>A.1</h3><li>y</li><h2>B</h2>"
            << QList<ContentSection>{ContentSection{.blocks = {block(K::Paragraph, "Intro")}},
                                     ContentSection{.title = QStringLiteral("A"),
                                                    .blocks = {block(K::Paragraph, "x"), block(K::Subheading, "A.1"),
                                                               block(K::Bullet, "y")}},
                                     ContentSection{.title = QStringLiteral("B")}};
        // The h1 appears neither as a block nor as a section title. That leaves the leading
        // untitled section empty, so it is removed.
        QTest::newRow("title dropped, empty untitled removed")
            << "<h1>Privacy</h1><h2>Data</h2><p>z</p>"
            << QList<ContentSection>{
                   ContentSection{.title = QStringLiteral("Data"), .blocks = {block(K::Paragraph, "z")}}};
        QTest::newRow("no elements: no sections") << "<div>plain</div>" << QList<ContentSection>{};
    }

    void sections()
    {
        QFETCH(QString, html);
        QFETCH(QList<ContentSection>, sections);
        QCOMPARE(ContentBlocks::sections(html), sections);
    }

    // The scanner finds what the pattern finds, on markup of every kind of brokenness.
    void scannerAgreesWithThePattern()
    {
        // The fixed seed replays the same texts on each run, so a failing round can be reproduced.
        QRandomGenerator random(20261218);
        for (int round = 0; round < 4000; ++round) {
            const QString html = randomMarkup(random);
            QCOMPARE(findHtmlElements(html, {"h1", "h2", "h3", "h4", "p", "li"}, true),
                     matchedByPattern(html, QStringLiteral("h1|h2|h3|h4|p|li"), true));
            QCOMPARE(findHtmlElements(html, {"script", "style"}, false),
                     matchedByPattern(html, QStringLiteral("script|style"), false));
        }
    }

    // Hundreds of kilobytes of unclosed tags read like any other text (a scan from
    // every opening tag to the end would take minutes here).
    void unclosedTagsInBulk()
    {
        // 40,000 tags of 8 characters make 320,000 characters. With no closing tag there is no
        // script element to drop, so the tags are stripped singly and the text after them
        // survives.
        const QString scripts = QStringLiteral("<script>").repeated(40'000) + QStringLiteral("tail");
        QCOMPARE(Utils::plainTextFromHtml(scripts), QStringLiteral("tail"));
        // The first of the 100,001 opening tags pairs with the only closing one, giving a single
        // block. Stripping the tags inside it leaves just "last".
        const QString paragraphs = QStringLiteral("<p>").repeated(100'000) + QStringLiteral("<p>last</p>");
        QCOMPARE(ContentBlocks::parse(paragraphs), QList<ContentBlock>{block(K::Paragraph, "last")});
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestContentBlocks)
#include "tst_content_blocks.moc"
