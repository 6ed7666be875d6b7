/*
 * Runs the form that adds copies of one book: an ISBN lookup, a catalogue match or typed details,
 * a cover, a rack, a count and the save request. The members hold the state, and the render
 * methods rebuild or show the widgets from it, so code that changes state must call the matching
 * one afterwards. Lookups, pickers and saving are coroutines that check after each wait whether
 * the page is still there. A lookup result is valid just for the ISBN it was asked with; editing
 * the number drops it. Service errors go under the fields on show, and otherwise into the banner.
 */
#include "views/staff/circulation/add_copy/staff_add_copy_screen.h"

#include "l10n/app_localizations.h"
#include "models/staff/staff_route_args.h"
#include "providers/staff_lists.h"
#include "providers/staff_state.h"
#include "repository/staff_repository.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff/circulation/add_copy/staff_add_copy_parts.h"
#include "views/staff/circulation/staff_copy_sheets.h"
#include "views/staff/common/staff_card.h"
#include "views/staff/common/staff_search_field.h"
#include "views/common/staff_sheet.h"
#include "views/common/request_state.h"
#include "views/staff/common/staff_place_controls.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/icon_view.h"
#include "widgets/image_loader.h"
#include "widgets/notes.h"
#include "widgets/option_picker.h"
#include "widgets/page_scaffolds.h"
#include "widgets/progress_spinner.h"
#include "widgets/text_fields.h"

#include <QApplication>
#include <algorithm>
#include <QBoxLayout>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollArea>

namespace {

QString optionalBadge()
{
    return tr2(QStringLiteral("Optional"), QStringLiteral("اختیاری"));
}

QString requiredText()
{
    return tr2(QStringLiteral("Required"), QStringLiteral("ضروری ہے"));
}

QString bannerTitle()
{
    return tr2(QStringLiteral("Couldn't add the book"), QStringLiteral("کتاب شامل نہیں ہو سکی"));
}

QString materialTypeTitle()
{
    return tr2(QStringLiteral("Material type"), QStringLiteral("مواد کی قسم"));
}

QString languageTitle()
{
    return tr2(QStringLiteral("Language"), QStringLiteral("زبان"));
}

AppLabel* heading(const QString& text)
{
    auto* label
        = new AppLabel(text, appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::Bold}));
    label->setWordWrap(true);
    return label;
}

// A section: its title over its rows.
QWidget* section(const QString& title, const QString& objectName, QVBoxLayout*& rows)
{
    auto* box = new QWidget;
    box->setObjectName(objectName);
    rows = bareColumn(box);
    rows->setSpacing(10);
    rows->addWidget(new StaffSectionHeader(title, {}, {}, box));
    return box;
}

// Whether the file can still be opened for reading: a photo chosen earlier may have
// been moved or deleted since.
bool isReadableFile(const QString& path)
{
    QFile file(path);
    // The isFile test comes first because a path may exist and still be a directory. The file is
    // closed again when the QFile leaves the scope.
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
}

// The save request. Copies the service made after the page was left still refresh
// circulation: nobody is left to do it.
QCoro::Task<QList<StaffCopy>> sendNewCopies(std::shared_ptr<StaffRepository> repository, QPointer<QWidget> screen,
                                            QPointer<ProviderContainer> container, Json body,
                                            std::optional<QString> photo)
{
    QList<StaffCopy> copies = co_await repository->apiAddCopies(std::move(body), std::move(photo));
    // While the page is open save() does the refresh itself, so this condition avoids a second
    // one.
    if (container && !ScreenTask::isOpen(screen))
        refreshStaffCirculation(*container);
    co_return copies;
}

}  // namespace

StaffAddCopyScreen::StaffAddCopyScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_loader(container.read(imageLoaderProvider)),
      m_save(this, [this](bool) { renderButtons(); }),
      m_page(new ScrollingPage)
{
    setObjectName(QStringLiteral("staffAddCopyScreen"));
    auto* column = bareColumn(this);
    column->setSpacing(0);
    column->addWidget(new SubPageHeader(tr2(QStringLiteral("Add book"), QStringLiteral("کتاب شامل کریں"))));

    // The staff area already gives a pushed page its readable width: the form fills
    // it, its edges in line with the header's back button.
    auto* content = new QWidget;
    auto* centre = bareRow(content);
    auto* form = new QWidget(content);
    form->setObjectName(QStringLiteral("staffAddCopyForm"));
    centre->addWidget(form, 1);
    auto* body = bareColumn(form);
    body->setContentsMargins(pageRowInset, 12, pageRowInset, 28);
    body->setSpacing(18);
    body->addWidget(buildIsbnCard());
    // Kept as a member because render() hides the whole section while a catalogue match is in use.
    m_details = buildDetails();
    body->addWidget(m_details);
    QVBoxLayout* coverRows = nullptr;
    m_coverSection = section(tr2(QStringLiteral("Cover photo"), QStringLiteral("سرورق کی تصویر")),
                             QStringLiteral("staffAddCopyCover"), coverRows);
    // The picker in this slot is replaced on each renderCover; the section title above it stays.
    m_coverSlot = coverRows;
    body->addWidget(m_coverSection);
    body->addWidget(buildPlacement());
    m_banner = new FormErrorBanner(bannerTitle(), QString(), form);
    m_banner->setObjectName(QStringLiteral("staffAddCopyBanner"));
    m_banner->hide();
    body->addWidget(m_banner);
    m_saveButton = new AppButton(staffAddBooksLabel(m_copies), AppButtonStyle::Primary,
                                 AppButtonOptions{.icon = AppIcon::Add, .height = 52_h}, form);
    m_saveButton->setObjectName(QStringLiteral("staffAddCopySave"));
    // The click handler returns at once and the request goes on in the spawned coroutine. save()
    // itself turns away a second start while one is running.
    connect(m_saveButton, &QAbstractButton::clicked, this,
            guarded("StaffAddCopyScreen save", [this] { spawn(save(), QStringLiteral("StaffAddCopyScreen save")); }));
    body->addWidget(m_saveButton);
    body->addStretch();
    m_page->setContent(content);
    column->addWidget(m_page, 1);

    // Focus given to the page as a whole goes to the ISBN field, where the work starts.
    setFocusProxy(m_isbn->lineEdit());
    // Has to follow all the building above, since it touches the details, cover, rack and button
    // widgets. The choice lists are not loaded at this point, so no material type is preselected
    // yet.
    render();
}

