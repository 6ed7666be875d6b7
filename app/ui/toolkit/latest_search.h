#pragma once

#include <QString>

#include <optional>

// The text a screen last searched for, while its answer is shown or on its way. A
// search for that text again (Enter held or pressed over and over, whatever the
// platform says of repeats) asks the service nothing; another text does. A failed
// search is let go, so that pressing Enter again tries the same text once more.
class LatestSearch
{
public:
    // Whether text is to be searched for; it is the latest search from then on.
    bool begin(const QString& text)
    {
        if (isLatest(text))
            return false;
        m_text = text;
        return true;
    }
    // Whether text is the latest search, its answer shown or on its way.
    bool isLatest(const QString& text) const { return m_text == text; }
    // The search for text failed: the next one for it goes out.
    void failed(const QString& text)
    {
        if (m_text == text)
            m_text.reset();
    }
    // What is shown no longer answers a search (a card was looked up, the text edited).
    void forget() { m_text.reset(); }
    const std::optional<QString>& text() const { return m_text; }

private:
    std::optional<QString> m_text;
};
