#pragma once

#include "toolkit/provider.h"
#include "widgets/screen_task.h"
#include "widgets/text_fields.h"

#include <QWidget>
#include <QCoro/QCoroTask>

class AppButton;
class DataException;
class QVBoxLayout;

// "/change_password": the signed-in user gives the current password and the new one
// twice. A success shows the service's message and closes the page; the service's
// field messages show under their fields, other failures as an error toast. Back and
// Escape close it wherever it was opened from, the sign-in flow's request for a new
// password included: the service decides what such an account may do.
class ChangePasswordScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ChangePasswordScreen(ProviderContainer& container, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildForm(QVBoxLayout* column);
    QCoro::Task<void> save();
    void setSaving(bool saving);
    void showFailure(const DataException& failure);
    void leave();

    ProviderContainer& m_container;
    PasswordField* m_current = nullptr;
    PasswordField* m_new = nullptr;
    PasswordField* m_confirm = nullptr;
    AppButton* m_update = nullptr;
    AppForm m_form;
    ScreenTask m_request;
};
