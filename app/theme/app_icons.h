#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

// The kit's icons: glyphs of the bundled Material icon font, named as in that font.
// Add a member with the glyph's code point to use another icon.
enum class AppIcon : char32_t
{
    add = 0xe145,
    arrowBack = 0xe5c4,
    arrowForward = 0xe5c8,
    calendarToday = 0xe935,
    cancel = 0xe5c9,
    check = 0xe5ca,
    chevronLeft = 0xe5cb,
    chevronRight = 0xe5cc,
    close = 0xe5cd,
    error = 0xe000,
    errorOutline = 0xe001,
    expandMore = 0xe5cf,
    inbox = 0xe156,
    info = 0xe88e,
    infoOutline = 0xe88f,
    localLibrary = 0xe54b,  // the font has no outlined face: the regular glyph stands in
    lock = 0xe897,
    lockOutline = 0xe899,
    logout = 0xe9ba,
    mailOutline = 0xe0e1,
    menuBook = 0xea19,
    myLocation = 0xe55c,
    park = 0xea63,
    qrCodeScanner = 0xf206,
    refresh = 0xe5d5,
    search = 0xe8b6,
    tune = 0xe429,
    verified = 0xef76,
    verifiedUser = 0xe8e8,
    visibility = 0xe8f4,
    visibilityOff = 0xe8f5,
    wifiOff = 0xe648,
};

// Arrows and chevrons point the other way under right-to-left text.
bool mirrorsInRightToLeft(AppIcon icon);

// Draws the icon centred in rect at the given edge length.
void paintIcon(QPainter& painter, const QRectF& rect, AppIcon icon, qreal size, const QColor& color,
               Qt::LayoutDirection direction = Qt::LeftToRight);
