/*
 * Builds a message bar as wide as its parent and puts it on an overlay host. snackBarBox() takes
 * its look from the light theme, the constructor lays out one wrapping label inside the padded
 * box, and sizeHint() widens to the parent. show() creates the bar without a parent, hands it to
 * the host for 4000 ms, then announces it to assistive technology.
 */
#include "widgets/plain_snack_bar.h"

#include "theme/app_theme.h"
#include "theme/screen_util.h"
#include "toolkit/overlay_host.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QWidget>

namespace {

BoxDecoration snackBarBox()
{
    const ThemeData& theme = lightThemeData();
    return {.fill = theme.snackBarBackground,
            .radius = ScreenUtil::r(theme.snackBarRadius),
            .shadow = BoxShadow::forElevation(6, withOpacity(AppColors::shade, 0.25))};
}

}  // namespace

PlainSnackBar::PlainSnackBar(const QString& text, QWidget* parent)
    : DecoratedBox(snackBarBox(), QMarginsF(16_w, 14_h, 16_w, 14_h), parent),
      m_label(new AppLabel(text, lightThemeData().snackBarText, this))
{
    setObjectName(QStringLiteral("plainSnackBar"));
    setAccessibleName(text);
    m_label->setObjectName(QStringLiteral("plainSnackBarText"));
    m_label->setWordWrap(true);
    readInOwnDirection(m_label);
    auto* column = bareColumn(this);
    column->addWidget(m_label);
}

QString PlainSnackBar::text() const
{
    return m_label->text();
}

QSize PlainSnackBar::sizeHint() const
{
    // Floating across the window: as wide as the host, which keeps a margin around it.
    const QSize natural = DecoratedBox::sizeHint();
    const QWidget* host = parentWidget();
    // In a host 400 wide, a natural width of 250 becomes 400; without a parent it stays 250.
    return QSize(host ? qMax(host->width(), natural.width()) : natural.width(), natural.height());
}

void PlainSnackBar::show(OverlayHost* host, const QString& text)
{
    if (!host)
        return;
    auto bar = std::make_unique<PlainSnackBar>(text);
    // Taken before the move, which leaves bar empty: the announcement below still needs the
    // widget.
    PlainSnackBar* shown = bar.get();
    host->showToast(std::move(bar), displayDurationMs);
    QAccessibleEvent announcement(shown, QAccessible::Alert);
    QAccessible::updateAccessibility(&announcement);
}
