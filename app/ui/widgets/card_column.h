#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// The column of a short, bounded list whose cards are widgets of their own (a
// reader's memberships, the events of a filter): it holds the cards made for the
// last answer, with the empty state or a closing note among them, and gives them
// all up for the next. A long or unbounded list is a PagedListView instead.
//
// It takes no room while it holds nothing, as an empty layout takes none.
class CardColumn : public QWidget
{
    Q_OBJECT

public:
    explicit CardColumn(int spacing, QWidget* parent = nullptr);

    // Puts a card at the end, across the column's width unless aligned (a spinner in
    // the middle); the column owns it.
    template <class W>
    W* add(W* card, Qt::Alignment alignment = {})
    {
        addCard(card, alignment);
        return card;
    }

    // Takes every card out at once and deletes them on the next turn, as a click on
    // one of them may still be under way.
    void clear();

    bool isEmpty() const { return m_cards.isEmpty(); }

    // The cards of type W, in order.
    template <class W>
    QList<W*> cardsOf() const
    {
        QList<W*> found;
        for (const QPointer<QWidget>& card : m_cards)
            if (W* typed = qobject_cast<W*>(card.data()))
                found << typed;
        return found;
    }

    // The first card of type W; null when there is none.
    template <class W>
    W* firstOf() const
    {
        for (const QPointer<QWidget>& card : m_cards)
            if (W* typed = qobject_cast<W*>(card.data()))
                return typed;
        return nullptr;
    }

private:
    void addCard(QWidget* card, Qt::Alignment alignment);

    QVBoxLayout* m_column;
    QList<QPointer<QWidget>> m_cards;
};
