#pragma once

#include "theme/app_colors.h"
#include "theme/type_scale.h"

#include <QColor>
#include <QFont>
#include <optional>

class QWidget;

enum class TextDecoration
{
    None,
    Underline,
    LineThrough,
};

// How a text is drawn: the font (typeface, size, weight, spacing, decoration), its
// colour and, when set, its line height as a multiple of the font size.
struct TextStyle
{
    QFont font;
    QColor color;
    qreal fontSize = 14;  // logical pixels
    std::optional<qreal> height;  // line height; none keeps the font's own
    qreal letterSpacing = 0;  // as designed; the font holds it to 1/64 px
};

struct AppTextStyleOptions
{
    QColor color = AppColors::bodyText;
    TextDecoration decoration = TextDecoration::None;
    QFont::Weight fontWeight = QFont::Normal;
    std::optional<qreal> height = std::nullopt;
    std::optional<qreal> letterSpacing = std::nullopt;
};

// Every text of the application gets its typeface through these helpers. Sizes are the
// steps of TypeScale (already scaled), or computed from a shape; the helpers scale nothing.
TextStyle appTextStyle(qreal fontSize, const AppTextStyleOptions& options = {});
TextStyle displayTextStyle(qreal fontSize, const QColor& color = AppColors::ink);
TextStyle bookJacketTextStyle(const QColor& color, qreal fontSize);

// Gives a stock widget (an editor, a tooltip host) the style's font and colour.
void applyTextStyle(QWidget* widget, const TextStyle& style);