// --- Building

QWidget* StaffAddCopyScreen::buildIsbnCard()
{
    auto* content = new QWidget;
    auto* column = bareColumn(content);
    column->setSpacing(8);
    column->addWidget(
        heading(tr2(QStringLiteral("Start with the ISBN"), QStringLiteral("آئی ایس بی این سے شروع کریں"))));
    auto* intro = new AppLabel(
        tr2(QStringLiteral("Scan the barcode on the back cover. ZARVO fills in the details it can find."),
            QStringLiteral("پچھلے سرورق کا بارکوڈ اسکین کریں۔ ZARVO جو تفصیلات ملیں خود بھر دے گا۔")),
        appTextStyle(TypeScale::bodySmall, {.color = AppColors::muted}), content);
    intro->setWordWrap(true);
    column->addWidget(intro);

    const QString hint = tr2(QStringLiteral("ISBN-10 or ISBN-13"), QStringLiteral("آئی ایس بی این 10 یا 13"));
    const QString scanText
        = tr2(QStringLiteral("Scan ISBN barcode"), QStringLiteral("آئی ایس بی این بارکوڈ اسکین کریں"));
    m_scan = new PlainIconButton(AppIcon::QrCodeScanner, scanText,
                                 PlainIconButtonOptions{.iconSize = 22_r, .boxSize = 36_r});
    m_scan->setObjectName(QStringLiteral("staffAddCopyScan"));
    connect(m_scan, &QAbstractButton::clicked, this, guarded("StaffAddCopyScreen scan", [this] {
                spawn(scanIsbn(), QStringLiteral("StaffAddCopyScreen scan"));
            }));
    m_isbn = new AppTextField(AppTextFieldOptions{.hint = hint,
                                                  .keyboardType = KeyboardType::Number,
                                                  .textInputAction = TextInputAction::Search,
                                                  .suffix = m_scan},
                              content);
    m_isbn->setObjectName(QStringLiteral("staffAddCopyIsbn"));
    m_isbn->lineEdit()->setAccessibleName(hint);
    // A scanner types by key position whatever the keyboard layout says.
    m_isbnKeys = new UsLayoutKeyReader(m_isbn->lineEdit());
    // Two handlers watch this field: this one clears messages, and the next one drops a lookup
    // result that no longer fits the text.
    connectEdits(m_isbn);
    // textChanged also fires when code sets the text, so a scanned number goes through the same
    // check as a typed one.
    connect(m_isbn->lineEdit(), &QLineEdit::textChanged, this,
            guarded("StaffAddCopyScreen isbn", [this] { isbnEdited(); }));
    connect(m_isbn, &AppTextField::submitted, this, guarded("StaffAddCopyScreen isbn submit", [this](const QString&) {
                // Enter again (or held) on the ISBN whose answer is shown or on its way asks nothing.
                if (m_latestIsbn.isLatest(m_isbn->text().trimmed()))
                    return;
                spawn(lookUp(), QStringLiteral("StaffAddCopyScreen look up"));
            }));

    // As tall as the field beside it.
    m_lookUp = new AppButton(tr2(QStringLiteral("Look up"), QStringLiteral("تلاش")), AppButtonStyle::Primary,
                             AppButtonOptions{.height = qreal(m_isbn->boxHeight()), .expand = false}, content);
    m_lookUp->setObjectName(QStringLiteral("staffAddCopyLookUp"));
    // The label is emptied while a lookup runs. Fixing the minimum width now, with the text still
    // in place, keeps the button from shrinking and the field from growing.
    m_lookUp->setMinimumWidth(m_lookUp->sizeHint().width());
    // Unlike Enter, a click does not test whether the ISBN was already asked, so the button can
    // repeat a lookup. It is disabled while one is running.
    connect(m_lookUp, &QAbstractButton::clicked, this, guarded("StaffAddCopyScreen look up", [this] {
                spawn(lookUp(), QStringLiteral("StaffAddCopyScreen look up"));
            }));
    // A child of the button, centred in it by a layout of its own, so it appears where the label
    // was.
    m_lookUpSpinner = new ProgressSpinner(AppColors::onPrimary, m_lookUp);
    m_lookUpSpinner->setFixedSize(qCeil(22_r), qCeil(22_r));
    m_lookUpSpinner->hide();
    auto* spinnerPlace = bareRow(m_lookUp);
    spinnerPlace->addWidget(m_lookUpSpinner, 0, Qt::AlignCenter);

    auto* row = bareRow();
    row->setSpacing(10);
    row->addWidget(m_isbn, 1, Qt::AlignTop);
    row->addWidget(m_lookUp, 0, Qt::AlignTop);
    column->addLayout(row);
    // Stays empty until there is a result; renderLookup puts the match panel or a note here.
    m_lookupSlot = bareColumn();
    column->addLayout(m_lookupSlot);

    auto* card = new StaffCard(content);
    card->setObjectName(QStringLiteral("staffAddCopyIsbnCard"));
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return card;
}

