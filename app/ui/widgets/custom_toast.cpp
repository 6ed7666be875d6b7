/*
 * Builds the short message box and hands it to the window's overlay. showSnack creates a
 * ToastMessage, passes its ownership and display time to the overlay host, then raises an
 * accessibility alert on the same widget. The box takes its look from the error colour or the
 * light theme, and its size from the text.
 */
#include "widgets/custom_toast.h"

#include "theme/app_colors.h"
#include "theme/app_theme.h"
#include "theme/screen_util.h"
#include "toolkit/overlay_host.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"

#include <QAccessible>
#include <QBoxLayout>
#include <cmath>

namespace {

constexpr qreal toastMaxWidth = 560_w;

BoxDecoration toastBox(bool isError)
{
    const ThemeData& theme = lightThemeData();
    const QColor fill = isError ? AppColors::error : theme.snackBarBackground;
    return {.fill = fill,
            .radius = ScreenUtil::r(theme.snackBarRadius),
            .shadow = BoxShadow::forElevation(6, withOpacity(AppColors::shade, 0.25))};
}

}  // namespace

ToastMessage::ToastMessage(const QString& text, bool isError, QWidget* parent)
    : DecoratedBox(toastBox(isError), QMarginsF(16_w, 14_h, 16_w, 14_h), parent),
      m_label(new AppLabel(text, lightThemeData().snackBarText, this)),
      m_isError(isError)
{
    setObjectName(QStringLiteral("toast"));
    setAccessibleName(text);
    m_label->setObjectName(QStringLiteral("toastText"));
    m_label->setLayoutDirection(naturalDirection(text));
    m_label->setWordWrap(true);
    auto* column = bareColumn(this);
    column->addWidget(m_label);
}

QString ToastMessage::text() const
{
    return m_label->text();
}

QSize ToastMessage::sizeHint() const
{
    // As wide as the text on one line, up to a readable measure; longer text wraps.
    const int width = qMin(DecoratedBox::sizeHint().width(), int(std::ceil(toastMaxWidth)));
    // The height is worked out for the capped width, so wrapped lines get their room: with a
    // one-line width of 900 and a cap of 560, it is the height at 560.
    return QSize(width, heightForWidth(width));
}

void CustomToast::showSnack(QWidget* context, const QString& text, bool isError)
{
    if (!context)
        return;
    auto toast = std::make_unique<ToastMessage>(text, isError);
    // Taken before the move below empties the unique_ptr, because the alert still needs the
    // widget.
    ToastMessage* shown = toast.get();
    OverlayHost::of(context)->showToast(std::move(toast), displayDurationMs);
    // Screen readers announce it, since it never takes the focus.
    QAccessibleEvent announcement(shown, QAccessible::Alert);
    QAccessible::updateAccessibility(&announcement);
}
