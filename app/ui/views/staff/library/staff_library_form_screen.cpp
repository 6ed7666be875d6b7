/*
 * Creates a library, or edits the one it is given, in a single form. Input passes local
 * validators, body turns it into JSON and save sends it; field errors from the service come back
 * by key and are set on the fields registered for those keys. The screen holds the photo's state
 * and showPhoto pushes it into the photo block, which draws it and emits signals. Saving and the
 * two pickers are coroutines that check after an await whether the form still exists and is open
 * before they touch it.
 */
#include "views/staff/library/staff_library_form_screen.h"

#include "l10n/app_localizations.h"
#include "models/record_json.h"
#include "providers/place_options_state.h"
#include "providers/staff_state.h"
#include "repository/staff_repository.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/common/staff_sheet.h"
#include "views/common/request_state.h"
#include "views/staff/common/staff_place_controls.h"
#include "widgets/bare_layout.h"
#include "widgets/local_picture.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/icon_view.h"
#include "widgets/image_loader.h"
#include "widgets/option_picker.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paint_util.h"
#include "widgets/pictures.h"
#include "widgets/screen_task.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The limit is also written out in the message of validateLibraryName, in both languages; change
// them together.
constexpr int nameLimit = 255;
constexpr int phoneLimit = 20;
constexpr qreal photoRadius = 14;
// The service's name for the photo in its field errors.
const QString photoKey = QStringLiteral("image");

QString optionalBadge()
{
    return tr2("Optional", "اختیاری");
}
QString photoTitle()
{
    return tr2("Library photo", "لائبریری کی تصویر");
}

AppLabel* sectionLabel(const QString& label, QWidget* parent)
{
    return new AppLabel(label, appTextStyle(TypeScale::label, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}),
                        parent);
}

// A chosen photo file, filling its box and clipped to rounded corners.
class LocalPhoto : public QWidget
{
public:
    LocalPhoto(const QString& path, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("chosenPhoto"));
        // Read once here, so that repainting never goes back to the file.
        m_image = readLocalPicture(path);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("LocalPhoto::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            const QRectF box = rect();
            // Set before either drawing path, so the placeholder gets the same rounded corners as
            // the photo.
            painter.setClipPath(roundedBox(box, photoRadius));
            // A file that could not be read as a picture shows the placeholder instead of an empty
            // box.
            if (m_image.isNull()) {
                paintImagePlaceholder(painter, box, AppIcon::LocalLibrary);
                return;
            }
            drawCovering(painter, box, m_image);
        });
    }

private:
    QImage m_image;
};

// A box 16:9 across the width it is given, its one child filling it.
class WideFrame : public QWidget
{
public:
    explicit WideFrame(QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // Takes ownership of the picture and destroys the previous one at once. The explicit show is
    // needed because a child added to a parent that is already on screen stays hidden until it is
    // shown.
    void setPicture(QWidget* picture)
    {
        delete m_picture;
        m_picture = picture;
        picture->setParent(this);
        picture->setGeometry(rect());
        picture->show();
    }

    bool hasHeightForWidth() const override { return true; }
    // Multiplies before dividing, as 9 / 16 alone is 0 in whole numbers. A width of 320 gives 180,
    // the same as the size hint; 343 gives 192, rounded down.
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override { return QSize(320, 180); }

protected:
    // The frame has no layout, so the picture is resized by hand to keep filling it.
    void resizeEvent(QResizeEvent*) override
    {
        if (m_picture)
            m_picture->setGeometry(rect());
    }

private:
    QPointer<QWidget> m_picture;
};

}  // namespace

// Like the other validators here, returns nothing for valid input and the message to show
// otherwise. Spaces at the ends do not count, just as body leaves them out: 255 characters pass,
// 256 do not.
std::optional<QString> validateLibraryName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return tr2("Please enter your library’s name.", "براہ کرم اپنی لائبریری کا نام درج کریں۔");
    if (trimmed.size() > nameLimit)
        return tr2("Use 255 characters or fewer.", "255 یا اس سے کم حروف استعمال کریں۔");
    return std::nullopt;
}