// Builds a field that cannot be typed in and opens a list when tapped. Its text is just the
// display of a choice: the choice itself is kept in a member, and the code that sets one must set
// the other.
AppTextField* StaffAddCopyScreen::pickerField(const QString& label, bool required, const QString& badge,
                                              FieldValidator validator)
{
    auto* field = new AppTextField(
        AppTextFieldOptions{.label = label,
                            .badge = badge,
                            .validator = std::move(validator),
                            .readOnly = true,
                            .picker = true,
                            .suffix = new IconView(AppIcon::KeyboardArrowDown, 22_r, AppColors::muted),
                            .required = required});
    return field;
}

QWidget* StaffAddCopyScreen::buildDetails()
{
    QVBoxLayout* rows = nullptr;
    QWidget* box = section(tr2(QStringLiteral("Book details"), QStringLiteral("کتاب کی تفصیلات")),
                           QStringLiteral("staffAddCopyDetails"), rows);
    rows->setSpacing(12);
    m_title = new AppTextField(AppTextFieldOptions{.label = tr2(QStringLiteral("Title"), QStringLiteral("عنوان")),
                                                   .validator = [](const QString& text) -> std::optional<QString> {
                                                       // Trimmed first, so a title of blanks alone counts
                                                       // as missing.
                                                       if (text.trimmed().isEmpty())
                                                           return requiredText();
                                                       return std::nullopt;
                                                   },
                                                   .textCapitalization = TextCapitalization::Words,
                                                   .required = true},
                               box);
    m_title->setObjectName(QStringLiteral("staffAddCopyTitle"));
    connectEdits(m_title);
    // The placeholder jacket carries the title as it is typed.
    connect(m_title->lineEdit(), &QLineEdit::textChanged, this,
            guarded("StaffAddCopyScreen title", [this] { renderCover(); }));
    rows->addWidget(m_title);

    m_authors = new AppTextField(AppTextFieldOptions{.label = tr2(QStringLiteral("Authors (separate with commas)"),
                                                                  QStringLiteral("مصنفین (کاما سے الگ کریں)")),
                                                     .badge = optionalBadge(),
                                                     .textCapitalization = TextCapitalization::Words},
                                 box);
    m_authors->setObjectName(QStringLiteral("staffAddCopyAuthors"));
    connectEdits(m_authors);
    rows->addWidget(m_authors);

    m_publisher
        = new AppTextField(AppTextFieldOptions{.label = tr2(QStringLiteral("Publisher"), QStringLiteral("ناشر")),
                                               .badge = optionalBadge()},
                           box);
    m_publisher->setObjectName(QStringLiteral("staffAddCopyPublisher"));
    connectEdits(m_publisher);
    m_year = new AppTextField(
        AppTextFieldOptions{.label = tr2(QStringLiteral("Year"), QStringLiteral("سال")),
                            .validator = [](const QString& text) -> std::optional<QString> {
                                // An empty year passes because the field is optional. The
                                // formatters let in digits alone, at most four, so the length is
                                // all that is left to test: "198" is refused and "1984" accepted.
                                if (!text.isEmpty() && text.size() != 4)
                                    return tr2(QStringLiteral("Use 4 digits"), QStringLiteral("4 ہندسے لکھیں"));
                                return std::nullopt;
                            },
                            .keyboardType = KeyboardType::Number,
                            .inputFormatters = {InputFormatters::digitsOnly(), InputFormatters::lengthLimit(4)}},
        box);
    m_year->setObjectName(QStringLiteral("staffAddCopyYear"));
    connectEdits(m_year);
    auto* pair = bareRow();
    pair->setSpacing(12);
    pair->addWidget(m_publisher, 3, Qt::AlignTop);
    pair->addWidget(m_year, 2, Qt::AlignTop);
    rows->addLayout(pair);

    // The validator ignores the text it is given and looks at m_materialType, the value that
    // newCopies sends. It is run again after a choice, because this field is not registered with
    // connectEdits.
    m_materialTypeField = pickerField(materialTypeTitle(), true, {}, [this](const QString&) -> std::optional<QString> {
        if (!m_materialType)
            return requiredText();
        return std::nullopt;
    });
    m_materialTypeField->setObjectName(QStringLiteral("staffAddCopyMaterialType"));
    connect(m_materialTypeField, &AppTextField::tapped, this, guarded("StaffAddCopyScreen material type", [this] {
                spawn(pickMaterialType(), QStringLiteral("StaffAddCopyScreen material type"));
            }));
    rows->addWidget(m_materialTypeField);
    // No validator is passed, since leaving the language open is allowed; newCopies then leaves
    // out its id.
    m_languageField = pickerField(languageTitle(), false, optionalBadge(), {});
    m_languageField->setObjectName(QStringLiteral("staffAddCopyLanguage"));
    connect(m_languageField, &AppTextField::tapped, this, guarded("StaffAddCopyScreen language", [this] {
                spawn(pickLanguage(), QStringLiteral("StaffAddCopyScreen language"));
            }));
    rows->addWidget(m_languageField);
    return box;
}

