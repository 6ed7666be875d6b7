#include "utils/html_elements.h"

#include <QHash>

namespace {

bool isWordCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || c == QLatin1Char('\f') || c == QLatin1Char('\v');
}

// Searches that only ever move forward remember their last answer, so no part of the
// text is searched twice for the same thing.
class ForwardScanner
{
public:
    ForwardScanner(QStringView html, bool blanksBeforeClose) : m_html(html), m_blanksBeforeClose(blanksBeforeClose) { }

    // The first ">" at or after from; -1 when there is none.
    qsizetype nextTagEnd(qsizetype from)
    {
        // Still ahead, or none left at all: the last answer holds.
        if (m_tagEnd != -1 && m_tagEnd < from)
            m_tagEnd = m_html.indexOf(QLatin1Char('>'), from);
        return m_tagEnd;
    }

    // The first closing tag of name at or after from, as its start and end; start -1
    // when there is none.
    std::pair<qsizetype, qsizetype> nextClosing(const QString& name, qsizetype from)
    {
        Closing& cached = m_closing[name];
        if (cached.start == -1 || (cached.start >= from && cached.searchedFrom <= from))
            return {cached.start, cached.end};
        const QString opening = QStringLiteral("</") + name;
        qsizetype at = from;
        while (true) {
            const qsizetype start = m_html.indexOf(opening, at, Qt::CaseInsensitive);
            if (start == -1) {
                cached = Closing{from, -1, -1};
                return {-1, -1};
            }
            qsizetype after = start + opening.size();
            if (m_blanksBeforeClose) {
                while (after < m_html.size() && isBlank(m_html[after]))
                    ++after;
            }
            if (after < m_html.size() && m_html[after] == QLatin1Char('>')) {
                cached = Closing{from, start, after + 1};
                return {start, after + 1};
            }
            at = start + 1;
        }
    }

private:
    struct Closing
    {
        qsizetype searchedFrom = 0;
        qsizetype start = -3;  // -3: not searched yet; -1: none
        qsizetype end = -1;
    };

    QStringView m_html;
    bool m_blanksBeforeClose;
    qsizetype m_tagEnd = -2;  // before any search
    QHash<QString, Closing> m_closing;
};

// The name among names that opens at position at (just after "<"), or empty.
QString openingName(QStringView html, qsizetype at, const QStringList& names)
{
    for (const QString& name : names) {
        const qsizetype end = at + name.size();
        if (end > html.size() || html.sliced(at, name.size()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (end == html.size() || !isWordCharacter(html[end]))
            return name;
    }
    return {};
}

}  // namespace

QList<HtmlElement> findHtmlElements(QStringView html, const QStringList& names, bool blanksBeforeClose)
{
    QList<HtmlElement> elements;
    ForwardScanner scanner(html, blanksBeforeClose);
    qsizetype position = 0;
    while (true) {
        const qsizetype start = html.indexOf(QLatin1Char('<'), position);
        if (start == -1)
            break;
        const QString name = openingName(html, start + 1, names);
        if (name.isEmpty()) {
            position = start + 1;
            continue;
        }
        const qsizetype tagEnd = scanner.nextTagEnd(start + 1 + name.size());
        if (tagEnd == -1)
            break;  // no ">" left: nothing further can open
        const auto [closingStart, closingEnd] = scanner.nextClosing(name, tagEnd + 1);
        if (closingStart == -1) {
            position = start + 1;
            continue;
        }
        elements.append(HtmlElement{
            .name = name, .start = start, .contentStart = tagEnd + 1, .contentEnd = closingStart, .end = closingEnd});
        position = closingEnd;
    }
    return elements;
}
