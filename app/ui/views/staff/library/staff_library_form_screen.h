#pragma once

#include "models/staff/staff_places.h"
#include "network/data_exception.h"
#include "toolkit/provider.h"
#include "widgets/text_fields.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppButton;
class AppChoiceChip;
class AppLabel;
class ImageLoader;
class QVBoxLayout;

// The checks of the library form, in the active language: none when the text passes.
std::optional<QString> validateLibraryName(const QString& name);
// Empty passes; otherwise an http or https address with a host.
std::optional<QString> validateLibraryMapLink(const QString& link);
// Empty passes; otherwise one "@" with a dot after it, and no blank.
std::optional<QString> validateLibraryEmail(const QString& email);
// At most 20 characters; nothing else is asked of a phone number.
std::optional<QString> validateLibraryPhone(const QString& phone);

// The library's photo in the form: a 16:9 frame with the newly chosen file, else the
// library's current picture, else a placeholder; the service's error under it, the
// button that chooses a photo and, while a new one is chosen, "Undo".
class LibraryPhotoBlock : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryPhotoBlock(std::shared_ptr<ImageLoader> loader, QWidget* parent = nullptr);

    // photoPath: the chosen file; imageUrl: the current picture; pickEnabled: whether
    // a photo may be chosen now.
    void display(const std::optional<QString>& photoPath, const std::optional<QString>& imageUrl,
                 const std::optional<QString>& error, bool pickEnabled);

    AppButton* pickButton() const { return m_pick; }
    AppButton* undoButton() const { return m_undo; }
    std::optional<QString> errorText() const;
    // What the frame shows: "file", "picture" or "placeholder".
    QString shows() const { return m_shows; }

Q_SIGNALS:
    void pickRequested();
    void undoRequested();

private:
    std::shared_ptr<ImageLoader> m_loader;
    QVBoxLayout* m_frameSlot;
    QPointer<QWidget> m_frame;
    AppLabel* m_error;
    AppButton* m_pick;
    AppButton* m_undo;
    QString m_shows;
    std::optional<QString> m_shownPath;
    std::optional<QString> m_shownUrl;
};

// "/staff_library_form": creates a library, or edits the one it was opened with. What
// was typed (the chosen city and a new photo too) stays through every failure.
class StaffLibraryFormScreen : public QWidget
{
    Q_OBJECT

public:
    StaffLibraryFormScreen(ProviderContainer& container, const std::optional<StaffManagedLibrary>& library,
                           QWidget* parent = nullptr);

    bool isNew() const { return !m_library.has_value(); }
    bool isSaving() const { return m_saving; }
    bool isPhotoBusy() const { return m_photoBusy; }
    QString type() const { return m_type; }
    const std::optional<QString>& photoPath() const { return m_photoPath; }

    QCoro::Task<void> save();
    QCoro::Task<void> pickCity();
    QCoro::Task<void> pickPhoto();

    AppTextField* nameField() const { return m_name; }
    AppTextField* descriptionField() const { return m_description; }
    AppTextField* cityField() const { return m_city; }
    AppTextField* addressField() const { return m_location; }
    AppTextField* mapLinkField() const { return m_mapLink; }
    AppTextField* emailField() const { return m_email; }
    AppTextField* phoneField() const { return m_phone; }
    AppChoiceChip* typeChip(const QString& value) const;
    LibraryPhotoBlock* photoBlock() const { return m_photo; }
    AppButton* saveButton() const { return m_save; }

private:
    // serverKeys: the service's names for the field, whose first message it shows.
    AppTextField* addField(QVBoxLayout* column, const char* objectName, const AppTextFieldOptions& options,
                           QStringList serverKeys);
    void showServerErrors(const DataException& failure);
    void clearServerErrors();
    void chooseType(const QString& value);
    void showPhoto();
    void setSaving(bool saving);
    bool validate();
    Json body() const;
    void dropFocus();

    ProviderContainer& m_container;
    std::optional<StaffManagedLibrary> m_library;
    QString m_type;
    std::optional<qint64> m_countryId;
    std::optional<qint64> m_cityId;
    bool m_cityPicked = false;
    std::optional<QString> m_photoPath;
    bool m_saving = false;
    bool m_photoBusy = false;
    // The service's message for the photo, from the last save.
    std::optional<QString> m_photoServerError;
    // Each field with the service's names for it.
    QList<std::pair<AppTextField*, QStringList>> m_serverKeys;

    AppTextField* m_name = nullptr;
    AppTextField* m_description = nullptr;
    AppTextField* m_city = nullptr;
    AppTextField* m_location = nullptr;
    AppTextField* m_mapLink = nullptr;
    AppTextField* m_email = nullptr;
    AppTextField* m_phone = nullptr;
    QList<AppChoiceChip*> m_chips;
    LibraryPhotoBlock* m_photo = nullptr;
    AppButton* m_save = nullptr;
    AppForm m_form;
};