QWidget* StaffAddCopyScreen::buildPlacement()
{
    QVBoxLayout* rows = nullptr;
    QWidget* box = section(tr2(QStringLiteral("Where it goes"), QStringLiteral("کہاں رکھنی ہے")),
                           QStringLiteral("staffAddCopyPlacement"), rows);
    rows->setSpacing(10);
    auto* rackContent = new QWidget;
    rackContent->setMinimumHeight(qCeil(28_r));
    auto* rackRow = bareRow(rackContent);
    rackRow->setSpacing(10);
    rackRow->addWidget(new IconView(AppIcon::Place, 20_r, AppColors::primary, rackContent), 0, Qt::AlignVCenter);
    // The label inside is exchanged by renderRack, so just the slot is created here.
    m_rackTextSlot = bareColumn();
    rackRow->addLayout(m_rackTextSlot, 1);
    rackRow->addWidget(new IconView(AppIcon::KeyboardArrowDown, 22_r, AppColors::muted, rackContent), 0,
                       Qt::AlignVCenter);
    m_rackCard = new StaffCard(
        rackContent, [this] { spawn(pickRack(), QStringLiteral("StaffAddCopyScreen rack")); },
        StaffCard::defaultPadding, AppColors::surface);
    m_rackCard->setObjectName(QStringLiteral("staffAddCopyRack"));
    m_rackCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    rows->addWidget(m_rackCard);
    m_rackError = new AppLabel(QString(), appTextStyle(TypeScale::label, {.color = AppColors::errorText}), box);
    m_rackError->setObjectName(QStringLiteral("staffAddCopyRackError"));
    m_rackError->setWordWrap(true);
    m_rackError->hide();
    rows->addWidget(m_rackError);

    auto* countRow = bareRow();
    countRow->setSpacing(10);
    countRow->addWidget(heading(tr2(QStringLiteral("How many"), QStringLiteral("تعداد"))), 1, Qt::AlignVCenter);
    // A click travels from the stepper to setCopies, which stores the number and writes it back
    // with setValue. Without that write-back the number on screen would not move.
    m_stepper = new StaffCountStepper(
        m_copies, [this](int copies) { setCopies(copies); }, box);
    countRow->addWidget(m_stepper, 0, Qt::AlignVCenter);
    rows->addSpacing(4);
    rows->addLayout(countRow);

    // A wrapper around the field, so that the row can be shown for one copy and hidden for
    // several.
    m_accessionRow = new QWidget(box);
    auto* accessionRows = bareColumn(m_accessionRow);
    m_accession = new AppTextField(
        AppTextFieldOptions{.label = tr2(QStringLiteral("Accession no."), QStringLiteral("ایکسیشن نمبر")),
                            .badge = optionalBadge()},
        m_accessionRow);
    m_accession->setObjectName(QStringLiteral("staffAddCopyAccession"));
    connectEdits(m_accession);
    accessionRows->addWidget(m_accession);
    rows->addWidget(m_accessionRow);

    rows->addSpacing(4);
    rows->addWidget(heading(tr2(QStringLiteral("Condition"), QStringLiteral("حالت"))));
    // These words are the stored values: chooseCondition keeps the chosen one, and newCopies sends
    // it unchanged. Translating them here would change what is sent.
    QWidget* chips
        = staffChoiceRow({QStringLiteral("Good"), QStringLiteral("Fair"), QStringLiteral("Damaged")}, m_condition,
                         m_conditionChips, [this](const QString& condition) { chooseCondition(condition); });
    chips->setObjectName(QStringLiteral("staffAddCopyCondition"));
    rows->addWidget(chips);
    return box;
}

void StaffAddCopyScreen::connectEdits(AppTextField* field)
{
    // An edit takes away the service's message of that field and the banner.
    connect(field, &AppTextField::textChanged, this, guarded("StaffAddCopyScreen edit", [this, field] {
                // The service's message goes first, since validating with it still in place would
                // keep the field in error. Just a field that already shows an error is validated
                // again, so typing in a fresh field does not bring one up.
                field->setServerError(std::nullopt);
                if (field->errorText())
                    field->validate();
                showBanner(std::nullopt);
            }));
}

void StaffAddCopyScreen::showEvent(QShowEvent* event)
{
    runGuarded("StaffAddCopyScreen::showEvent", [&] {
        QWidget::showEvent(event);
        // The choice lists load once the page is shown, and a scanned ISBN lands in
        // the field from the start.
        if (!m_focused) {
            // A page is shown again when the one above it closes. The flag keeps that from adding
            // a second subscription and from pulling the focus back to the ISBN.
            m_focused = true;
            m_options = m_container.watch(staffBookOptionsProvider, this,
                                          [this](const AsyncValue<StaffBookOptions>&) { optionsChanged(); });
            // Called once directly, so that lists which are already loaded are used without
            // waiting for a change.
            optionsChanged();
            m_isbn->lineEdit()->setFocus(Qt::OtherFocusReason);
        }
    });
}

// --- State shown

bool StaffAddCopyScreen::usesMatch() const
{
    return m_useMatch && m_result && m_result->catalogue.id.has_value();
}

// Brings the whole page in line with the state. Use it when the result or m_useMatch changes,
// because these affect several sections at once; smaller changes call just their own render
// method.
void StaffAddCopyScreen::render()
{
    chooseDefaultMaterialType();
    renderLookup();
    m_details->setVisible(!usesMatch());
    renderCover();
    renderRack();
    m_accessionRow->setVisible(m_copies == 1);
    renderButtons();
}

void StaffAddCopyScreen::renderLookup()
{
    // hide() takes the old panel off the screen at once, while deleteLater waits for the event
    // loop. The wait matters: this can run from a click on the match panel's own button, and
    // deleting it here would destroy the button while its signal is still being handled.
    for (QWidget* old : {static_cast<QWidget*>(m_match), static_cast<QWidget*>(m_note)}) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    // Set to null before the early return below, so that no member points at a widget that is
    // about to be deleted.
    m_match = nullptr;
    m_note = nullptr;
    if (!m_result)
        return;
    if (usesMatch()) {
        m_match = new StaffCatalogMatch(m_loader, m_result->catalogue, [this] { notThisBook(); });
        m_lookupSlot->addWidget(m_match);
        return;
    }
    // Without a match there are three outcomes: details were found, the sources answered but had
    // none, or the sources could not be asked. The last two need different words because a failed
    // lookup says nothing about the ISBN.
    if (m_result->hasMetadata()) {
        m_note = new InfoNote(tr2(QStringLiteral("Details found. Check them and save."),
                                  QStringLiteral("تفصیلات مل گئیں۔ دیکھ کر محفوظ کریں۔")),
                              InfoNoteOptions{.icon = AppIcon::CheckCircle});
    } else if (m_result->providersAvailable) {
        m_note = new InfoNote(tr2(QStringLiteral("No details found for this ISBN. Fill in the title below."),
                                  QStringLiteral("اس آئی ایس بی این کی تفصیلات نہیں ملیں۔ نیچے عنوان درج کریں۔")),
                              InfoNoteOptions{.icon = AppIcon::InfoOutline});
    } else {
        m_note = new InfoNote(tr2(QStringLiteral("Book lookup is unavailable right now. Fill in the details below."),
                                  QStringLiteral("کتاب کی تلاش ابھی دستیاب نہیں۔ نیچے تفصیلات درج کریں۔")),
                              InfoNoteOptions{.icon = AppIcon::InfoOutline});
    }
    m_note->setObjectName(QStringLiteral("staffAddCopyNote"));
    m_lookupSlot->addWidget(m_note);
}