std::optional<QString> validateLibraryMapLink(const QString& link)
{
    const QString trimmed = link.trimmed();
    // The link is optional, so an empty one is valid.
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return std::nullopt;
    // The Urdu message opens with the Latin address: a right-to-left mark ahead of it
    // makes the line read, and align, as Urdu, and the address keeps its own order.
    return tr2(QStringLiteral("Enter a full link starting with https://"),
               QString(QChar(0x200F)) + QChar(0x2066) + QStringLiteral("https://") + QChar(0x2069)
                   + QStringLiteral(" سے شروع ہونے والا مکمل لنک درج کریں"));
}

std::optional<QString> validateLibraryEmail(const QString& email)
{
    // Checks the rough shape only: one @ with something before it, and after it a dot with text on
    // both sides, without spaces. "a@b" fails for want of the dot. Static, so the pattern is built
    // once.
    static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty() || shape.match(trimmed).hasMatch())
        return std::nullopt;
    return tr2("Enter a valid email address.", "درست ای میل ایڈریس درج کریں۔");
}

// Checks nothing but the length: 20 characters pass, 21 do not, and an empty number is valid
// because the field is optional.
std::optional<QString> validateLibraryPhone(const QString& phone)
{
    if (phone.trimmed().size() > phoneLimit)
        return tr2("Please enter a valid phone number.", "براہ کرم درست فون نمبر درج کریں۔");
    return std::nullopt;
}

// --- LibraryPhotoBlock

LibraryPhotoBlock::LibraryPhotoBlock(std::shared_ptr<ImageLoader> loader, QWidget* parent)
    : QWidget(parent),
      m_loader(std::move(loader)),
      m_frameSlot(bareColumn())
{
    setObjectName(QStringLiteral("libraryPhoto"));
    auto* column = bareColumn(this);
    column->setSpacing(int(8_h));
    column->addWidget(sectionLabel(photoTitle(), this));
    // Still empty at this point. It reserves the place between title and error for the frame,
    // which the first call of display puts in.
    column->addLayout(m_frameSlot);
    m_error = new AppLabel(QString(), appTextStyle(TypeScale::note, {.color = AppColors::errorText}), this);
    m_error->setObjectName(QStringLiteral("photoError"));
    m_error->setWordWrap(true);
    // Hidden means "no error": errorText reads this state, so the label must start hidden.
    m_error->hide();
    column->addWidget(m_error);

    auto* buttons = bareRow();
    buttons->setSpacing(8);
    m_pick = new AppButton(tr2("Add photo", "تصویر شامل کریں"), AppButtonStyle::Plain,
                           {.icon = AppIcon::PhotoCamera,
                            .height = 40_h,
                            .fontSize = TypeScale::body,
                            .expand = false,
                            .look = textButtonLook()},
                           this);
    m_pick->setObjectName(QStringLiteral("pickPhotoButton"));
    // The block chooses nothing itself. It reports the click, and the form changes the state and
    // calls display again.
    connect(m_pick, &QAbstractButton::clicked, this,
            guarded("LibraryPhotoBlock pick", [this] { Q_EMIT pickRequested(); }));
    buttons->addWidget(m_pick);
    m_undo = new AppButton(tr2("Undo", "واپس لیں"), AppButtonStyle::Plain,
                           {.height = 40_h,
                            .fontSize = TypeScale::body,
                            .expand = false,
                            .look = AppButtonLook{Qt::transparent, AppColors::error, {}, 0}},
                           this);
    m_undo->setObjectName(QStringLiteral("undoPhotoButton"));
    connect(m_undo, &QAbstractButton::clicked, this,
            guarded("LibraryPhotoBlock undo", [this] { Q_EMIT undoRequested(); }));
    buttons->addWidget(m_undo);
    buttons->addStretch(1);
    column->addLayout(buttons);
}

