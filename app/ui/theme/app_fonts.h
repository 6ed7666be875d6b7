#pragma once

#include <QByteArrayView>
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

// The typefaces compiled into the application: Inter for every text, Noto Nastaliq
// Urdu where Inter has no glyph (Urdu), and the Material icon font.
class AppFonts
{
public:
    // Registers the bundled fonts with the font database; later calls do nothing.
    // Needs the GUI application object. Until then the families below name faces Qt
    // cannot find: no text may be laid out before.
    static void load();
    static bool isLoaded();

    // Reads the system's font configuration and font list (about 10 ms), leaving out the
    // system's own copies of the bundled Inter weights and icon font: Qt then draws from
    // the program's faces, where it preferred an installed copy of the same name and read
    // that too (the icon font unpacked from WOFF2 on every start). Linux only, where Qt
    // draws text through fontconfig; nothing elsewhere. Before the first font is used, on
    // any thread (load() calls it first); later calls do nothing.
    static void readSystemFontList();
    // Whether the file is the same face as the bundled one (the same size and table
    // directory): an installed copy the program may register in place of its own.
    static bool isCopyOf(const QString& file, QByteArrayView face);
    // The PostScript names of the bundled faces whose installed copies are left out.
    static QStringList facesDrawnFromTheProgram();

    // The families the bundled faces name themselves, registered or not.
    static QString bodyFamily();
    static QString urduFamily();
    static QString iconFamily();

    // A font of the body family (falling back to Urdu) at a size in logical pixels.
    static QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);
    static QFont iconFont(qreal pixelSize);

    // Urdu glyphs come from the Nastaliq face, which needs far taller lines than Inter;
    // Qt sizes lines by the first family only, so callers make room themselves.
    static bool hasUrduText(QStringView text);
    // Nastaliq letters are far smaller than Inter's at one size: a small label style (a
    // caption, a group title) keeps its size for English and is raised to a readable
    // one for Urdu text.
    static qreal readableSize(qreal pixelSize, QStringView text);
    static QFontMetricsF urduMetrics(const QFont& font);
    // The height of one line of an editor: taller while the interface is in Urdu, where
    // most typed and hint texts are Urdu.
    static qreal editorLineHeight(const QFont& font);

    // Fonts are sized in logical pixels throughout the kit; QFont wants points
    // for fractional sizes.
    static qreal pointSizeForPixels(qreal pixelSize);
};