void StaffAddCopyScreen::renderCover()
{
    // A match that brings its own cover needs no picker. A match without one keeps the section, so
    // that a photo can still be added.
    const bool matchHasCover = usesMatch() && !m_result->catalogue.coverUrl.value_or(QString()).isEmpty();
    m_coverSection->setVisible(!matchHasCover);
    // Read before the old picker is hidden, because hiding a widget takes the focus away from it.
    const bool hadFocus = m_cover && m_cover->isAncestorOf(QApplication::focusWidget());
    if (m_cover) {
        // Deleted later for the same reason as the match panel: the Remove button of this very
        // picker can be what started the call.
        m_cover->hide();
        m_cover->deleteLater();
    }
    std::optional<QString> online;
    // A cover from the lookup is offered just for a new title; with a match in use, the catalogue
    // entry speaks for the book.
    if (!usesMatch() && m_result)
        online = m_result->metadata.coverImageUrl;
    // The title on the drawn jacket comes from the catalogue for a match and from the typed text
    // otherwise, which is why typing a title renders the cover again.
    const QString title = usesMatch() ? m_result->catalogue.title.value_or(QString()) : m_title->text();
    m_cover = new StaffCoverPicker(
        m_loader,
        StaffCoverPickerOptions{.ownPhoto = m_photo,
                                .onlineCover = online,
                                .title = title,
                                .error = m_coverErrorText,
                                .onPick = [this] { spawn(pickCover(), QStringLiteral("StaffAddCopyScreen cover")); },
                                .onRemove =
                                    [this] {
                                        m_photo.reset();
                                        renderCover();
                                    }});
    m_coverSlot->addWidget(m_cover);
    // The focus goes to the pick button, which exists in each state of the picker. The Remove
    // button may be gone after the rebuild.
    if (hadFocus)
        m_cover->pickButton()->setFocus(Qt::OtherFocusReason);
}

void StaffAddCopyScreen::renderRack()
{
    const QString chooseRack = tr2(QStringLiteral("Choose Rack"), QStringLiteral("ریک منتخب کریں"));
    // Grey while no rack is chosen.
    if (m_rackText) {
        m_rackText->hide();
        m_rackText->deleteLater();
    }
    // A new label each time, since the colour is part of the style it is created with: dark for a
    // chosen rack, the hint colour for the invitation to choose one.
    m_rackText = new AppLabel(
        m_rack ? m_rack->label : chooseRack,
        appTextStyle(TypeScale::rowTitle,
                     {.color = m_rack ? AppColors::ink : AppColors::hint, .fontWeight = QFont::DemiBold}));
    m_rackText->setObjectName(QStringLiteral("staffAddCopyRackText"));
    m_rackText->setMaxLines(2);
    m_rackText->setWordWrap(true);
    m_rackTextSlot->addWidget(m_rackText);
    // The card gets one spoken name made of the section's title and the present choice, for
    // example "Where it goes: Choose Rack".
    m_rackCard->setAccessibleName(tr2(QStringLiteral("Where it goes"), QStringLiteral("کہاں رکھنی ہے"))
                                  + QStringLiteral(": ") + (m_rack ? m_rack->label : chooseRack));
    m_rackError->setText(m_rackErrorText.value_or(QString()));
    m_rackError->setVisible(m_rackErrorText.has_value());
}

// Derives both buttons from m_lookingUp, m_save and m_copies. It also runs as the busy callback of
// m_save, so the save button follows the start and end of a request without a call from save().
void StaffAddCopyScreen::renderButtons()
{
    m_lookUp->setEnabled(!m_lookingUp);
    m_lookUp->setLabel(m_lookingUp ? QString() : tr2(QStringLiteral("Look up"), QStringLiteral("تلاش")));
    // The label is empty during a lookup, so the name is set separately to keep the button
    // announced.
    m_lookUp->setAccessibleName(tr2(QStringLiteral("Look up"), QStringLiteral("تلاش")));
    m_lookUpSpinner->setVisible(m_lookingUp);
    const bool saving = m_save.isBusy();
    m_saveButton->setEnabled(!saving);
    m_saveButton->setIcon(saving ? std::nullopt : std::optional<AppIcon>(AppIcon::Add));
    m_saveButton->setLabel(saving ? tr2(QStringLiteral("Saving…"), QStringLiteral("محفوظ ہو رہا ہے…"))
                                  : staffAddBooksLabel(m_copies));
}

void StaffAddCopyScreen::showBanner(const std::optional<QString>& message)
{
    // Hiding leaves the old text in place; it is replaced before the banner is next shown.
    if (message)
        m_banner->setError(bannerTitle(), *message);
    m_banner->setVisible(message.has_value());
}

// --- Changes

void StaffAddCopyScreen::optionsChanged()
{
    const AsyncValue<StaffBookOptions> value = m_container.read(staffBookOptionsProvider);
    // While a reload is in progress without a value the earlier lists are kept, so the pickers
    // stay usable. They are dropped when loading has ended without one.
    if (value.hasValue())
        m_choices = *value.value();
    else if (!value.isLoading())
        m_choices.reset();
    chooseDefaultMaterialType();
}

