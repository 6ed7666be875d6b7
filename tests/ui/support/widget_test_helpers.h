#pragma once

#include <QString>

class QWidget;

// Gives widget tests the application's theme and fonts and a known language.
void useKitTheme(const QString& localeName = QStringLiteral("en"));

// Shows a top-level widget and makes it the active window, so focus and keyboard
// events reach its children. Returns false when the window did not become active.
bool showActive(QWidget& window);

// Puts text on the clipboard and pastes it into the focused widget with the keyboard.
void pasteWithKeyboard(QWidget* target, const QString& text);

// Turns a mouse wheel over the middle of target by notches (positive: away from the
// user, which scrolls up).
void turnWheel(QWidget* target, int notches);
