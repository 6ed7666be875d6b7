#pragma once

#include "providers/api_states.h"

#include <QString>

class ProviderContainer;
class QWidget;

// How a screen answers the state of a shared request (an ApiNotifier's).

// The text shown for a failed request: its message, or "Something went wrong" when the
// service gave none, so an error toast is never blank.
QString requestFailureText(const QString& message);

// The failing states: ERROR shows requestFailureText as an error toast, SESSIONEXPIRED
// the session dialog; the others nothing.
void showRequestFailure(QWidget* screen, ProviderContainer& container, States state, const QString& message);

// A screen's one reaction to a shared request's state: DATA hands the answer on, the
// failures as showRequestFailure says.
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