void StaffAddCopyScreen::chooseDefaultMaterialType()
{
    // An existing choice is never replaced, so a reload of the lists cannot undo what the user
    // picked. Returning on an empty list also protects the front() call below.
    if (!m_choices || m_materialType || m_choices->materialTypes.isEmpty())
        return;
    const QList<StaffOption>& types = m_choices->materialTypes;
    // Compared in lower case, so "Book" matches as well. From "DVD, Book" this picks Book; from
    // "Map, DVD", where nothing matches, it takes Map as the first.
    const auto book = std::find_if(types.begin(), types.end(), [](const StaffOption& type) {
        return type.name.toLower() == QLatin1String("book");
    });
    m_materialType = book != types.end() ? *book : types.front();
    m_materialTypeField->setText(m_materialType->name);
}

// Runs on each change of the text. Forgetting the last asked ISBN means that a number changed and
// then typed back can be looked up again with Enter.
void StaffAddCopyScreen::isbnEdited()
{
    // A result answers the ISBN it was asked for; another ISBN must not be added
    // under its title or with its details.
    if (m_latestIsbn.text() != m_isbn->text().trimmed())
        m_latestIsbn.forget();
    // The comparison is between trimmed texts, so a blank added after the number keeps the result,
    // while one digit more or less drops it.
    if (m_result && m_isbn->text().trimmed() != m_resultIsbn) {
        // Both are reset before render(), which then removes the panel or note and brings the
        // details section back.
        m_result.reset();
        m_useMatch = false;
        render();
    }
}

void StaffAddCopyScreen::setCopies(int copies)
{
    // The same limits as the stepper's, so m_copies and the number on show cannot differ.
    m_copies = std::clamp(copies, StaffCountStepper::minimum, StaffCountStepper::maximum);
    m_stepper->setValue(m_copies);
    // Hiding the field is not enough: newCopies sends its text whether or not it is visible.
    // Clearing it keeps one accession number from being sent for several copies.
    if (m_copies > 1) {
        m_accession->setText(QString());
        m_accession->setServerError(std::nullopt);
        // The field is validated again to take down a message that was already showing.
        if (m_accession->errorText())
            m_accession->validate();
    }
    m_accessionRow->setVisible(m_copies == 1);
    renderButtons();
}

void StaffAddCopyScreen::chooseCondition(const QString& condition)
{
    m_condition = condition;
}

void StaffAddCopyScreen::notThisBook()
{
    // Has to be read before render(), which hides the panel together with its button.
    const bool hadFocus = m_match && m_match->isAncestorOf(QApplication::focusWidget());
    // The result itself is kept, so its metadata can still supply a cover and the extra details
    // for the new title.
    m_useMatch = false;
    render();
    // The panel's button went with it: the keyboard goes on to the form.
    if (hadFocus)
        m_title->setFocus(Qt::OtherFocusReason);
}

void StaffAddCopyScreen::clearFailure()
{
    m_failure.reset();
    // These are the fields that placeFailure can write to. A field that gets a service message
    // there has to be listed here as well, or the message would outlast the next attempt.
    for (AppTextField* field : {m_isbn, m_title, m_year, m_materialTypeField, m_accession})
        field->setServerError(std::nullopt);
    // The ISBN field has no rule of its own: what it shows came from the service.
    if (m_isbn->errorText())
        m_isbn->validate();
    // The rack and the cover are not text fields, so their messages live in members and vanish
    // when the two are rendered again below.
    m_rackErrorText.reset();
    m_coverErrorText.reset();
    showBanner(std::nullopt);
    renderRack();
    renderCover();
}

bool StaffAddCopyScreen::validateForm()
{
    // Just fields that are on show are checked. A hidden title or year in error would block the
    // save with nothing visible to correct.
    QList<AppTextField*> fields{m_isbn};
    if (!usesMatch())
        fields << m_title << m_year << m_materialTypeField;
    if (m_copies == 1)
        fields << m_accession;
    AppTextField* firstInvalid = nullptr;
    for (AppTextField* field : fields)
        if (!field->validate() && !firstInvalid)
            firstInvalid = field;
    if (firstInvalid) {
        firstInvalid->setFocus(Qt::OtherFocusReason);
        // The focus alone may leave the field outside the visible part of a long form. The 24
        // keeps some space above and below it.
        m_page->scrollArea()->ensureWidgetVisible(firstInvalid, 0, 24);
    }
    return !firstInvalid;
}

// Spreads a service failure over the fields its keys name and decides whether the banner is
// needed. With lookupOnly just the ISBN is touched, so that a failed lookup does not mark an
// untouched form as incomplete.
void StaffAddCopyScreen::placeFailure(const DataException& failure, bool lookupOnly)
{
    const auto messageOf = [&failure](const char* key) { return failure.fieldError(QString::fromLatin1(key)); };
    bool placed = false;
    m_isbn->setServerError(messageOf("isbn"));
    if (lookupOnly) {
        // Only the ISBN is checked now; the form is checked when it is saved.
        placed = !m_isbn->validate();
    } else {
        m_title->setServerError(messageOf("title"));
        m_year->setServerError(messageOf("publication_year"));
        m_materialTypeField->setServerError(messageOf("material_type_id"));
        m_accession->setServerError(messageOf("accession_number"));
        m_rackErrorText = messageOf("shelf_id");
        // isVisibleTo asks whether the section would show if this page did, so the answer does not
        // depend on the page itself being on screen.
        const bool coverShown = m_coverSection->isVisibleTo(this);
        m_coverErrorText = coverShown ? messageOf("cover_image") : std::nullopt;
        // Collects the keys whose messages the user can see at this moment. With a match in use, a
        // message for "title" has no visible field: it does not count as placed, and the banner
        // reports the failure instead.
        QStringList shown{QStringLiteral("isbn"), QStringLiteral("shelf_id")};
        if (!usesMatch())
            shown << QStringLiteral("title") << QStringLiteral("publication_year")
                  << QStringLiteral("material_type_id");
        if (m_copies == 1)
            shown << QStringLiteral("accession_number");
        if (coverShown)
            shown << QStringLiteral("cover_image");
        for (const QString& key : std::as_const(shown))
            placed = placed || failure.fieldError(key).has_value();
        // Brings up the messages set above and moves the focus to the first field in error. The
        // rack and cover messages are shown by the two render calls after it.
        validateForm();
        renderRack();
        renderCover();
    }
    // A failure with nothing to put under a field is told whole.
    showBanner(placed ? std::nullopt : std::optional<QString>(failure.toString()));
}

