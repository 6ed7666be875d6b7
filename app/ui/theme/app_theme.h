#pragma once

#include "theme/app_text_style.h"

#include <QColor>
#include <QPalette>
#include <QString>

class QAbstractScrollArea;

// The colours that the controls read from the theme.
struct ColorScheme
{
    bool dark = false;
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor surface;
    QColor onSurface;
    QColor surfaceTint;
    QColor outline;
    QColor error;
};

struct ThemeData
{
    ColorScheme colorScheme;
    QColor primaryColor;
    QColor scaffoldBackground;
    QColor canvasColor;
    QColor dividerColor;
    QString fontFamily;

    QColor appBarBackground;
    QColor appBarForeground;

    // Messages at the bottom of the screen.
    QColor snackBarBackground;
    TextStyle snackBarText;
    qreal snackBarRadius = 12;
    bool snackBarFloating = true;

    QColor drawerBackground;
    QColor drawerScrim;
    QColor bottomSheetBackground;
    QColor dragHandleColor;

    QColor selectionColor;
    QColor cursorColor;  // the text cursor of editors
    QColor progressColor;
    // The thumb of a scroll bar, at rest and while pointed at or dragged.
    QColor scrollThumb;
    QColor scrollThumbActive;
    QColor bodyTextColor;
    QColor displayTextColor;

    // The stock widgets' colours (scroll bars, menus, tooltips, plain editors).
    QPalette palette() const;
};

// Built once at first use. The application always runs in the light theme; the dark
// one is kept for completeness and never shown.
const ThemeData& lightThemeData();
const ThemeData& darkThemeData();

class AppTheme
{
public:
    // Loads the bundled fonts and gives the application the light theme's style,
    // palette and font. Needs the QApplication object.
    static void install();

    // The width of a scroll bar: thin, without arrow buttons.
    static constexpr int scrollBarWidth = 10;
    // An editor that draws its own text cursor in the theme's colour sets this
    // property; the style then gives it no stock cursor.
    static constexpr const char* ownCursorProperty = "zarvoOwnCursor";
    // Scroll bars lie over the content's edge. A view that scrolls in steps often (a
    // long list) keeps its bar beside the content instead: a bar over the viewport
    // makes every step repaint the whole viewport rather than move its pixels.
    static void keepScrollBarsBeside(QAbstractScrollArea* area);
};
