/*
 * Builds the shared dialogs and turns the way each one closes into a bool or a callback.
 * makeDialog produces a card with its texts, addButtonRow and addButton complete it, and present
 * hands it to the overlay host and waits for the answer. A button closes the dialog with its own
 * true or false, and the callbacks run only after the wait has ended with true. The session and
 * request notices are fixed or defaulted texts on top of the same one-button dialog.
 */
#include "widgets/dialog_builder.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/overlay_host.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/dialog_card.h"
#include "widgets/icon_view.h"

#include <QBoxLayout>
#include <QPointer>
#include <memory>
#include <optional>

namespace {

constexpr qreal dialogWidth = 360_w;
constexpr int padding = int(24_w);

// What sets one dialog apart from another. An icon also centres the title; messageLineHeight is
// handed to the message's text style as it is, set or not.
struct DialogTexts
{
    QString objectName;
    QString title;
    QString message;
    std::optional<AppIcon> icon = std::nullopt;
    std::optional<qreal> messageLineHeight = std::nullopt;
};

// A card with its optional icon, title and message in a column; the caller adds the
// row of buttons below.
struct DialogParts
{
    // Owns the card until present takes it. column is a plain pointer to the card's layout, so it
    // must not be used once the card is gone.
    std::unique_ptr<DialogCard> card;
    QVBoxLayout* column;
};

DialogParts makeDialog(const DialogTexts& texts)
{
    auto card = std::make_unique<DialogCard>(dialogWidth);
    card->setObjectName(texts.objectName);
    card->setAccessibleName(texts.title);
    card->setAccessibleDescription(texts.message);
    auto* column = bareColumn(card.get(), 0);

    // The texts get a padded layout of their own inside the outer column, so the button row added
    // later can choose its margins independently.
    auto* body = new QVBoxLayout;
    body->setContentsMargins(padding, padding, padding, padding);
    body->setSpacing(int(16_h));
    // Only the title follows the icon to the centre; the message below stays at the leading edge
    // either way.
    const Qt::Alignment titleAlignment = texts.icon ? Qt::AlignHCenter : Qt::AlignLeading;
    if (texts.icon) {
        auto* icon = new IconView(*texts.icon, 32_r, AppColors::primary, card.get());
        icon->setObjectName(QStringLiteral("icon"));
        body->addWidget(icon, 0, Qt::AlignHCenter);
    }
    auto* title = new AppLabel(
        texts.title, appTextStyle(TypeScale::dialogTitle, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}),
        card.get());
    title->setObjectName(QStringLiteral("title"));
    // Title and message each take the direction of their own text, since a caller may pass a
    // message in another language than the title.
    title->setLayoutDirection(naturalDirection(texts.title));
    title->setWordWrap(true);
    title->setAlignment(titleAlignment | Qt::AlignTop);
    body->addWidget(title);
    auto* message = new AppLabel(
        texts.message, appTextStyle(TypeScale::body, {.color = AppColors::bodyText, .height = texts.messageLineHeight}),
        card.get());
    message->setObjectName(QStringLiteral("message"));
    message->setLayoutDirection(naturalDirection(texts.message));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    body->addWidget(message);
    column->addLayout(body);
    return {std::move(card), column};
}

// Adds an empty row under the texts. The row joins the card's layout at once, so buttons put in it
// later become children of the card.
QHBoxLayout* addButtonRow(const DialogParts& parts, const QMargins& margins, int spacing)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(margins);
    row->setSpacing(spacing);
    parts.column->addLayout(row);
    return row;
}

// A button that closes its dialog with answer.
AppButton* addButton(QHBoxLayout* row, const QString& objectName, const QString& label, AppButtonStyle style,
                     const AppButtonOptions& options, bool answer)
{
    auto* button = new AppButton(label, style, options);
    button->setObjectName(objectName);
    button->setAccessibleName(label);
    // An expanding button takes a share of the row's width. With expand false the stretch is 0,
    // and the spare width goes to the stretch that callers add before the compact buttons.
    row->addWidget(button, options.expand ? 1 : 0);
    // The host is looked up from the button at the time of the click, because the card is not yet
    // in a window when the button is made. If no host is found, the click does nothing.
    QObject::connect(button, &QAbstractButton::clicked, button, guarded("dialog button", [button, answer] {
                         if (OverlayHost* host = OverlayHost::find(button))
                             host->close(button, answer);
                     }));
    return button;
}

