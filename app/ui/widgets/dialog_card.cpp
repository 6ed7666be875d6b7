/*
 * Sizes a dialog's panel from its preferred width, asking for the height its content needs at that
 * width.
 */
#include "widgets/dialog_card.h"

#include "theme/app_colors.h"
#include "theme/screen_util.h"

#include <QLayout>
#include <cmath>

DialogCard::DialogCard(qreal preferredWidth, QWidget* parent)
    : DecoratedBox({.fill = AppColors::surface, .radius = 16_r}, QMarginsF(), parent),
      m_preferredWidth(preferredWidth)
{ }

QSize DialogCard::sizeHint() const
{
    // Rounded up, so 300.4 gives 301 and no fraction is lost.
    const int width = int(std::ceil(m_preferredWidth));
    const int height = hasHeightForWidth() ? heightForWidth(width) : DecoratedBox::sizeHint().height();
    return QSize(width, height);
}