void LibraryPhotoBlock::display(const std::optional<QString>& photoPath, const std::optional<QString>& imageUrl,
                                const std::optional<QString>& error, bool pickEnabled)
{
    // A newly chosen file comes before the library's stored picture, and that before the
    // placeholder. A null and an empty address both count as no picture.
    const QString url = imageUrl.value_or(QString());
    const QString shows = photoPath ? QStringLiteral("file")
        : !url.isEmpty()            ? QStringLiteral("picture")
                                    : QStringLiteral("placeholder");
    // The form calls this for each change of state, also when just the error or the button
    // changes. Rebuilding only for a different picture keeps the file from being read, or the
    // image widget from being made, again.
    if (!m_frame || shows != m_shows || photoPath != m_shownPath || imageUrl != m_shownUrl) {
        // The cast holds because m_frame is assigned nowhere but below, with a WideFrame; on the
        // first call it is null and stays null.
        auto* frame = static_cast<WideFrame*>(m_frame.data());
        if (!frame) {
            frame = new WideFrame(this);
            frame->setObjectName(QStringLiteral("photoFrame"));
            m_frameSlot->addWidget(frame);
            m_frame = frame;
        }
        if (photoPath)
            frame->setPicture(new LocalPhoto(*photoPath, frame));
        else
            frame->setPicture(
                new AppImage(m_loader, url, {.radius = photoRadius, .placeholderIcon = AppIcon::LocalLibrary}, frame));
        m_shows = shows;
        m_shownPath = photoPath;
        m_shownUrl = imageUrl;
    }
    // The text is set first, as the reading direction in the next line is worked out from it.
    m_error->setText(error.value_or(QString()));
    m_error->setLayoutDirection(naturalDirection(m_error->text()));
    // Depends on whether there is an error and not on its text, so an empty message still counts
    // as one for errorText.
    m_error->setVisible(error.has_value());
    m_pick->setLabel(shows == QLatin1String("placeholder") ? tr2("Add photo", "تصویر شامل کریں")
                                                           : tr2("Change photo", "تصویر تبدیل کریں"));
    m_pick->setEnabled(pickEnabled);
    // Undo takes back a file chosen in this form; it is not offered for the picture the library
    // already has.
    m_undo->setVisible(photoPath.has_value());
}

std::optional<QString> LibraryPhotoBlock::errorText() const
{
    // Asks isHidden and not isVisible, which would also be false while the form itself is not on
    // screen and would lose the error.
    return m_error->isHidden() ? std::nullopt : std::optional<QString>(m_error->text());
}

// --- StaffLibraryFormScreen

