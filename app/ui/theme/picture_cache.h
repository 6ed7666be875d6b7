#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;

// Draws a picture that looks the same on every paint (a card's face and shadow, a
// tinted tile with its icon) from a kept image. The first paint draws it with `draw`
// into a transparent image of the box's size at the device's pixel ratio; later paints
// copy that image, which costs far less than filling shapes and shaping glyphs again.
// `look` names everything the picture depends on besides its size and the ratio.
// `draw` gets the box moved to the origin. Where the box does not start on a whole
// device pixel, or the painter scales or turns, it draws directly instead, so the
// pixels are the same either way.
//
// The images are kept within a byte budget, the least recently used going first. They
// are plain images, so they may outlive the application.
void paintCached(QPainter& painter, const QRectF& box, const QString& look,
                 const std::function<void(QPainter& painter, const QRectF& box)>& draw);

// Like paintCached, for a picture that is the same on every line between its ends (a
// plain box and its shadow): it is drawn and kept only `compact` large, and its column
// `stretched.x()` and row `stretched.y()` (negative: none) are drawn as many times as
// `box` is larger. `draw` must draw the picture for any box it is given. At a fractional
// pixel ratio a device pixel of the stretched line takes in its neighbours: they must be
// the same as it.
void paintStretched(QPainter& painter, const QRectF& box, const QSizeF& compact, const QPoint& stretched,
                    const QString& look, const std::function<void(QPainter& painter, const QRectF& box)>& draw);

// Whether `box` starts and ends on whole device pixels under the painter's transform,
// which only moves: where a kept picture, or a part of one, gives the same pixels as
// drawing it there.
bool liesOnWholePixels(const QPainter& painter, const QRectF& box);

// The kept image of `look` at `pixels` device pixels and `ratio` (the key paintCached
// uses, within the same budget), made by `make` the first time: it gets the image
// transparent, its ratio set. For pictures drawn in parts. The image is shared, so it
// stays whole when the budget lets it go.
QImage keptImage(const QSize& pixels, qreal ratio, const QString& look, const std::function<void(QImage& image)>& make);

// The device pixel ratio of what the painter paints on (1 without a device).
qreal devicePixelRatioOf(const QPainter& painter);

// Along one side of a picture drawn stretched: the stretches of the picture and where
// each goes, its line `stretched` (none when negative) filling what the drawn side is
// longer than the picture's.
struct StretchPiece
{
    qreal from;
    qreal length;
    qreal to;
    qreal drawnLength;
};
QList<StretchPiece> stretchPieces(qreal pictureLength, qreal drawnLength, int stretched);
