/*
 * Shows the column when a card is added and hides it again when clear() gives the cards up.
 */
#include "widgets/bare_layout.h"
#include "widgets/card_column.h"

#include <QBoxLayout>

CardColumn::CardColumn(int spacing, QWidget* parent) : QWidget(parent), m_column(bareColumn(this, spacing))
{
    setVisible(false);
}

void CardColumn::addCard(QWidget* card, Qt::Alignment alignment)
{
    m_column->addWidget(card, 0, alignment);
    m_cards.append(card);
    setVisible(true);
}

void CardColumn::clear()
{
    for (const QPointer<QWidget>& card : std::as_const(m_cards)) {
        // Null when the card was deleted elsewhere.
        if (!card)
            continue;
        // removeWidget() leaves the card a child of the column until its deletion, so it is hidden
        // first.
        card->hide();
        m_column->removeWidget(card);
        card->deleteLater();
    }
    m_cards.clear();
    setVisible(false);
}