StaffLibraryFormScreen::StaffLibraryFormScreen(ProviderContainer& container,
                                               const std::optional<StaffManagedLibrary>& library, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_library(library),
      m_type(library && library->type == QStringLiteral("private") ? QStringLiteral("private")
                                                                   : QStringLiteral("public")),
      m_countryId(library ? library->countryId : std::nullopt),
      m_cityId(library ? library->cityId : std::nullopt)
{
    setObjectName(QStringLiteral("staffLibraryForm"));
    auto* page = new FormPage(
        new SubPageHeader(isNew() ? tr2("New library", "نئی لائبریری") : tr2("Edit library", "لائبریری میں ترمیم")),
        QMargins(20, 8, 20, 28), this);
    auto* layout = bareColumn(this);
    layout->addWidget(page);
    QVBoxLayout* column = page->column();
    column->setSpacing(int(16_h));
    const auto starting = [&](const std::optional<QString>& value) { return value.value_or(QString()); };

    // The calls to addField run in screen order, since each one appends its field to the column.
    m_name = addField(column, "libraryNameField",
                      {.label = tr2("Library name", "لائبریری کا نام"),
                       .hint = tr2("e.g. Central Community Library", "مثلاً سینٹرل کمیونٹی لائبریری"),
                       .validator = &validateLibraryName,
                       .textCapitalization = TextCapitalization::Words,
                       .required = true},
                      {QStringLiteral("name")});

    auto* typeBlock = new QWidget;
    auto* typeColumn = bareColumn(typeBlock);
    typeColumn->setSpacing(int(8_h));
    typeColumn->addWidget(sectionLabel(tr2("Library type", "لائبریری کی قسم"), typeBlock));
    auto* chips = bareRow();
    chips->setSpacing(8);
    // One of the two chips starts selected, because the constructor turns any type other than
    // "private", and a new library's missing one, into "public".
    for (const auto& [value, label] : {std::pair{QStringLiteral("public"), tr2("Public", "عوامی")},
                                       std::pair{QStringLiteral("private"), tr2("Private", "نجی")}}) {
        auto* chip = new AppChoiceChip(label, value == m_type, typeBlock);
        chip->setObjectName(QStringLiteral("typeChip_") + value);
        // The plain value is kept on the chip, as its label changes with the language. typeChip
        // and chooseType compare this property.
        chip->setProperty("typeValue", value);
        connect(chip, &QAbstractButton::clicked, this,
                guarded("Library type", [this, value = value] { chooseType(value); }));
        chips->addWidget(chip);
        m_chips << chip;
    }
    chips->addStretch(1);
    typeColumn->addLayout(chips);
    column->addWidget(typeBlock);

    m_description
        = addField(column, "libraryDescriptionField",
                   {.label = tr2("Description", "تفصیل"),
                    .badge = optionalBadge(),
                    .hint = tr2("Share a short introduction to this library", "اس لائبریری کا مختصر تعارف لکھیں"),
                    .keyboardType = KeyboardType::Multiline,
                    .textCapitalization = TextCapitalization::Sentences,
                    .maxLines = 3},
                   {QStringLiteral("description")});
    // Read-only, so its text changes just through the prefill below and pickCity. It takes errors
    // under four keys, because the service may object to the city or the country and neither has
    // another field here.
    m_city = addField(column, "libraryCityField",
                      {.label = tr2("City", "شہر"),
                       .badge = optionalBadge(),
                       .hint = tr2("Select", "منتخب کریں"),
                       .readOnly = true,
                       .picker = true,
                       .suffix = new IconView(AppIcon::KeyboardArrowDown, 22_r, AppColors::muted)},
                      {QStringLiteral("city_id"), QStringLiteral("country_id"), QStringLiteral("library_city"),
                       QStringLiteral("library_country")});
    connect(m_city, &AppTextField::tapped, this,
            guarded("Library city", [this] { spawn(pickCity(), QStringLiteral("library city")); }));
    m_location = addField(column, "libraryAddressField",
                          {.label = tr2("Address", "پتہ"),
                           .badge = optionalBadge(),
                           .hint = tr2("Street, neighborhood, or building", "گلی، محلہ یا عمارت"),
                           .textCapitalization = TextCapitalization::Sentences},
                          {QStringLiteral("location")});
    m_mapLink = addField(column, "libraryMapLinkField",
                         {.label = tr2("Map link", "نقشے کا لنک"),
                          .badge = optionalBadge(),
                          .hint = tr2("Paste Google Maps link", "گوگل میپس کا لنک پیسٹ کریں"),
                          .validator = &validateLibraryMapLink,
                          .keyboardType = KeyboardType::Url},
                         {QStringLiteral("map_link")});
    m_email = addField(column, "libraryEmailField",
                       {.label = tr2("Library contact email", "لائبریری کا رابطہ ای میل"),
                        .badge = optionalBadge(),
                        .validator = &validateLibraryEmail,
                        .keyboardType = KeyboardType::EmailAddress},
                       {QStringLiteral("contact_email")});
    m_phone = addField(column, "libraryPhoneField",
                       {.label = tr2("Library contact phone", "لائبریری کا رابطہ فون"),
                        .badge = optionalBadge(),
                        .validator = &validateLibraryPhone,
                        .keyboardType = KeyboardType::Phone,
                        .textInputAction = TextInputAction::Done},
                       {QStringLiteral("contact_phone")});

    // Filled in before textChanged is connected further down, so that the prefill is not taken for
    // typing.
    m_name->setText(starting(library ? library->name : std::nullopt));
    m_description->setText(starting(library ? library->description : std::nullopt));
    m_city->setText(starting(library ? library->city : std::nullopt));
    m_location->setText(starting(library ? library->location : std::nullopt));
    m_mapLink->setText(starting(library ? library->mapLink : std::nullopt));
    m_email->setText(starting(library ? library->contactEmail : std::nullopt));
    m_phone->setText(starting(library ? library->contactPhone : std::nullopt));

    // Enter in a one-line field moves on to the next one-line field that takes typing.
    const QList<QPair<AppTextField*, AppTextField*>> chain{
        {m_name, m_location}, {m_location, m_mapLink}, {m_mapLink, m_email}, {m_email, m_phone}};
    // The chain passes over the description, where Enter makes a new line, and the city, which is
    // chosen from a list. It ends at the phone field, whose key is set to Done.
    for (const auto& [from, to] : chain) {
        connect(from, &AppTextField::submitted, this,
                guarded("Library form next field", [to = to] { to->setFocus(Qt::TabFocusReason); }));
    }
    // Typing in these fields drops the service's messages of the last save.
    for (AppTextField* field : {m_name, m_mapLink, m_email, m_phone})
        connect(field, &AppTextField::textChanged, this,
                guarded("Library form typing", [this] { clearServerErrors(); }));

    m_photo = new LibraryPhotoBlock(container.read(imageLoaderProvider));
    connect(m_photo, &LibraryPhotoBlock::pickRequested, this,
            guarded("Library photo pick", [this] { spawn(pickPhoto(), QStringLiteral("library photo")); }));
    connect(m_photo, &LibraryPhotoBlock::undoRequested, this, guarded("Library photo undo", [this] {
                // Forgets only the chosen file, so the library's stored picture, if there is one,
                // comes back.
                m_photoPath.reset();
                showPhoto();
                // The undo button has just been hidden by showPhoto, so the focus it held needs a
                // new place.
                m_photo->pickButton()->setFocus(Qt::OtherFocusReason);
            }));
    column->addWidget(m_photo);
    showPhoto();

    m_save = new AppButton(QString(), AppButtonStyle::Primary);
    m_save->setObjectName(QStringLiteral("saveLibraryButton"));
    connect(m_save, &QAbstractButton::clicked, this,
            guarded("Library save", [this] { spawn(save(), QStringLiteral("library save")); }));
    column->addSpacing(int(4_h));
    column->addWidget(m_save);
    column->addStretch(1);
    // Gives the save button its label, as it was made without one. It needs both m_save and
    // m_photo, so it cannot run earlier.
    setSaving(false);
    // Setting the focus on the screen itself lands in the name field.
    setFocusProxy(m_name);
}

// Registers a field in three places: the column shows it, m_form validates it, and m_serverKeys
// tells which of the service's errors belong to it. A field added without this would be left out
// of validation and error display.
AppTextField* StaffLibraryFormScreen::addField(QVBoxLayout* column, const char* objectName,
                                               const AppTextFieldOptions& options, QStringList serverKeys)
{
    auto* field = new AppTextField(options);
    field->setObjectName(QString::fromLatin1(objectName));
    column->addWidget(field);
    m_form.add(field);
    m_serverKeys.append({field, std::move(serverKeys)});
    return field;
}

// Null when no chip stands for the value.
AppChoiceChip* StaffLibraryFormScreen::typeChip(const QString& value) const
{
    for (AppChoiceChip* chip : m_chips) {
        if (chip->property("typeValue").toString() == value)
            return chip;
    }
    return nullptr;
}

// Goes through each registered field, including those the service did not complain about, so that
// their messages match this answer and not an earlier one.
void StaffLibraryFormScreen::showServerErrors(const DataException& failure)
{
    for (const auto& [field, keys] : std::as_const(m_serverKeys))
        field->setServerError(failure.firstFieldError(keys));
    m_photoServerError = failure.fieldError(photoKey);
    // Run for its effects, not its result: it redraws the photo block with the new error and moves
    // the focus to the photo button when that is the only problem.
    validate();
}

void StaffLibraryFormScreen::clearServerErrors()
{
    m_form.clearServerErrors();
    // Changes the state only; the label follows at the next showPhoto.
    m_photoServerError.reset();
}

// Sets both chips anew, so one is always selected: a second click on the current type leaves it as
// it was. m_type is what body sends.
void StaffLibraryFormScreen::chooseType(const QString& value)
{
    m_type = value;
    for (AppChoiceChip* chip : m_chips)
        chip->setSelected(chip->property("typeValue").toString() == value);
}

// The one path from the screen's state to the photo block. Call it after changing the path, the
// photo's error, m_saving or m_photoBusy, or the block keeps showing the old state.
void StaffLibraryFormScreen::showPhoto()
{
    m_photo->display(m_photoPath, m_library ? m_library->imageUrl : std::nullopt, m_photoServerError,
                     !m_saving && !m_photoBusy);
}

void StaffLibraryFormScreen::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_save->setLabel(saving        ? tr2("Saving…", "محفوظ ہو رہا ہے…")
                         : isNew() ? tr2("Create library", "لائبریری بنائیں")
                                   : tr2("Save", "محفوظ کریں"));
    showPhoto();
}

