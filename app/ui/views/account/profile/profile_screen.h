#pragma once

#include "models/response/account_responses.h"
#include "providers/api_states.h"
#include "toolkit/after_first_frame.h"
#include "toolkit/provider.h"
#include "widgets/kit_interaction.h"
#include "widgets/text_fields.h"

#include <QAbstractButton>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppButton;
class ImageLoader;
class MenuTile;
class ProgressSpinner;
class QStackedLayout;
class SignInGate;
struct User;

// The profile's round photo: the photo of the last profile answer, else the user's
// initials, with a camera badge; a spinner while a photo is sent. Pressing it (or
// Enter or Space) asks to change the photo.
class ProfileAvatar : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    ProfileAvatar(std::shared_ptr<ImageLoader> loader, QWidget* parent = nullptr);

    void display(const QString& initials, const QString& photo, bool busy);
    bool showsPhoto() const { return m_photo != nullptr; }
    bool isBusy() const { return m_spinner != nullptr; }
    QString initials() const { return m_initials; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<ImageLoader> m_loader;
    QString m_initials;
    QString m_photoPath;
    QWidget* m_photo = nullptr;
    ProgressSpinner* m_spinner = nullptr;
};

// The signed-in user's own account: the full name and the phone are edited here, the
// photo changed or removed; the e-mail address is only shown. Below, the way back to
// the staff area, the password change, the legal pages and sign-out. A user reset by
// a sign-out sees the sign-in gate instead. A busy overlay covers it while the profile
// loads or saves and while a sign-out runs: its own as the reader's tab, the staff
// shell's in the staff area.
class ProfileScreen : public QWidget
{
    Q_OBJECT

public:
    // Whether the screen lays its own busy overlay or sits in a screen whose overlay
    // already covers it.
    enum class BusyCover
    {
        Own,
        Enclosing
    };

    explicit ProfileScreen(ProviderContainer& container, QWidget* parent = nullptr, BusyCover cover = BusyCover::Own);
    ~ProfileScreen() override;

    AppTextField* nameField() const { return m_name; }
    AppTextField* emailField() const { return m_email; }
    AppTextField* phoneField() const { return m_phone; }
    AppButton* saveButton() const { return m_save; }
    AppButton* cancelButton() const { return m_cancel; }
    ProfileAvatar* avatar() const { return m_avatar; }
    MenuTile* row(const QString& objectName) const;
    SignInGate* gate() const { return m_gate; }
    bool showsGate() const;
    bool isPhotoBusy() const { return m_photoBusy; }
    const std::optional<ProfileResponse>& lastAnswer() const { return m_lastAnswer; }

    // The heading "Edit Profile" with the wordmark, for a page whose header has no title.
    void showHeading(bool shown);
    QWidget* heading() const { return m_heading; }

    // The phone rule: blank, or at least 7 digits among the typed characters.
    static bool isAcceptablePhone(const QString& phone);
    // Only digits, "+", "(", ")", "-" and spaces can be typed or pasted.
    static QString phoneCharacters(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildForm();
    void showUserState();
    void load();
    void save();
    void cancel();
    void fillFrom(const std::optional<QString>& name, const std::optional<QString>& email,
                  const std::optional<QString>& phone);
    void onProfileState(const ApiStatesModel<ProfileResponse>& state);
    void onUser(const std::optional<User>* previous, const std::optional<User>& user);
    void syncPhoto(const ProfileResponse& answer);
    void showAvatar();
    QCoro::Task<void> changePhoto();
    QCoro::Task<void> sendPhoto(bool remove, QString path);
    void setPhotoBusy(bool busy);
    bool isOpen() const;

    ProviderContainer& m_container;
    std::shared_ptr<ImageLoader> m_loader;
    QStackedLayout* m_pages;
    SignInGate* m_gate;
    QWidget* m_formPage = nullptr;
    QWidget* m_heading = nullptr;
    ProfileAvatar* m_avatar = nullptr;
    AppTextField* m_name = nullptr;
    AppTextField* m_email = nullptr;
    AppTextField* m_phone = nullptr;
    AppButton* m_save = nullptr;
    AppButton* m_cancel = nullptr;
    MenuTile* m_toStaff = nullptr;
    AppForm m_form;
    std::optional<ProfileResponse> m_lastAnswer;
    bool m_photoBusy = false;
    Subscription m_profileState;
    Subscription m_user;
    AfterFirstFrame m_firstFrame;
};
