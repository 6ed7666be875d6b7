/*
 * Runs the password change from form to service and back. buildForm() makes the fields and joins
 * them in m_form; save() checks them, sends the request and then either leaves the page or passes
 * the failure to showFailure(). m_saving keeps a second request from starting, and m_keepsUser
 * decides whether Escape and the back button work. The request can outlast the page, so save()
 * checks that the page is still there before touching it again.
 */
#include "views/profile/change_password_screen.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "network/push_notification_service.h"
#include "repository/member_actions_repository.h"
#include "route/auth_flow.h"
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "theme/screen_util.h"
#include "toolkit/navigator.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/notes.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

namespace {

// These texts exist in English only.
const QString updateText = QStringLiteral("Update password");
const QString savingText = QStringLiteral("Saving…");

// The cast holds for key events alone, so callers check the event's type first; Qt delivers
// ShortcutOverride as a QKeyEvent.
bool isEscape(const QEvent* event)
{
    return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

}  // namespace

// buildForm() has to run before the focus proxy is set, because it creates m_current.
ChangePasswordScreen::ChangePasswordScreen(ProviderContainer& container, ChangePasswordArgs args, QWidget* parent)
    : QWidget(parent), m_container(container), m_keepsUser(args.mustChange)
{
    setObjectName(QStringLiteral("changePasswordScreen"));
    setAutoFillBackground(true);
    QPalette sand = palette();
    sand.setColor(QPalette::Window, AppColors::sand);
    setPalette(sand);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new SubPageHeader(QStringLiteral("Change password"), this);
    m_header->setObjectName(QStringLiteral("changePasswordHeader"));
    // The header keeps its height without the back button.
    QSizePolicy backPolicy = m_header->backButton()->sizePolicy();
    backPolicy.setRetainSizeWhenHidden(true);
    m_header->backButton()->setSizePolicy(backPolicy);
    m_header->backButton()->setVisible(!m_keepsUser);
    layout->addWidget(m_header);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the form paint no background of their own, so the sand colour set above
    // shows through.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(buildForm(scroll));
    layout->addWidget(scroll, 1);
    // Typing can start as soon as the page shows; Escape is then caught here too.
    setFocusProxy(m_current);
}

// Creates the fields, the note and the button and connects them. The fields join m_form here,
// which is what makes save() check them.
QWidget* ChangePasswordScreen::buildForm(QWidget* parent)
{
    auto* form = new QWidget(parent);
    form->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(int(20_w), int(12_h), int(20_w), int(24_h));
    column->setSpacing(0);

    m_current = new PasswordField({.label = QStringLiteral("Current password"),
                                   .validator = [](const QString& text) {
                                       return AuthFlow::validateCurrentPassword(loc(), text);
                                   },
                                   .textInputAction = TextInputAction::Next},
                                  form);
    m_current->setObjectName(QStringLiteral("currentPasswordField"));
    column->addWidget(m_current);
    column->addSpacing(int(14_h));

    m_new = new PasswordField({.label = tr2(QStringLiteral("New password"), QStringLiteral("نیا پاس ورڈ")),
                               .hint = tr2(QStringLiteral("Create a password"), QStringLiteral("پاس ورڈ بنائیں")),
                               .helper = tr2(QStringLiteral("Use at least 8 characters."),
                                             QStringLiteral("کم از کم 8 حروف استعمال کریں۔")),
                               .validator = [](const QString& text) { return AuthFlow::validateNewPassword(loc(), text); },
                               .textInputAction = TextInputAction::Next,
                               .isNewPassword = true},
                              form);
    m_new->setObjectName(QStringLiteral("newPasswordField"));
    column->addWidget(m_new);
    column->addSpacing(int(14_h));

    // The new password is read when the check runs, not when the field is built, so a later edit
    // of it counts.
    m_confirm = new PasswordField({.label = tr2(QStringLiteral("Confirm new password"), QStringLiteral("نئے پاس ورڈ کی تصدیق کریں")),
                                   .hint = tr2(QStringLiteral("Re-enter your password"), QStringLiteral("پاس ورڈ دوبارہ درج کریں")),
                                   .validator = [this](const QString& text) {
                                       return AuthFlow::validateConfirmPassword(loc(), text, m_new->text());
                                   },
                                   .textInputAction = TextInputAction::Done,
                                   .isNewPassword = true},
                                  form);
    m_confirm->setObjectName(QStringLiteral("confirmPasswordField"));
    column->addWidget(m_confirm);
    column->addSpacing(int(18_h));
    m_form.add(m_current);
    m_form.add(m_new);
    m_form.add(m_confirm);

    auto* note = new InfoNote(QStringLiteral("For your security, ZARVO signs you out on your other devices after a "
                                             "password change. This device stays signed in."),
                              {.icon = AppIcon::InfoOutline}, form);
    note->setObjectName(QStringLiteral("securityNote"));
    // English only: it reads left to right on an Urdu page too.
    note->setLayoutDirection(naturalDirection(note->text()));
    column->addWidget(note);
    column->addSpacing(int(22_h));

    m_update = new AppButton(updateText, AppButtonStyle::Primary, {.height = 50_h}, form);
    m_update->setObjectName(QStringLiteral("updatePasswordButton"));
    m_update->setAccessibleName(updateText);
    m_update->setLayoutDirection(naturalDirection(updateText));
    column->addWidget(m_update);
    column->addStretch(1);

    // The keyboard goes through the three fields to the button; the show toggles follow.
    setTabOrder(m_current->editor(), m_new->editor());
    setTabOrder(m_new->editor(), m_confirm->editor());
    setTabOrder(m_confirm->editor(), m_update);
    setTabOrder(m_update, m_current->toggle());
    setTabOrder(m_current->toggle(), m_new->toggle());
    setTabOrder(m_new->toggle(), m_confirm->toggle());

    // An edit of either field forgets the service's verdict; what shows stays until the next check.
    const auto forgetFailure = [this] { m_form.clearServerErrors(); };
    // These are the two fields to which showFailure() gives the service's messages, so edits of
    // the confirmation need no such handler.
    connect(m_current, &AppTextField::textChanged, this, forgetFailure);
    connect(m_new, &AppTextField::textChanged, this, forgetFailure);
    // Enter in the last field and the button start the same save.
    connect(m_confirm, &AppTextField::submitted, this, [this] { spawn(save(), QStringLiteral("password change")); });
    connect(m_update, &QAbstractButton::clicked, this, [this] { spawn(save(), QStringLiteral("password change")); });
    return form;
}

// Checks the form, sends the three passwords and closes the page on success. A failed check ends
// it before m_saving is set, so the button stays usable.
QCoro::Task<void> ChangePasswordScreen::save()
{
    // The disabled button does not stop Enter in the confirmation field, so the flag is tested as
    // well.
    if (m_saving)
        co_return;
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // A verdict left from the last try would take part in the check and hold back the new one.
    m_form.clearServerErrors();
    if (!m_form.validate())
        co_return;
    // Set before the first wait, so a second call already finds the flag.
    setSaving(true);

    const QPointer<ChangePasswordScreen> self(this);
    const auto repository = m_container.read(memberActionsRepository);
    try {
        const QString message = co_await repository->apiChangePassword(m_current->text(), m_new->text(), m_confirm->text());
        // Started before the page is checked, since the password has changed whether or not the
        // page is still open. It is not awaited, so closing does not wait for it.
        spawn(FirebaseNotificationService::syncToken(), QStringLiteral("push token after a password change"));
        if (!self || !isOpen())
            co_return;
        // The button stays on "Saving…": the page is leaving.
        m_keepsUser = false;
        // Shown while the page is still in its stack. m_keepsUser is cleared before leave(), so
        // keepsUser() no longer reports a held user while the page closes.
        CustomToast::showSnack(this, message.isEmpty() ? QStringLiteral("Password updated.") : message);
        leave();
    } catch (const DataException& failure) {
        if (!self || !isOpen())
            co_return;
        setSaving(false);
        showFailure(failure);
    }
}

// Both fields get their message, or have it cleared when the service sent none, before validate()
// brings the messages out. A failure that names only some other field marks neither and goes to
// the toast.
void ChangePasswordScreen::showFailure(const DataException& failure)
{
    const std::optional<QString> currentError = failure.fieldError(QStringLiteral("current_password"));
    const std::optional<QString> newError = failure.fieldError(QStringLiteral("password"));
    m_current->setServerError(currentError);
    m_new->setServerError(newError);
    if (failure.fieldErrors())
        m_form.validate();
    // Messages for fields this page does not have would otherwise be lost.
    if (!currentError && !newError)
        CustomToast::showSnack(this, failure.toString(), true);
}

// Keeps the flag, the label, the spoken name and the enabled state together, so they cannot drift
// apart.
void ChangePasswordScreen::setSaving(bool saving)
{
    m_saving = saving;
    m_update->setLabel(saving ? savingText : updateText);
    m_update->setAccessibleName(m_update->label());
    m_update->setEnabled(!saving);
}

// A page outside any navigator counts as open. The object must still exist, so save() tests its
// QPointer first.
bool ChangePasswordScreen::isOpen() const
{
    return !Navigator::of(this) || Navigator::isRouted(this);
}

// Back to the page below, in whichever stack holds this page.
void ChangePasswordScreen::leave()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The stack may hold this page directly or inside a wrapper. If another page lies on top, a
    // pop would close that one, so this page's route is taken out instead.
    const QWidget* top = navigator->currentPage();
    if (top && (top == this || top->isAncestorOf(this)))
        navigator->maybePop();
    else
        navigator->removeRoute(this);
}

bool ChangePasswordScreen::event(QEvent* event)
{
    // Claims Escape before any shortcut of the window can use it to close the page.
    if (m_keepsUser && event->type() == QEvent::ShortcutOverride && isEscape(event)) {
        // Accepting the override makes Qt deliver Escape as an ordinary key press, which
        // keyPressEvent() then swallows.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// Accepting the key ends its way up the parents, so no widget above can close the page with it.
// Once m_keepsUser is false, Escape passes on as usual.
void ChangePasswordScreen::keyPressEvent(QKeyEvent* event)
{
    if (m_keepsUser && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