// The compact rounded buttons at the end of a dialog.
AppButtonOptions endButtonOptions()
{
    return {.height = 40_h, .fontSize = TypeScale::body, .expand = false, .radius = 20_r};
}

// True when closed by the button that answers yes; false when it answered no, was
// dismissed, its window went, or there was no window.
QCoro::Task<bool> present(QWidget* context, std::unique_ptr<DialogCard> card, bool dismissible)
{
    // Without a window the card is never shown; it is destroyed along with this coroutine's
    // parameters.
    if (!context)
        co_return false;
    const QVariant answer = co_await OverlayHost::of(context)->show(
        std::move(card), OverlayOptions{OverlayOptions::Placement::Center, dismissible});
    // An empty QVariant converts to false, so a dialog that closes without an answer counts as a
    // no.
    co_return answer.toBool();
}

// Not a coroutine itself: texts is read in full before this returns, so callers may pass a
// temporary. The card moves into present, whose task is handed back.
QCoro::Task<bool> messageDialog(QWidget* context, const DialogTexts& texts, bool dismissible)
{
    DialogParts parts = makeDialog(texts);
    QHBoxLayout* row = addButtonRow(parts, QMargins(padding, 0, padding, padding), int(8_w));
    row->addStretch();
    AppButton* ok = addButton(row, QStringLiteral("okButton"), QStringLiteral("OK"), AppButtonStyle::Primary,
                              endButtonOptions(), true);
    // Focus given to the card goes on to "OK", so the keyboard can answer at once.
    parts.card->setFocusProxy(ok);
    return present(context, std::move(parts.card), dismissible);
}

}  // namespace

QCoro::Task<bool> DialogBuilder::confirm(QWidget* context, QString title, QString message, QString confirmLabel,
                                         QString cancelLabel, AppIcon icon)
{
    DialogParts parts
        = makeDialog({.objectName = QStringLiteral("confirmDialog"), .title = title, .message = message, .icon = icon});
    // No top margin, since the body's bottom padding already separates the message from the
    // buttons.
    QHBoxLayout* row = addButtonRow(parts, QMargins(padding, 0, padding, padding), int(8_w));
    row->addStretch();
    // The safe answer has the focus first, so an early Enter changes nothing.
    AppButton* cancel
        = addButton(row, QStringLiteral("cancelButton"), cancelLabel, AppButtonStyle::Plain, endButtonOptions(), false);
    addButton(row, QStringLiteral("confirmButton"), confirmLabel, AppButtonStyle::Primary, endButtonOptions(), true);
    parts.card->setFocusProxy(cancel);
    // Dismissing gives the same false as the cancel button, so callers cannot tell the two apart.
    co_return co_await present(context, std::move(parts.card), true);
}

// onConfirm is taken by value, so it lives in the coroutine's frame until the dialog closes; a
// reference could dangle during the wait.
QCoro::Task<void> DialogBuilder::showLogoutDialog(QWidget* context, QString title, QString message,
                                                  QString confirmLabel, QString cancelLabel,
                                                  std::function<void()> onConfirm)
{
    DialogParts parts = makeDialog(
        {.objectName = QStringLiteral("logoutDialog"), .title = title, .message = message, .messageLineHeight = 1.4});
    QHBoxLayout* row = addButtonRow(parts, QMargins(int(20_w), int(4_h), int(20_w), int(18_h)), int(12_w));
    const AppButtonOptions options{.height = 44_h, .fontSize = TypeScale::body, .radius = 10_r};
    // Both buttons start from the same options and differ only in look, which keeps their height,
    // font size and corners equal.
    AppButtonOptions cancelOptions = options;
    cancelOptions.look = AppButtonLook{AppColors::surface, AppColors::ink, AppColors::outline, 1};
    AppButtonOptions confirmOptions = options;
    confirmOptions.look = AppButtonLook{AppColors::error, AppColors::onPrimary, {}, 0};
    AppButton* cancel
        = addButton(row, QStringLiteral("cancelButton"), cancelLabel, AppButtonStyle::Outline, cancelOptions, false);
    addButton(row, QStringLiteral("confirmButton"), confirmLabel, AppButtonStyle::Primary, confirmOptions, true);
    // As in confirm, the focus starts on the button that changes nothing.
    parts.card->setFocusProxy(cancel);
    const bool confirmed = co_await present(context, std::move(parts.card), true);
    // The dialog has closed by now, so onConfirm may open another one. The second test matters
    // because calling an empty std::function throws.
    if (confirmed && onConfirm)
        onConfirm();
}

