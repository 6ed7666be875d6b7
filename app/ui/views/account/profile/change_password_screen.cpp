/*
 * Lets a signed-in member change the password: three fields are checked locally, sent to the
 * service, and the page closes once the change is accepted. buildForm() creates the fields and
 * wires both ways of submitting to save(), which runs the request through m_request; its busy
 * callback switches the button through setSaving(). A refusal goes to showFailure(), which puts it
 * at the matching field or in a snack. Success ends in leave(), which the Escape key uses as well.
 */
#include "views/account/profile/change_password_screen.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "network/push_notification_service.h"
#include "repository/member_actions_repository.h"
#include "route/auth_flow.h"
#include "theme/app_icons.h"
#include "theme/screen_util.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/notes.h"
#include "widgets/page_scaffolds.h"

#include <QBoxLayout>
#include <QKeyEvent>

namespace {

// These texts exist in English only.
const QString updateText = QStringLiteral("Update password");
const QString savingText = QStringLiteral("Saving…");

// The change, then the device's push registration again: a new password signs the
// other devices out. Without push messaging the second step does nothing.
QCoro::Task<QString> changeAndRegisterAgain(std::shared_ptr<MemberActionsRepository> repository, QString current,
                                            QString fresh, QString confirmation)
{
    // If the service refuses, this throws and the push registration is not touched.
    QString message = co_await repository->apiChangePassword(current, fresh, confirmation);
    // Started without waiting, so the member gets the answer at once and trouble with the push
    // token cannot make a completed change look failed.
    spawn(FirebaseNotificationService::syncToken(), QStringLiteral("push token after a password change"));
    co_return message;
}

}  // namespace

ChangePasswordScreen::ChangePasswordScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_request(this, [this](bool busy) { setSaving(busy); })
{
    setObjectName(QStringLiteral("changePasswordScreen"));
    auto* header = new SubPageHeader(QStringLiteral("Change password"));
    header->setObjectName(QStringLiteral("changePasswordHeader"));
    auto* page = new FormPage(header, QMargins(int(20_w), int(12_h), int(20_w), int(24_h)), this);
    // Comes before setFocusProxy(), which needs m_current, and before any request, since
    // setSaving() uses m_update.
    buildForm(page->column());

    auto* layout = bareColumn(this);
    layout->addWidget(page);
    // Typing can start as soon as the page shows.
    setFocusProxy(m_current);
}

void ChangePasswordScreen::buildForm(QVBoxLayout* column)
{
    QWidget* form = column->parentWidget();
    m_current = new PasswordField(
        {.label = QStringLiteral("Current password"),
         .validator = [](const QString& text) { return AuthFlow::validateCurrentPassword(loc(), text); },
         .textInputAction = TextInputAction::Next},
        form);
    m_current->setObjectName(QStringLiteral("currentPasswordField"));
    column->addWidget(m_current);
    column->addSpacing(int(14_h));

    m_new = new PasswordField(
        {.label = tr2(QStringLiteral("New password"), QStringLiteral("نیا پاس ورڈ")),
         .hint = tr2(QStringLiteral("Create a password"), QStringLiteral("پاس ورڈ بنائیں")),
         .helper = tr2(QStringLiteral("Use at least 8 characters."), QStringLiteral("کم از کم 8 حروف استعمال کریں۔")),
         .validator = [](const QString& text) { return AuthFlow::validateNewPassword(loc(), text); },
         .textInputAction = TextInputAction::Next,
         .isNewPassword = true},
        form);
    m_new->setObjectName(QStringLiteral("newPasswordField"));
    column->addWidget(m_new);
    column->addSpacing(int(14_h));

    // Reads the new password at the time of the check, not when the field is built. If the new
    // password is edited after the confirmation was typed, the next check compares with the edited
    // text.
    m_confirm = new PasswordField(
        {.label = tr2(QStringLiteral("Confirm new password"), QStringLiteral("نئے پاس ورڈ کی تصدیق کریں")),
         .hint = tr2(QStringLiteral("Re-enter your password"), QStringLiteral("پاس ورڈ دوبارہ درج کریں")),
         .validator
         = [this](const QString& text) { return AuthFlow::validateConfirmPassword(loc(), text, m_new->text()); },
         .textInputAction = TextInputAction::Done,
         .isNewPassword = true},
        form);
    m_confirm->setObjectName(QStringLiteral("confirmPasswordField"));
    column->addWidget(m_confirm);
    column->addSpacing(int(18_h));
    // save() validates and clears the three fields through this form, so a field left out here
    // would be sent unchecked.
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
    m_update->setLayoutDirection(naturalDirection(updateText));
    column->addWidget(m_update);
    column->addStretch(1);

    // An edit of either field forgets the service's verdict; what shows stays until the next check.
    const auto forgetFailure = guarded("ChangePasswordScreen edit", [this] { m_form.clearServerErrors(); });
    // The confirmation field is not connected, because showFailure() gives service errors to the
    // other two only.
    connect(m_current, &AppTextField::textChanged, this, forgetFailure);
    connect(m_new, &AppTextField::textChanged, this, forgetFailure);
    // Shared by the button and by submitting the last field. The button is disabled during a save
    // but the field is not, so save() has to turn a second call away itself.
    const auto saveNow
        = guarded("ChangePasswordScreen save", [this] { spawn(save(), QStringLiteral("password change")); });
    connect(m_confirm, &AppTextField::submitted, this, saveNow);
    connect(m_update, &QAbstractButton::clicked, this, saveNow);
}

