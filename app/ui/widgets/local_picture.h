#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// A picture chosen on this computer, read upright (its orientation applied). With a
// box in device pixels it is decoded no larger than it takes to cover that box, since
// a camera's photo is far larger than any preview; it is never enlarged. A file that
// cannot be read gives a null image.
QImage readLocalPicture(const QString& path, QSize pixelBox = QSize());

// Draws a picture so it fills `box`, its middle kept and the overflow cut (clip first
// for rounded corners).
void drawCovering(QPainter& painter, const QRectF& box, const QImage& picture);
