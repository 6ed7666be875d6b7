#pragma once

#include "theme/screen_util.h"

// The application's type scale: every text size, named by its role, as AppColors names
// colours. A screen takes a step by name (appTextStyle(TypeScale::caption, ...)) and
// writes no size of its own; a new size is added here with its role. Steps are font
// sizes, scaled as _sp scales them. Sizes computed from a shape (a glyph at a share of
// its tile) are not steps.
struct TypeScale
{
    static constexpr qreal badgeSmall = 9.5_sp;  // small pill badges
    static constexpr qreal chartAxis = 10.5_sp;  // chart axes and group labels, calendar weekdays, tiny tags
    static constexpr qreal badge = 11_sp;  // pill badges, the version line, small capitals over a value
    static constexpr qreal footnote = 11.5_sp;  // field helper and error texts, tab labels, group titles
    static constexpr qreal caption = 12_sp;  // small grey labels over a value, meta lines, rank and date marks
    static constexpr qreal note = 12.5_sp;  // chips, info notes, a list's end note, a tile's second line
    static constexpr qreal label = 13_sp;  // field labels, detail labels, muted lines under a title
    static constexpr qreal bodySmall = 13.5_sp;  // messages under a title, detail values, banners, text buttons
    static constexpr qreal body = 14_sp;  // running text, list rows, dialog and toast texts, buttons
    static constexpr qreal rowTitle = 14.5_sp;  // the value of a contact or drawer row, an attention item's title
    static constexpr qreal bodyLarge = 15_sp;  // typed text, button labels, sheet rows, plan names
    static constexpr qreal cardTitle = 16_sp;  // a card's or a detail section's title, a tile's name
    static constexpr qreal sectionTitle = 17_sp;  // a section's or sheet's heading, a compact empty-state title
    static constexpr qreal dialogTitle = 18_sp;  // a dialog's title, amounts on a card, the profile's wordmark
    static constexpr qreal headerTitle = 19_sp;  // the centred page header's title
    static constexpr qreal pageTitle = 20_sp;  // the page header's title, the drawer's name, a tile's figure
    static constexpr qreal detailTitle = 21_sp;  // a book's or listing's title on its page, an empty state's title
    static constexpr qreal heading = 22_sp;  // a page's heading, the wordmark, code boxes, prices
    static constexpr qreal headline = 24_sp;  // the headline of a detail page, big figures
    static constexpr qreal headlineLarge = 26_sp;  // a tab's own headline, the dashboard's greeting
    static constexpr qreal display = 28_sp;  // the headline of a start page, the profile's initials
    static constexpr qreal displayLarge = 32_sp;  // the sign-in hero's title, the revenue total
    static constexpr qreal brand = 38_sp;  // the splash screen's name
};