// Clears the focus only when it lies inside this form, so that a page above it keeps its own.
void StaffLibraryFormScreen::dropFocus()
{
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

bool StaffLibraryFormScreen::validate()
{
    const bool fieldsValid = m_form.validate();
    // Must come before errorText is read. save clears the service's errors first, and this carries
    // that to the label; otherwise the photo message of the last attempt would block the next one.
    showPhoto();
    const bool photoValid = !m_photo->errorText();
    // The photo's message is the first to act on when no field has one.
    if (fieldsValid && !photoValid)
        m_photo->pickButton()->setFocus(Qt::OtherFocusReason);
    return fieldsValid && photoValid;
}

Json StaffLibraryFormScreen::body() const
{
    const auto textOf = [](AppTextField* field) -> Json {
        const QString value = field->text().trimmed();
        // An empty field is sent as null and not left out, so that clearing a text while editing
        // reaches the service. The name needs no such case, as validate refuses a blank one.
        return value.isEmpty() ? Json(nullptr) : Json(value.toStdString());
    };
    Json body = Json::object();
    body["name"] = m_name->text().trimmed().toStdString();
    body["type"] = m_type.toStdString();
    body["description"] = textOf(m_description);
    body["location"] = textOf(m_location);
    body["map_link"] = textOf(m_mapLink);
    body["contact_email"] = textOf(m_email);
    body["contact_phone"] = textOf(m_phone);
    // Sent after a pick, or when both ids are known already. A record with country 5, no city id
    // and no pick sends neither key, so saving something else does not send a null for its city.
    if (m_cityPicked || (m_countryId && m_cityId)) {
        body["country_id"] = jsonOrNull(m_countryId);
        body["city_id"] = jsonOrNull(m_cityId);
    }
    return body;
}

QCoro::Task<void> StaffLibraryFormScreen::save()
{
    // A second click while a request runs must not create the library twice.
    if (m_saving)
        co_return;
    dropFocus();
    // Comes before validate, because messages left from the last save would otherwise count
    // against the new input.
    clearServerErrors();
    if (!validate())
        co_return;
    setSaving(true);

    const QPointer<StaffLibraryFormScreen> self(this);
    const QPointer<ProviderContainer> container(&m_container);
    // What the request and the steps after it need is read before the await, so that a photo pick
    // finishing meanwhile cannot change what is sent.
    const bool creating = isNew();
    const std::optional<qint64> libraryId = m_library ? std::optional<qint64>(m_library->id) : std::nullopt;
    const std::optional<QString> photo = m_photoPath;
    Json request = body();
    const auto repository = m_container.read(staffRepository);
    std::optional<StaffManagedLibrary> saved;
    std::optional<QString> failureText;
    try {
        saved = co_await repository->apiSaveLibrary(std::move(request), libraryId, photo);
    } catch (const DataException& failure) {
        // A form that was left says nothing about the refusal and touches none of its members.
        if (!self || !ScreenTask::isOpen(self))
            co_return;
        setSaving(false);
        // An expired session is reported by that call, so no further message follows.
        if (showSessionExpiredOn401(m_container, failure))
            co_return;
        // Without field errors there is no field to mark, so the failure is shown as a whole.
        if (!failure.fieldErrors() || failure.fieldErrors()->empty()) {
            CustomToast::showSnack(this, requestFailureText(failure.toString()), true);
        } else {
            showServerErrors(failure);
            // A message for a key no field shows (the type) would be seen nowhere.
            QStringList shownKeys{photoKey};
            for (const auto& [field, keys] : std::as_const(m_serverKeys))
                shownKeys += keys;
            if (const std::optional<QString> others = failure.firstFieldErrorBesides(shownKeys))
                CustomToast::showSnack(this, *others, true);
        }
        co_return;
    } catch (...) {
        // Not reported here: failures of other kinds leave saved empty and are handled together
        // below.
        failureText = describeException(std::current_exception());
    }
    if (!saved) {
        // Not a refusal of the service: the form stays as typed and says what went wrong.
        if (self && ScreenTask::isOpen(self)) {
            setSaving(false);
            CustomToast::showSnack(this, failureText.value_or(QString()), true);
        }
        co_return;
    }

    // The service has the library: the lists read it again also when the form has
    // been left meanwhile.
    if (container)
        spawn(refreshStaffLibraries(*container), QStringLiteral("library saved"));
    if (!self || !ScreenTask::isOpen(self))
        co_return;
    // The form acts on its own page: one opened above it meanwhile (a scan) stays.
    Navigator* stack = Navigator::of(this);
    // A new library's page takes the form's place, so going back does not return to a form that
    // would create it again. An edit just closes the form, with true as its result.
    if (creating) {
        CustomToast::showSnack(this, tr2("Library created.", "لائبریری بن گئی۔"));
        if (stack)
            stack->replaceRoute(this, RouteNames::staffLibraryDetail, QVariant::fromValue(saved->id));
    } else {
        CustomToast::showSnack(this, tr2("Changes saved.", "تبدیلیاں محفوظ ہو گئیں۔"));
        if (stack)
            stack->removeRoute(this, QVariant(true));
    }
}

QCoro::Task<void> StaffLibraryFormScreen::pickCity()
{
    dropFocus();
    const QPointer<StaffLibraryFormScreen> self(this);
    // A list that failed before is asked for again.
    if (m_container.read(cityOptionsProvider).hasError())
        m_container.invalidate(cityOptionsProvider);
    QList<City> cities;
    // Kept apart from the list, because an empty list of cities is a valid answer and not a
    // failure.
    bool loaded = false;
    try {
        cities = co_await m_container.future(libraryCityOptionsProvider);
        loaded = true;
    } catch (...) { }
    // Checked after each await in this coroutine, as the form can be left both during the loading
    // and while the picker is open.
    if (!self || !ScreenTask::isOpen(self))
        co_return;
    if (!loaded) {
        CustomToast::showSnack(this, tr2("Couldn't load this.", "یہ لوڈ نہیں ہو سکا۔"), true);
        m_city->setFocus(Qt::OtherFocusReason);
        co_return;
    }
    // Stays empty when no city is set or the saved one is not in the list; the picker then opens
    // without a current choice.
    std::optional<City> current;
    for (const City& city : cities) {
        if (m_cityId && city.id == m_cityId)
            current = city;
    }
    const std::optional<City> chosen = co_await showOptionPicker(
        this, [](const City& city) { return city.name.value_or(QString()); }, cities,
        tr2("Select the library’s city", "لائبریری کا شہر منتخب کریں"), current);
    if (!self || !ScreenTask::isOpen(self))
        co_return;
    // Before the test for a choice, so that closing the picker without one also brings the focus
    // back to the field.
    m_city->setFocus(Qt::OtherFocusReason);
    if (!chosen)
        co_return;
    // City and country come from the same record, so the two ids cannot contradict each other.
    m_cityId = chosen->id;
    m_countryId = chosen->countryId;
    m_city->setText(chosen->name.value_or(QString()));
    // Makes body send both ids even if the chosen city has no country.
    m_cityPicked = true;
    // Done by hand, since the city field is not among those whose textChanged clears the messages.
    clearServerErrors();
}

QCoro::Task<void> StaffLibraryFormScreen::pickPhoto()
{
    if (m_saving || m_photoBusy)
        co_return;
    dropFocus();
    // Set before the await, so that a second click cannot open another picker; showPhoto disables
    // the button at the same time.
    m_photoBusy = true;
    showPhoto();
    const QPointer<StaffLibraryFormScreen> self(this);
    std::optional<QString> path;
    std::optional<QString> failure;
    try {
        path = co_await pickStaffPhoto(
            this, photoTitle(),
            tr2("A photo of the entrance or reading room helps members recognise the library.",
                "داخلی دروازے یا مطالعہ گاہ کی تصویر سے ممبرز لائبریری پہچان سکتے ہیں۔"));
    } catch (...) {
        failure = describeException(std::current_exception());
    }
    if (!self || !ScreenTask::isOpen(self))
        co_return;
    // Reset for a chosen photo, a cancelled pick and a failure alike, or the button would stay
    // disabled.
    m_photoBusy = false;
    // Without a path the earlier choice stays, so cancelling does not drop a photo picked before.
    if (path) {
        m_photoPath = path;
        clearServerErrors();
    }
    showPhoto();
    // Keyboard users carry on from the photo's button.
    m_photo->pickButton()->setFocus(Qt::OtherFocusReason);
    if (failure)
        CustomToast::showSnack(this, *failure, true);
}
