#pragma once

#include "providers/api_states.h"

#include <QRectF>
#include <QString>

class ProviderContainer;
class QPainter;
struct TextStyle;

class QWidget;

// Pieces the area pages share.

// "Showing libraries near your location.", the confirmation of a position taken.
QString nearYourLocationText();


// Whether a page that waited is still open: on its stack, or, outside any stack (the
// gallery), alive at all.
bool stillOpen(const QWidget* page);

// Draws text on one line in rect, from its reading edge, centred on its middle and
// ending in an ellipsis when too long (Urdu glyphs measured as drawn).
void drawLineIn(QPainter& painter, const QString& text, const TextStyle& style, const QRectF& rect,
                Qt::LayoutDirection direction);

// What a reader page does for the failing states of a shared request: ERROR shows its
// message as an error toast, SESSIONEXPIRED the session dialog; the others nothing.
void showRequestFailure(QWidget* screen, ProviderContainer& container, States state, const QString& message);

// A reader page's one reaction to a shared request's state: DATA hands the answer on,
// the failures as showRequestFailure says.
template <class D, class OnData>
void reactToRequestState(QWidget* screen, ProviderContainer& container, const ApiStatesModel<D>& state, OnData onData)
{
    if (state.state == States::Data) {
        if (state.data)
            onData(*state.data);
        return;
    }
    showRequestFailure(screen, container, state.state, state.message);
}
