/*
 * Builds the TextStyle values that texts are drawn with and puts them on stock widgets. The public
 * builders all go through makeStyle, which gets the typeface from AppFonts; colour and line height
 * travel beside the font because QFont holds neither.
 */
#include "theme/app_text_style.h"

#include "theme/app_fonts.h"

#include <QPalette>
#include <QWidget>

namespace {

// Large display texts are tightened a little; small ones keep their natural spacing.
qreal tightSpacing(qreal fontSize)
{
    // At 20 px this gives -0.3 px between letters; at 17.9 px it gives none.
    return fontSize >= 18 ? -0.015 * fontSize : 0.0;
}

TextStyle makeStyle(qreal fontSize, QFont::Weight weight, const QColor& color, std::optional<qreal> height,
                    std::optional<qreal> letterSpacing)
{
    TextStyle style{AppFonts::font(fontSize, weight), color, fontSize, height, letterSpacing.value_or(0.0)};
    if (letterSpacing)
        style.font.setLetterSpacing(QFont::AbsoluteSpacing, *letterSpacing);
    return style;
}

}  // namespace

TextStyle appTextStyle(qreal fontSize, const AppTextStyleOptions& options)
{
    TextStyle style = makeStyle(fontSize, options.fontWeight, options.color, options.height, options.letterSpacing);
    style.font.setUnderline(options.decoration == TextDecoration::Underline);
    style.font.setStrikeOut(options.decoration == TextDecoration::LineThrough);
    return style;
}

TextStyle displayTextStyle(qreal fontSize, const QColor& color)
{
    return makeStyle(fontSize, QFont::Bold, color, 1.2, tightSpacing(fontSize));
}

TextStyle bookJacketTextStyle(const QColor& color, qreal fontSize)
{
    return makeStyle(fontSize, QFont::DemiBold, color, 1.05, tightSpacing(fontSize));
}

void applyTextStyle(QWidget* widget, const TextStyle& style)
{
    widget->setFont(style.font);
    QPalette palette = widget->palette();
    // Without a colour group, setColor fills the active, inactive and disabled groups alike, so a
    // disabled widget shows style.color too.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, style.color);
    widget->setPalette(palette);
}
