/*
 * Shows short messages through one replaceable presenter, or in a built-in styled box when none is
 * set. The presenter is looked up on each call, so a swap applies from the next toast.
 */
#include "widgets/toast_hook.h"

#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/overlay_host.h"
#include "widgets/app_label.h"
#include "widgets/decorated_box.h"

#include <QBoxLayout>

#include <utility>

namespace {

constexpr int kToastDurationMs = 3000;

void showPlainToast(QWidget* context, const QString& message, bool isError)
{
    // Only the built-in toast drops a null context; a custom presenter receives it unchanged.
    if (!context)
        return;
    auto box = std::make_unique<DecoratedBox>(
        BoxDecoration{.fill = isError ? AppColors::error : AppColors::ink, .radius = 12_r},
        QMarginsF(16_w, 12_h, 16_w, 12_h));
    box->setObjectName(QStringLiteral("toast"));
    auto* text = new AppLabel(message, appTextStyle(14_sp, {.color = AppColors::onPrimary}), box.get());
    text->setObjectName(QStringLiteral("toastMessage"));
    text->setWordWrap(true);
    auto* layout = new QVBoxLayout(box.get());
    layout->setContentsMargins(0, 0, 0, 0);  // the box's padding is its own
    layout->addWidget(text);
    // Ownership of the box moves to the overlay host; the label and layout are its children and
    // are destroyed with it.
    OverlayHost::of(context)->showToast(std::move(box), kToastDurationMs);
}

ToastPresenter& presenter()
{
    static ToastPresenter instance;
    return instance;
}

}  // namespace

void showAppToast(QWidget* context, const QString& message, bool isError)
{
    if (const ToastPresenter& current = presenter())
        current(context, message, isError);
    else
        showPlainToast(context, message, isError);
}

ToastPresenter setToastPresenter(ToastPresenter next)
{
    // Returns the previous presenter so that a caller can put it back; an empty one restores the
    // built-in toast.
    return std::exchange(presenter(), std::move(next));
}
