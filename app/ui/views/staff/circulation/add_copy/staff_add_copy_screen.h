#pragma once

#include "models/staff/staff_book_options.h"
#include "models/staff/staff_isbn_lookup.h"
#include "models/staff/staff_new_copies.h"
#include "network/data_exception.h"
#include "toolkit/latest_search.h"
#include "toolkit/provider.h"
#include "views/staff/circulation/staff_copy_actions.h"
#include "widgets/screen_task.h"
#include "widgets/text_fields.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppButton;
class AppChoiceChip;
class AppLabel;
class FormErrorBanner;
class ImageLoader;
class InfoNote;
class PlainIconButton;
class ProgressSpinner;
class QVBoxLayout;
class ScrollingPage;
class StaffCard;
class StaffCatalogMatch;
class StaffCountStepper;
class StaffCoverPicker;
class UsLayoutKeyReader;

// "/staff_add_copy": new copies of a book on a rack. The ISBN is looked up first (typed,
// scanned into the focused field, or read by the scan page); the answer is a title of
// the shared catalogue, which the copies then join, or details found online that fill
// the book form. The rack, the count (1 to 50), the accession number of a single copy,
// the condition and a cover photo follow; one request makes every copy, and the first
// new copy's page takes this page's place. Only the latest lookup counts, and only
// while the ISBN still reads as it did.
class StaffAddCopyScreen : public QWidget
{
    Q_OBJECT

public:
    explicit StaffAddCopyScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Looks up the ISBN in the field; nothing for a blank one. Completes when its
    // answer is in (or dropped).
    QCoro::Task<void> lookUp();
    // Validates and sends; completes when the outcome is shown or the page has gone.
    QCoro::Task<void> save();

    // The state shown.
    const std::optional<StaffIsbnLookup>& lookupResult() const { return m_result; }
    bool isLookingUp() const { return m_lookingUp; }
    bool isSaving() const { return m_save.isBusy(); }
    // Whether the copies join the catalogue title the lookup found.
    bool usesMatch() const;
    const std::optional<StaffOption>& materialType() const { return m_materialType; }
    const std::optional<StaffOption>& language() const { return m_language; }
    const std::optional<StaffRackChoice>& rack() const { return m_rack; }
    int copies() const { return m_copies; }
    QString condition() const { return m_condition; }
    const std::optional<QString>& ownPhoto() const { return m_photo; }
    const std::optional<DataException>& lastFailure() const { return m_failure; }
    // What the save would send now.
    StaffNewCopies newCopies() const;

    // The controls.
    AppTextField* isbnField() const { return m_isbn; }
    PlainIconButton* scanButton() const { return m_scan; }
    AppButton* lookUpButton() const { return m_lookUp; }
    StaffCatalogMatch* matchPanel() const { return m_match; }  // null unless a match is in use
    InfoNote* lookupNote() const { return m_note; }  // null unless shown
    QWidget* detailsSection() const { return m_details; }
    AppTextField* titleField() const { return m_title; }
    AppTextField* authorsField() const { return m_authors; }
    AppTextField* publisherField() const { return m_publisher; }
    AppTextField* yearField() const { return m_year; }
    AppTextField* materialTypeField() const { return m_materialTypeField; }
    AppTextField* languageField() const { return m_languageField; }
    QWidget* coverSection() const { return m_coverSection; }
    StaffCoverPicker* coverPicker() const { return m_cover; }
    StaffCard* rackCard() const { return m_rackCard; }
    AppLabel* rackLabel() const { return m_rackText; }
    AppLabel* rackError() const { return m_rackError; }
    StaffCountStepper* stepper() const { return m_stepper; }
    AppTextField* accessionField() const { return m_accession; }
    QList<AppChoiceChip*> conditionChips() const { return m_conditionChips; }
    FormErrorBanner* errorBanner() const { return m_banner; }
    AppButton* saveButton() const { return m_saveButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildIsbnCard();
    QWidget* buildDetails();
    QWidget* buildPlacement();
    AppTextField* pickerField(const QString& label, bool required, const QString& badge, FieldValidator validator);
    void connectEdits(AppTextField* field);

    void render();
    void renderLookup();
    void renderCover();
    void renderRack();
    void renderButtons();
    void showBanner(const std::optional<QString>& message);

    void optionsChanged();
    void chooseDefaultMaterialType();
    void isbnEdited();
    void setCopies(int copies);
    void chooseCondition(const QString& condition);
    void notThisBook();
    void clearFailure();
    // The visible fields of the form checked, the service's messages first; the first
    // one in error takes the focus. True when all pass.
    bool validateForm();
    // Puts the messages of a failure under their fields; the banner gets its whole
    // text when none of them has a place on screen.
    void placeFailure(const DataException& failure, bool lookupOnly);
    void dropFocus();

    QCoro::Task<void> scanIsbn();
    QCoro::Task<void> pickRack();
    QCoro::Task<void> pickCover();
    QCoro::Task<void> pickMaterialType();
    QCoro::Task<void> pickLanguage();

    ProviderContainer& m_container;
    std::shared_ptr<ImageLoader> m_loader;
    ScreenTask m_save;
    Subscription m_options;
    std::optional<StaffBookOptions> m_choices;

    // The lookup result and the trimmed ISBN it answered; the number of the latest
    // lookup, whose answer alone is taken.
    std::optional<StaffIsbnLookup> m_result;
    QString m_resultIsbn;
    LatestSearch m_latestIsbn;
    int m_lookup = 0;
    bool m_lookingUp = false;
    bool m_useMatch = false;
    std::optional<StaffOption> m_materialType;
    std::optional<StaffOption> m_language;
    std::optional<StaffRackChoice> m_rack;
    int m_copies = 1;
    QString m_condition = QStringLiteral("Good");
    std::optional<QString> m_photo;
    std::optional<DataException> m_failure;
    std::optional<QString> m_rackErrorText;
    std::optional<QString> m_coverErrorText;
    bool m_focused = false;

    ScrollingPage* m_page;
    AppTextField* m_isbn = nullptr;
    UsLayoutKeyReader* m_isbnKeys = nullptr;
    PlainIconButton* m_scan = nullptr;
    AppButton* m_lookUp = nullptr;
    ProgressSpinner* m_lookUpSpinner = nullptr;
    QVBoxLayout* m_lookupSlot = nullptr;
    StaffCatalogMatch* m_match = nullptr;
    InfoNote* m_note = nullptr;
    QWidget* m_details = nullptr;
    AppTextField* m_title = nullptr;
    AppTextField* m_authors = nullptr;
    AppTextField* m_publisher = nullptr;
    AppTextField* m_year = nullptr;
    AppTextField* m_materialTypeField = nullptr;
    AppTextField* m_languageField = nullptr;
    QWidget* m_coverSection = nullptr;
    QVBoxLayout* m_coverSlot = nullptr;
    StaffCoverPicker* m_cover = nullptr;
    StaffCard* m_rackCard = nullptr;
    QVBoxLayout* m_rackTextSlot = nullptr;
    AppLabel* m_rackText = nullptr;
    AppLabel* m_rackError = nullptr;
    StaffCountStepper* m_stepper = nullptr;
    QWidget* m_accessionRow = nullptr;
    AppTextField* m_accession = nullptr;
    QList<AppChoiceChip*> m_conditionChips;
    FormErrorBanner* m_banner = nullptr;
    AppButton* m_saveButton = nullptr;
};
