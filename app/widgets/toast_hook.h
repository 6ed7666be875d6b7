#pragma once

#include <QString>

#include <functional>

class QWidget;

// How code without a toast of its own shows a short message over the window that
// holds `context`. The kit's toast plugs itself in here; until it does, a plain
// rounded label stands in. Tests put a recorder in its place.
using ToastPresenter = std::function<void(QWidget* context, const QString& message, bool isError)>;

void showAppToast(QWidget* context, const QString& message, bool isError = false);

// Replaces the presenter (an empty one brings back the stand-in); gives the one it
// replaced.
ToastPresenter setToastPresenter(ToastPresenter presenter);
