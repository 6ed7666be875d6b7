#pragma once

#include <QColor>

#include <array>

// 0xAARRGGBB as the designs write colours.
constexpr QColor argb(quint32 value)
{
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF), int(value >> 24));
}

// The same colour with another opacity (0 to 1).
inline QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

// The colour a fraction t (0 to 1) of the way from one colour to another.
inline QColor lerpColor(const QColor& from, const QColor& to, qreal t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

// The application's palette.
struct AppColors
{
    static constexpr QColor primary = argb(0xFF1A5A61);  // teal
    static constexpr QColor primaryDeep = argb(0xFF0F3F45);  // the far end of teal bands
    static constexpr QColor secondary = argb(0xFF2B7A82);
    static constexpr QColor onPrimary = argb(0xFFFFFFFF);
    static constexpr QColor bodyText = argb(0xFF1E3B40);  // body text, on-surface
    static constexpr QColor ink = argb(0xFF13343A);  // headings, app bar text and icons
    static constexpr QColor sand = argb(0xFFF3EEE4);  // page background
    static constexpr QColor surface = argb(0xFFFFFFFF);
    static constexpr QColor outline = argb(0xFFE2DACB);  // borders, drag handle
    static constexpr QColor divider = argb(0xFFEAE3D6);
    static constexpr QColor error = argb(0xFFC0392B);
    static constexpr QColor drawerScrim = argb(0x8A13343A);
    static constexpr QColor overlayScrim = argb(0x6E000000);  // under dialogs and sheets

    // The kit's own shades.
    static constexpr QColor sage = argb(0xFFE2EEEE);  // pale sage fills
    static constexpr QColor muted = argb(0xFF5C6F73);
    static constexpr QColor hint = argb(0xFF8A979A);
    static constexpr QColor errorText = argb(0xFFB3261E);
    static constexpr QColor errorFill = argb(0xFFFCEEEE);
    static constexpr QColor displayFill = argb(0xFFEDE7DB);  // read-only display fields
    static constexpr QColor gold = argb(0xFFB9852F);  // accents: selection marks, owner card, scan-to-issue
    static constexpr QColor cream = argb(0xFFFFFCF5);  // card faces, the book loader's pages
    static constexpr QColor amber = argb(0xFF7D5518);  // return requests, payments: ink and icons on amberPale
    static constexpr QColor amberPale = argb(0xFFF6EBD5);  // pale amber tiles, book spines' bands, light text on teal
    static constexpr QColor success = argb(0xFF1F7A4D);  // done, matched, "all caught up"
    static constexpr QColor track = argb(0xFFE8E1D3);  // the empty part of progress bars and meters
    static constexpr QColor navSelected = argb(0xFFF4FAF9);  // the selected tab of the staff sidebar, on teal
    static constexpr QColor chipFill = argb(0xFFEDF4F3);  // pale teal chips and tiles
    static constexpr QColor amberBody = argb(0xFF5A4320);  // body text on amberPale cards
    static constexpr QColor warning = argb(0xFFB45309);  // due soon, asked for, notes that want a look
    static constexpr QColor warningInk = argb(0xFF7A4A0C);  // overdue, and text on warningFill
    static constexpr QColor warningFill = argb(0xFFFFF6DC);  // pale amber behind overdue loans and notices
    static constexpr QColor amberButton = argb(0xFFFEF0C2);  // the face of amber buttons, with warningInk on it
    static constexpr QColor warningBorder = argb(0xFFF1C76B);  // the edge of a loan due soon
    static constexpr QColor owedInk = argb(0xFF8A5A00);  // money still owed: text and icon
    static constexpr QColor owedFill = argb(0xFFFFF4E0);  // money still owed: the note behind it
    static constexpr QColor calloutFill = argb(0xFFFFF6E5);  // warm call-outs (a library's feedback card)
    static constexpr QColor calloutBorder = argb(0xFFF2DDB0);  // their border
    static constexpr QColor successFill = argb(0xFFE3F1E9);  // pale green behind done marks
    static constexpr QColor unreadFill = argb(0xFFEFF6F6);  // unread notifications
    static constexpr QColor tagFill = argb(0xFFF1EADC);  // shelf-mark tags
    static constexpr QColor scanBeam = argb(0xFFE0A526);  // the sweeping line of the scan tile
    static constexpr QColor eventsAccent = argb(0xFF8A5A83);  // events in revenue breakdowns
    static constexpr QColor chartPlaceholder = argb(0xFFD9D2C4);  // chart bars of months not known yet
    static constexpr QColor mapBackdrop = argb(0xFFF1EDE4);  // the map before and behind its tiles
    static constexpr QColor shade = argb(0xFF000000);  // shadows, scrims and press layers at an opacity; a code's bars
    static constexpr QColor focusRing = argb(0xFF0B2529);  // the focus ring's outer line: dark on the pale pages
    static constexpr QColor focusHalo = argb(0xFFFFFFFF);  // its inner line: light on teal and on dark faces
};

// The colours of a drawn book jacket.
struct JacketColours
{
    QColor background;
    QColor text;

    bool operator==(const JacketColours&) const = default;
};

// The jackets drawn for books without a cover picture.
inline constexpr std::array<JacketColours, 6> jacketPalette{{
    {argb(0xFFD8A64F), argb(0xFF3A2A0E)},
    {argb(0xFF2F6B4F), argb(0xFFEEF4EC)},
    {argb(0xFF4F7A57), argb(0xFFEEF4EC)},
    {argb(0xFFD9D1BF), argb(0xFF33302A)},
    {argb(0xFF0E5F55), argb(0xFFEAF3EF)},
    {argb(0xFFB8664A), argb(0xFFFFF4EC)},
}};
