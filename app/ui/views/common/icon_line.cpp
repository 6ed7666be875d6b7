/*
 * Lays out one row: an icon of fixed size and a wrapping label that takes the remaining width. The
 * emphasis flag picks the label's colour and weight once, in the constructor; afterwards it is
 * only reported, so a change of emphasis needs a new widget.
 */
#include "views/common/icon_line.h"

#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/icon_view.h"

#include <QBoxLayout>

IconLine::IconLine(AppIcon icon, const QString& text, bool emphasised, QWidget* parent)
    : QWidget(parent),
      m_text(new AppLabel(text,
                          appTextStyle(TypeScale::label,
                                       {.color = emphasised ? AppColors::primary : AppColors::muted,
                                        .fontWeight = emphasised ? QFont::DemiBold : QFont::Normal}),
                          this)),
      m_emphasised(emphasised)
{
    auto* row = bareRow(this, int(6_w));
    auto* glyph = new IconView(icon, 15_r, AppColors::primary, this);
    m_text->setObjectName(QStringLiteral("lineText"));
    m_text->setWordWrap(true);
    m_text->setMaxLines(2);
    // The label can run to two lines, so the icon is tied to the first line and not to the middle
    // of the row.
    glyph->centreOnFirstLineOf(m_text);
    row->addWidget(glyph);
    row->addWidget(m_text, 1);
}

QString IconLine::text() const
{
    return m_text->text();
}
