#pragma once

// What the reader pages that list an answer as cards share.
#include <QList>
#include <QPointer>

#include <utility>

// Takes the cards of the answer before, and its empty view, off the page: hidden now,
// deleted on the next turn (the click that led here may have come from one of them).
template <class Card, class EmptyView>
void dropShownCards(QList<Card*>& cards, QPointer<EmptyView>& empty)
{
    for (Card* card : std::as_const(cards)) {
        card->hide();
        card->deleteLater();
    }
    cards.clear();
    if (empty) {
        empty->hide();
        empty->deleteLater();
    }
    empty = nullptr;
}
