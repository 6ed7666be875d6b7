#pragma once

#include <QRectF>
#include <QString>

class QPainter;
struct TextStyle;

// Pieces the area pages share.

// "Showing libraries near your location.", the confirmation of a position taken.
QString nearYourLocationText();

// Draws text on one line in rect, from its reading edge, centred on its middle and
// ending in an ellipsis when too long (Urdu glyphs measured as drawn).
void drawLineIn(QPainter& painter, const QString& text, const TextStyle& style, const QRectF& rect,
                Qt::LayoutDirection direction);
