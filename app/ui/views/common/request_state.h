#pragma once

#include "providers/api_states.h"

#include <QString>

class DataException;
class ProviderContainer;
class QWidget;

// How a screen answers a failed request: a refused token (401) opens the one session
// dialog; what else it says the screen decides.

// Opens the session dialog, at most one however many requests fail at once; the
// caller does not wait for it.
void showSessionExpired(ProviderContainer& container);

// For a screen's own request that shows its failures its own way (inline, under its
// fields): a 401 opens the session dialog. True when it did, so that the screen can
// say nothing more.
bool showSessionExpiredOn401(ProviderContainer& container, const DataException& failure);

// The text shown for a failed request: its message, or "Something went wrong" when the
// service gave none, so an error toast is never blank.
QString requestFailureText(const QString& message);

// A screen's own failed request when it says the failure in a toast: a 401 opens the
// session dialog, anything else shows text (through requestFailureText) as an error toast.
void showRequestFailure(QWidget* screen, ProviderContainer& container, const DataException& failure,
                        const QString& text);

// How a screen answers the state of a shared request (an ApiNotifier's). The failing
// states: ERROR shows requestFailureText as an error toast, SESSIONEXPIRED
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
