#pragma once

#include "models/change_password_args.h"
#include "toolkit/provider.h"
#include "widgets/text_fields.h"

#include <QWidget>
#include <QCoro/QCoroTask>

class AppButton;
class DataException;
class SubPageHeader;

// "/change_password": the signed-in user gives the current password and the new one
// twice. A success shows the service's message and closes the page; the service's
// field messages show under their fields, other failures as an error toast. Opened by
// the sign-in flow for a password that must change, the page cannot be left (no back
// action, Escape does nothing) until the change has been made.
class ChangePasswordScreen : public QWidget
{
    Q_OBJECT

public:
    ChangePasswordScreen(ProviderContainer& container, ChangePasswordArgs args, QWidget* parent = nullptr);

    // Whether the page still holds the user until the password is changed.
    bool keepsUser() const { return m_keepsUser; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildForm(QWidget* parent);
    QCoro::Task<void> save();
    void setSaving(bool saving);
    void showFailure(const DataException& failure);
    bool isOpen() const;
    void leave();

    ProviderContainer& m_container;
    SubPageHeader* m_header = nullptr;
    PasswordField* m_current = nullptr;
    PasswordField* m_new = nullptr;
    PasswordField* m_confirm = nullptr;
    AppButton* m_update = nullptr;
    AppForm m_form;
    bool m_saving = false;
    bool m_keepsUser;
};
