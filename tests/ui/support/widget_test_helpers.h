#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QString>

class QImage;
class QWidget;

// Gives widget tests the application's theme and fonts and a known language.
void useKitTheme(const QString& localeName = QStringLiteral("en"));

// How far a widget stands inside its parent from the edge where the parent's lines
// start (left in English, right in Urdu), and from the edge where they end.
int insetFromStart(const QWidget* widget);
int insetFromEnd(const QWidget* widget);

// Shows a top-level widget and makes it the active window, so focus and keyboard
// events reach its children. Returns false when the window did not become active.
bool showActive(QWidget& window);

// Puts text on the clipboard and pastes it into the focused widget with the keyboard.
void pasteWithKeyboard(QWidget* target, const QString& text);

// Turns a mouse wheel over the middle of target by notches (positive: away from the
// user, which scrolls up).
void turnWheel(QWidget* target, int notches);

// The box around what was drawn in area of a picture: the pixels that differ clearly
// from the background colour. Empty when nothing was drawn there.
QRect inkBounds(const QImage& picture, const QRect& area, const QColor& background);

// The middle of what was drawn in area, weighted by how strongly each pixel differs
// from the background: where the eye puts the centre of a word, which tall strokes
// and dots far from its body (Nastaliq has many) hardly move.
QPointF inkCentre(const QImage& picture, const QRect& area, const QColor& background);

// How many pixel columns of area hold a pixel of exactly this colour: how wide a face
// of that colour (a tag's) was drawn.
int columnsOfColour(const QImage& picture, const QRect& area, const QColor& colour);

// How far, in pixels, a label's ink centre may stand from the line it is centred on.
// Qt's offscreen platform on Windows hints Nastaliq's strokes to whole pixels more
// strongly than on Linux, which moves their ink by up to 3 px.
#ifdef Q_OS_WIN
inline constexpr qreal inkCentreTolerance = 3.5;
#else
inline constexpr qreal inkCentreTolerance = 2;
#endif