void StaffAddCopyScreen::dropFocus()
{
    // The focus is cleared just when it lies inside this page, so a field elsewhere in the
    // application keeps it.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

StaffNewCopies StaffAddCopyScreen::newCopies() const
{
    // The 0 stands in when no rack is chosen. save() stops before this point in that case, so a
    // request is built with a real shelf.
    StaffNewCopies copies{.shelfId = m_rack ? m_rack->shelf.id : 0,
                          .copies = m_copies,
                          .condition = m_condition,
                          .accessionNumber = m_accession->text()};
    // A matched title needs its id alone. Returning here leaves out the detail fields, which are
    // hidden now but may still hold text from before.
    if (usesMatch()) {
        copies.genericBookId = m_result->catalogue.id;
        return copies;
    }
    copies.title = m_title->text();
    copies.authors = m_authors->text();
    copies.isbn = m_isbn->text();
    copies.publisher = m_publisher->text();
    copies.year = m_year->text();
    if (m_materialType)
        copies.materialTypeId = m_materialType->id;
    if (m_language)
        copies.languageId = m_language->id;
    // These values have no field on the form and come straight from the lookup. They belong to the
    // ISBN on show, because isbnEdited drops the result when the number changes.
    if (m_result) {
        const StaffBookMetadata& found = m_result->metadata;
        copies.description = found.description;
        copies.pageCount = found.pageCount;
        copies.coverImageUrl = found.coverImageUrl;
        copies.googleBookId = found.googleBookId;
    }
    copies.withOwnPhoto = m_photo.has_value();
    return copies;
}

// --- Requests and pickers

QCoro::Task<void> StaffAddCopyScreen::lookUp()
{
    const QString isbn = m_isbn->text().trimmed();
    if (isbn.isEmpty())
        co_return;
    // Recorded before the wait, so that Enter pressed again during the request is recognised as
    // the same question.
    m_latestIsbn.begin(isbn);
    dropFocus();
    // Each lookup gets a number. If a scan starts lookup 2 while 1 is waiting, the answer to 1
    // finds m_lookup at 2 and is dropped, even if it arrives last.
    const int lookup = ++m_lookup;
    m_lookingUp = true;
    clearFailure();
    renderButtons();
    const QPointer<StaffAddCopyScreen> self(this);
    const auto repository = m_container.read(staffRepository);
    std::optional<StaffIsbnLookup> answer;
    std::optional<DataException> failure;
    // The failure is kept and not handled in the catch block, so that an error passes the same
    // checks for a closed page or a newer lookup as an answer does.
    try {
        answer = co_await repository->apiIsbn(isbn);
    } catch (const DataException& error) {
        failure = error;
    }
    // A later lookup took over: only its answer counts.
    if (!self || !ScreenTask::isOpen(self) || lookup != m_lookup)
        co_return;
    // Comes after the check above on purpose: an outdated lookup must not stop the spinner of the
    // one that replaced it.
    m_lookingUp = false;
    // The field reads another ISBN now: the answer belongs to none on screen.
    if (m_isbn->text().trimmed() != isbn) {
        // The buttons still have to be restored, since this was the latest lookup and no other one
        // will do it.
        renderButtons();
        co_return;
    }
    if (failure) {
        m_latestIsbn.failed(isbn);
        m_result.reset();
        m_useMatch = false;
        m_failure = failure;
        // The old result is removed from the page before the failure is placed, so the message
        // does not stand beside a match or note from an earlier ISBN.
        render();
        placeFailure(*failure, true);
        co_return;
    }
    m_result = answer;
    // The number that was asked, in its trimmed form, which is what isbnEdited compares with.
    m_resultIsbn = isbn;
    m_useMatch = answer->catalogue.id.has_value();
    // Found details overwrite the four fields, and a value missing from the answer empties its
    // field, so nothing from another book is left behind. When nothing was found, the text already
    // typed stays.
    if (!m_useMatch && answer->hasMetadata()) {
        const StaffBookMetadata& found = answer->metadata;
        m_title->setText(found.title.value_or(QString()));
        m_authors->setText(found.authors.join(QStringLiteral(", ")));
        m_publisher->setText(found.publisher.value_or(QString()));
        m_year->setText(found.publicationYear ? QString::number(*found.publicationYear) : QString());
    }
    render();
}

QCoro::Task<void> StaffAddCopyScreen::scanIsbn()
{
    Navigator* stack = Navigator::of(this);
    if (!stack)
        co_return;
    const QPointer<StaffAddCopyScreen> self(this);
    const StaffScanArgs args{.mode = StaffScanMode::Isbn, .intent = StaffScanIntent::Any};
    const QVariant answer = co_await stack->pushNamed(RouteNames::staffScan, QVariant::fromValue(args));
    // The scan page may close without a code. A QVariant that holds no string is then ignored, and
    // the ISBN already in the field stays.
    if (!self || !ScreenTask::isOpen(self) || answer.metaType() != QMetaType::fromType<QString>())
        co_return;
    // Setting the text runs isbnEdited first, which drops the result of another ISBN before the
    // new lookup begins.
    m_isbn->setText(answer.toString());
    co_await lookUp();
}

QCoro::Task<void> StaffAddCopyScreen::pickRack()
{
    const QPointer<StaffAddCopyScreen> self(this);
    // Read on each call, so the picker starts from the library selected at that moment.
    const std::optional<qint64> library = m_container.read(selectedStaffLibraryIdProvider);
    const std::optional<StaffRackChoice> chosen = co_await pickStaffRack(this, m_container, library);
    // Closing the picker without a choice gives no value and leaves the earlier rack and its
    // message as they were.
    if (!self || !ScreenTask::isOpen(self) || !chosen)
        co_return;
    m_rack = chosen;
    m_rackErrorText.reset();
    showBanner(std::nullopt);
    renderRack();
}

QCoro::Task<void> StaffAddCopyScreen::pickCover()
{
    const QPointer<StaffAddCopyScreen> self(this);
    const std::optional<QString> photo = co_await pickStaffCoverPhoto(this);
    if (!self || !ScreenTask::isOpen(self) || !photo)
        co_return;
    // Just the path is kept here. The file can still disappear before saving, which is why save()
    // tests it again.
    m_photo = photo;
    m_coverErrorText.reset();
    showBanner(std::nullopt);
    renderCover();
}

QCoro::Task<void> StaffAddCopyScreen::pickMaterialType()
{
    // Until the lists are loaded a tap does nothing, as there would be no options to offer.
    if (!m_choices)
        co_return;
    const QPointer<StaffAddCopyScreen> self(this);
    const std::optional<StaffOption> chosen = co_await showOptionPicker(
        this, [](const StaffOption& option) { return option.name; }, m_choices->materialTypes, materialTypeTitle(),
        m_materialType);
    if (!self || !ScreenTask::isOpen(self) || !chosen)
        co_return;
    m_materialType = chosen;
    m_materialTypeField->setText(chosen->name);
    // Picker fields are not covered by connectEdits, so the steps it does for typed fields are
    // repeated here by hand, in the same order.
    m_materialTypeField->setServerError(std::nullopt);
    if (m_materialTypeField->errorText())
        m_materialTypeField->validate();
    showBanner(std::nullopt);
}

QCoro::Task<void> StaffAddCopyScreen::pickLanguage()
{
    if (!m_choices)
        co_return;
    const QPointer<StaffAddCopyScreen> self(this);
    const std::optional<StaffOption> chosen = co_await showOptionPicker(
        this, [](const StaffOption& option) { return option.name; }, m_choices->languages, languageTitle(), m_language);
    if (!self || !ScreenTask::isOpen(self) || !chosen)
        co_return;
    // No error handling is needed: this field has no validator, and placeFailure never writes to
    // it.
    m_language = chosen;
    m_languageField->setText(chosen->name);
}

// Checks the form, the rack and the photo in turn and sends the request when all three pass. Each
// failed check returns before anything is sent and leaves the input as it is.
QCoro::Task<void> StaffAddCopyScreen::save()
{
    if (m_save.isBusy())
        co_return;
    // Comes before validateForm, because a message left from the last attempt would count as an
    // error and block the new one.
    clearFailure();
    if (!validateForm())
        co_return;
    // The rack is a card and not a field, so validateForm does not cover it, and a missing one is
    // reported with a toast.
    if (!m_rack) {
        CustomToast::showSnack(this,
                               tr2(QStringLiteral("Choose the Rack for the new books."),
                                   QStringLiteral("نئی کتابوں کے لیے ریک منتخب کریں۔")),
                               true);
        co_return;
    }
    // A copy, so that the file tested below is also the one that is sent.
    const std::optional<QString> photo = m_photo;
    if (photo && !isReadableFile(*photo)) {
        // The photo stays chosen, so that it can be changed or removed.
        m_failure = DataException(
            0,
            tr2(QStringLiteral("The cover photo can no longer be read. Choose it again or remove it."),
                QStringLiteral("سرورق کی تصویر اب پڑھی نہیں جا سکتی۔ اسے دوبارہ منتخب کریں یا ہٹا دیں۔")));
        showBanner(m_failure->toString());
        co_return;
    }
    const QPointer<StaffAddCopyScreen> self(this);
    try {
        // The form is turned into JSON before the wait, so edits made while the request runs do
        // not change it. The request holds QPointers to the page and the container and can
        // therefore finish after the page has closed.
        const std::optional<QList<StaffCopy>> copies = co_await m_save.run(
            sendNewCopies(m_container.read(staffRepository), QPointer<QWidget>(this),
                          QPointer<ProviderContainer>(&m_container), newCopies().toJson(), photo));
        // No value means there is no outcome for this page to show, so the toast and the
        // navigation are skipped.
        if (!copies || !self)
            co_return;
        refreshStaffCirculation(m_container);
        CustomToast::showSnack(this, staffBooksAddedText(copies->size()));
        Navigator* stack = Navigator::of(this);
        if (!stack)
            co_return;
        // The request succeeded but returned no copies, so there is no first one to open. The page
        // simply leaves the stack.
        if (copies->isEmpty()) {
            stack->removeRoute(this);
            co_return;
        }
        // This page's own place: a page opened above it meanwhile stays where it is.
        const StaffCopy first = copies->front();
        // This page gives up its place here, so nothing after the call touches its members. With
        // several new copies the first one is opened, and it is passed along together with its id.
        stack->replaceRoute(this, RouteNames::staffCopy,
                            QVariant::fromValue(StaffCopyArgs{
                                .copyId = first.id, .copy = first, .autoAction = StaffCopyAutoAction::None}));
    } catch (const DataException& error) {
        // The screen task rethrows only to a screen that is still open.
        if (!self)
            co_return;
        // When this reports the 401 as handled, the form adds no message of its own.
        if (showSessionExpiredOn401(m_container, error))
            co_return;
        m_failure = error;
        placeFailure(error, false);
    }
}
