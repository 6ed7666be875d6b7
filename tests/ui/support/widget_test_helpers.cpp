/*
 * Sets up the theme and an active window, sends keyboard and wheel input, and measures pictures
 * and layout. The picture functions clip the area to the picture first, so an area partly or
 * wholly outside is allowed; the inset functions mirror their result by the parent's direction.
 */
#include "support/widget_test_helpers.h"

#include "l10n/app_localizations.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

void useKitTheme(const QString& localeName)
{
    AppTheme::install();
    AppLocalizations::install(AppLocalizations::load(localeName));
}

bool showActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

void pasteWithKeyboard(QWidget* target, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
}

void turnWheel(QWidget* target, int notches)
{
    // Qt counts 120 units to a wheel notch, so notches = -2 sends -240 and scrolls down. The event
    // goes straight to target, wherever the real pointer is.
    const QPointF centre = QRectF(target->rect()).center();
    QWheelEvent event(centre, target->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

namespace {

// How far a pixel is from the background: the sum of its channels' differences.
int differenceFrom(const QColor& pixel, const QColor& background)
{
    // Ranges from 0 to 765 (black against white); alpha is ignored.
    return qAbs(pixel.red() - background.red()) + qAbs(pixel.green() - background.green())
        + qAbs(pixel.blue() - background.blue());
}

}  // namespace

QRect inkBounds(const QImage& picture, const QRect& area, const QColor& background)
{
    const QRect within = area.intersected(picture.rect());
    QRect ink;
    // The limit is an average of 96 per channel, which drops faint antialiased edges: on white,
    // grey 159 differs by 288 and is left out, grey 158 by 291 and counts.
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (differenceFrom(picture.pixelColor(x, y), background) > 3 * 96)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

int columnsOfColour(const QImage& picture, const QRect& area, const QColor& colour)
{
    const QRect within = area.intersected(picture.rect());
    int columns = 0;
    for (int x = within.left(); x <= within.right(); ++x) {
        for (int y = within.top(); y <= within.bottom(); ++y) {
            // An exact match, alpha included, so blended edge pixels do not count. The break keeps
            // a column from being counted twice.
            if (picture.pixel(x, y) == colour.rgba()) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

QPointF inkCentre(const QImage& picture, const QRect& area, const QColor& background)
{
    const QRect within = area.intersected(picture.rect());
    qreal weight = 0;
    QPointF sum;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const int difference = differenceFrom(picture.pixelColor(x, y), background);
            weight += difference;
            // No threshold here: faint pixels pull in proportion to their difference. The 0.5
            // takes the middle of the pixel, so a lone dark pixel at (10, 4) gives (10.5, 4.5).
            sum += QPointF(x + 0.5, y + 0.5) * difference;
        }
    // With nothing drawn there is no weight to divide by, so the middle of the clipped area stands
    // in.
    return weight > 0 ? sum / weight : QPointF(within.center());
}

int insetFromStart(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    const QRect box = widget->geometry();
    // QRect::right() is the last column inside the box, hence the extra 1: in a parent 200 wide, a
    // box at 20 with width 50 has right() 69 and stands 130 from the right edge. The widget must
    // have a parent.
    return parent->isRightToLeft() ? parent->width() - 1 - box.right() : box.left();
}

int insetFromEnd(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    const QRect box = widget->geometry();
    return parent->isRightToLeft() ? box.left() : parent->width() - 1 - box.right();
}