QCoro::Task<void> ChangePasswordScreen::save()
{
    if (m_request.isBusy())
        co_return;
    // Done before the check, unlike on the feedback screen, so the field loses focus even when the
    // input is then refused.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // Clears what the service said about the previous attempt, so that validate() judges only the
    // present input.
    m_form.clearServerErrors();
    if (!m_form.validate())
        co_return;

    try {
        const std::optional<QString> message = co_await m_request.run(changeAndRegisterAgain(
            m_container.read(memberActionsRepository), m_current->text(), m_new->text(), m_confirm->text()));
        // No result is different from an empty message: the first ends here without touching the
        // page, the second is a success that gets the standard text below.
        if (!message)
            co_return;
        CustomToast::showSnack(this, message->isEmpty() ? QStringLiteral("Password updated.") : *message);
        // Comes after the snack, which takes this page as its starting point and so needs it still
        // in place.
        leave();
    } catch (const DataException& failure) {
        showFailure(failure);
    }
}

// An error for the new password, for example, appears at m_new with no snack, while a failure
// without field errors gives only the snack. Passing an empty value clears the field's earlier
// error.
void ChangePasswordScreen::showFailure(const DataException& failure)
{
    const std::optional<QString> currentError = failure.fieldError(QStringLiteral("current_password"));
    const std::optional<QString> newError = failure.fieldError(QStringLiteral("password"));
    m_current->setServerError(currentError);
    m_new->setServerError(newError);
    // Setting an error does not show it by itself; the check brings it up.
    if (failure.fieldErrors())
        m_form.validate();
    // Messages for fields this page does not have would otherwise be lost.
    if (!currentError && !newError)
        CustomToast::showSnack(this, failure.toString(), true);
}

void ChangePasswordScreen::setSaving(bool saving)
{
    m_update->setLabel(saving ? savingText : updateText);
    m_update->setEnabled(!saving);
}

// Back to the page below, in whichever stack holds this page.
void ChangePasswordScreen::leave()
{
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The navigator's page can be this widget or one that contains it. If another page lies on top
    // by now, for instance because it opened during the save, popping would close that one, so
    // this page is removed from beneath it.
    const QWidget* top = navigator->currentPage();
    if (top && (top == this || top->isAncestorOf(this)))
        navigator->maybePop();
    else
        navigator->removeRoute(this);
}

void ChangePasswordScreen::keyPressEvent(QKeyEvent* event)
{
    runGuarded("ChangePasswordScreen::keyPressEvent", [&] {
        // Escape closes the page as its back button does.
        if (event->key() == Qt::Key_Escape) {
            leave();
            // Stops the key here, so a parent does not act on the same Escape. Other keys go to
            // the base class, which lets them travel on.
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    });
}