// Awaits the general dialog rather than just starting it, so this task also ends only when the
// dialog has closed and onConfirm has returned.
QCoro::Task<void> DialogBuilder::showSignOutDialog(QWidget* context, std::function<void()> onConfirm)
{
    co_await showLogoutDialog(context, tr2(QStringLiteral("Sign out"), QStringLiteral("سائن آؤٹ")),
                              tr2(QStringLiteral("Do you want to sign out of ZARVO?"),
                                  QStringLiteral("کیا آپ ZARVO سے سائن آؤٹ کرنا چاہتے ہیں؟")),
                              tr2(QStringLiteral("Sign out"), QStringLiteral("سائن آؤٹ")),
                              tr2(QStringLiteral("No"), QStringLiteral("نہیں")), std::move(onConfirm));
}

QCoro::Task<void> DialogBuilder::showUpdateOrSessionDialog(QWidget* context, QString title, QString message,
                                                           std::function<void()> onPressed, bool isDismissible)
{
    // Named before the await: GCC 12 releases a member of a braced aggregate temporary
    // twice when the temporary is written inside a co_await expression.
    const DialogTexts texts{.objectName = QStringLiteral("messageDialog"), .title = title, .message = message};
    const bool pressed = co_await messageDialog(context, texts, isDismissible);
    // The dialog's one button answers true, so false here means that it was dismissed or lost its
    // window, or never had one.
    if (pressed && onPressed)
        onPressed();
}

QCoro::Task<bool> DialogBuilder::showSessionExpiredDialog(QWidget* context)
{
    // English in both languages.
    return messageDialog(context,
                         {.objectName = QStringLiteral("sessionExpiredDialog"),
                          .title = QStringLiteral("Session Expired"),
                          .message = QStringLiteral("Your session has expired. Please log in again.")},
                         false);
}

// The window is held through a QPointer, which turns null if the window is destroyed first.
// showSessionExpired then passes null on, and the result is false with nothing shown.
WindowSessionDialog::WindowSessionDialog(QWidget* window) : m_window(window)
{ }

QCoro::Task<bool> WindowSessionDialog::showSessionExpired(QString, QString)
{
    // The notice's texts are fixed; it shows them in both languages.
    return DialogBuilder::showSessionExpiredDialog(m_window.data());
}

QCoro::Task<void> DialogBuilder::showRequestSubmittedDialog(QWidget* context, QString serviceMessage,
                                                            std::function<void()> onPressed)
{
    // Trimming is only for the test: a message of blanks gives the standard text, while " Thanks "
    // is shown with its spaces.
    const QString message = serviceMessage.trimmed().isEmpty()
        ? tr2(QStringLiteral("We’ll review your request and get back to you."),
              QStringLiteral("ہم آپ کی درخواست کا جائزہ لے کر آپ سے رابطہ کریں گے۔"))
        : serviceMessage;
    // The last argument overrides the default of false, so Escape or a click outside also closes
    // this notice, without running onPressed.
    co_await showUpdateOrSessionDialog(context,
                                       tr2(QStringLiteral("Request submitted"), QStringLiteral("درخواست جمع ہو گئی")),
                                       message, std::move(onPressed), true);
}
