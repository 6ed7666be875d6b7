#pragma once

#include <QRectF>
#include <QString>

class QPainter;
struct TextStyle;

class QWidget;

// Pieces the area pages share.

// Holds column centred and at most maxWidth wide, so that a page stays readable on a
// wide window.
QWidget* readableColumn(QWidget* column, int maxWidth = 640);

// "Showing libraries near your location.", the confirmation of a position taken.
QString nearYourLocationText();

// A request state's message, or "Something went wrong" when the service gave none.
QString requestFailureText(const QString& message);

// Whether a page that waited is still open: on its stack, or, outside any stack (the
// gallery), alive at all.
bool stillOpen(const QWidget* page);

// Draws text on one line in rect, from its reading edge, centred on its middle and
// ending in an ellipsis when too long (Urdu glyphs measured as drawn).
void drawLineIn(QPainter& painter, const QString& text, const TextStyle& style, const QRectF& rect,
                Qt::LayoutDirection direction);
