#pragma once

class LoadingWidget;
class ProviderContainer;
class QWidget;

// The busy overlay of the application's screens: it covers screen while any of the
// shared request notifiers of signing in, accounts and the reader area is loading. The
// staff area's own requests (dashboard, circulation, library setup) never show it.
// Make it before the screen's own listeners (see LoadingWidget).
LoadingWidget* addBusyOverlay(ProviderContainer& container, QWidget* screen);
