/*
 * Builds the panels and counted texts for adding copies of a book. The catalogue match and the
 * cover picker are built once from the values they are given and have no setters, so a change of
 * state means building a new one. The stepper is the exception: it lives on, reports a wanted
 * number through its callback and changes when setValue is called. User actions leave through
 * callbacks wrapped in guarded, and none of these widgets sends a request to save anything.
 */
#include "views/staff/circulation/add_copy/staff_add_copy_parts.h"

#include "l10n/app_localizations.h"
#include "models/book.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/staff/common/staff_card.h"
#include "views/staff/common/staff_pictures.h"
#include "widgets/bare_layout.h"
#include "widgets/local_picture.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/pictures.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

AppButton* textButton(const QString& label, std::optional<AppIcon> icon, const QColor& color)
{
    // Starts from the shared text button look and replaces the foreground colour alone, so the
    // other properties follow the theme.
    AppButtonLook look = textButtonLook();
    look.foreground = color;
    return new AppButton(
        label, AppButtonStyle::Plain,
        AppButtonOptions{.icon = icon, .height = 36_h, .fontSize = TypeScale::body, .expand = false, .look = look});
}

}  // namespace

// Zero and one have sentences of their own because the wording differs, not just the number. From
// two on the count goes through formatCount and is placed where each language needs it: first in
// English, in the middle of the sentence in Urdu.
QString staffCatalogueCountText(qint64 copies)
{
    if (copies == 0)
        return tr2(QStringLiteral("None of this book in your libraries yet. This adds the first one."),
                   QStringLiteral("یہ کتاب ابھی آپ کی لائبریریوں میں نہیں۔ یہ پہلی شامل کرے گا۔"));
    if (copies == 1)
        return tr2(QStringLiteral("1 of this book in your libraries. This adds another."),
                   QStringLiteral("یہ کتاب آپ کی لائبریریوں میں 1 ہے۔ یہ ایک اور شامل کرے گا۔"));
    const QString number = Utils::formatCount(copies);
    return tr2(number + QStringLiteral(" of this book in your libraries. This adds more."),
               QStringLiteral("یہ کتاب آپ کی لائبریریوں میں ") + number + QStringLiteral(" ہیں۔ یہ مزید شامل کرے گا۔"));
}

QString staffAddBooksLabel(int copies)
{
    // One is singular in both languages. Other numbers, zero included, take the plural form with
    // the formatted count.
    if (copies == 1)
        return tr2(QStringLiteral("Add 1 book"), QStringLiteral("1 کتاب شامل کریں"));
    const QString number = Utils::formatCount(copies);
    return tr2(QStringLiteral("Add ") + number + QStringLiteral(" books"),
               number + QStringLiteral(" کتابیں شامل کریں"));
}

QString staffBooksAddedText(qsizetype copies)
{
    // The Urdu verb changes with the number as well as the noun, so the singular is a full
    // sentence of its own and not a changed ending.
    if (copies == 1)
        return tr2(QStringLiteral("1 book added"), QStringLiteral("1 کتاب شامل ہو گئی"));
    const QString number = Utils::formatCount(copies);
    return tr2(number + QStringLiteral(" books added"), number + QStringLiteral(" کتابیں شامل ہو گئیں"));
}

// --- StaffCatalogMatch

StaffCatalogMatch::StaffCatalogMatch(std::shared_ptr<ImageLoader> loader, const StaffCatalogueTitle& title,
                                     std::function<void()> onNotThis, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("staffCatalogMatch"));
    auto* content = new QWidget;
    auto* row = bareRow(content);
    row->setSpacing(12);
    row->addWidget(new StaffJacket(std::move(loader), title.title, title.authors, title.coverUrl, 48, 68, content), 0,
                   Qt::AlignTop);
    auto* text = bareColumn();
    text->setSpacing(3);
    auto* known = new AppLabel(
        tr2(QStringLiteral("Already in the ZARVO catalog"), QStringLiteral("ZARVO کیٹلاگ میں پہلے سے موجود")),
        appTextStyle(TypeScale::note, {.color = AppColors::success, .fontWeight = QFont::Bold}), content);
    known->setObjectName(QStringLiteral("staffCatalogKnown"));
    text->addWidget(known);
    // A catalogue entry may lack a title; the label is then created with an empty text, so the
    // later steps need no null check.
    auto* name = new AppLabel(title.title.value_or(QString()),
                              appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}),
                              content);
    name->setObjectName(QStringLiteral("staffCatalogTitle"));
    name->setWordWrap(true);
    name->setMaxLines(2);
    text->addWidget(name);
    // Without authors no label is added, since an empty one would still take a line and the
    // spacing around it. With several they are joined, for example "A. Khan, B. Malik".
    if (!title.authors.isEmpty()) {
        auto* authors = new AppLabel(title.authors.join(QStringLiteral(", ")),
                                     appTextStyle(TypeScale::label, {.color = AppColors::muted}), content);
        authors->setObjectName(QStringLiteral("staffCatalogAuthors"));
        authors->setWordWrap(true);
        authors->setMaxLines(2);
        text->addWidget(authors);
    }
    m_count = new AppLabel(staffCatalogueCountText(title.copiesInMyLibraries),
                           appTextStyle(TypeScale::label, {.color = AppColors::bodyText}), content);
    m_count->setObjectName(QStringLiteral("staffCatalogCount"));
    m_count->setWordWrap(true);
    text->addWidget(m_count);
    m_notThis = textButton(
        tr2(QStringLiteral("Not this book? Enter the details"), QStringLiteral("یہ کتاب نہیں؟ تفصیلات درج کریں")),
        std::nullopt, AppColors::primary);
    m_notThis->setObjectName(QStringLiteral("staffCatalogNotThis"));
    // The callback is moved into the connection and is not usable in this constructor afterwards.
    connect(m_notThis, &QAbstractButton::clicked, this, guarded("StaffCatalogMatch not this", std::move(onNotThis)));
    text->addWidget(m_notThis, 0, Qt::AlignLeading);
    row->addLayout(text, 1);

    auto* card = new StaffCard(content, {}, StaffCard::defaultPadding, AppColors::sage);
    // Maximum makes the size hint the upper limit of the height, so a tall page does not stretch
    // the card.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* layout = bareColumn(this);
    layout->addWidget(card);
}

// --- StaffLocalPhoto

StaffLocalPhoto::StaffLocalPhoto(const QString& path, const QString& title, qreal width, qreal height, qreal radius,
                                 QWidget* parent)
    : QWidget(parent),
      m_title(title),
      m_radius(radius)
{
    setObjectName(QStringLiteral("staffLocalPhoto"));
    // Both sides are scaled by the width factor, which keeps the proportions on screens of another
    // shape. The size has to be set before the picture is read, because size() then gives the
    // decoding target: a box of 64 by 92 at a device pixel ratio of 2 asks for 128 by 184.
    setFixedSize(qCeil(ScreenUtil::w(width)), qCeil(ScreenUtil::w(height)));
    // Decoded at about the size drawn: a camera's photo is far larger than the box.
    m_photo = readLocalPicture(path, (QSizeF(size()) * devicePixelRatioF()).toSize());
}

QSize StaffLocalPhoto::sizeHint() const
{
    return size();
}

void StaffLocalPhoto::paintEvent(QPaintEvent*)
{
    runGuarded("StaffLocalPhoto::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box = rect();
        const qreal radius = ScreenUtil::r(m_radius);
        QPainterPath clip;
        clip.addRoundedRect(box, radius, radius);
        // The clip is set before either branch draws, so the photo and the drawn jacket both get
        // the rounded corners.
        painter.setClipPath(clip);
        // A null image means the file gave no picture. The jacket drawn from the title takes its
        // place, so the box is not left blank.
        if (m_photo.isNull()) {
            paintDrawnJacket(painter, box, Book{.title = m_title});
            return;
        }
        drawCovering(painter, box, m_photo);
    });
}

// --- StaffCoverPicker

StaffCoverPicker::StaffCoverPicker(std::shared_ptr<ImageLoader> loader, const StaffCoverPickerOptions& options,
                                   QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("staffCoverPicker"));
    // An empty address counts as no online cover. The preview and the note both use this flag, so
    // the note cannot speak of an online cover that was not passed on.
    const bool online = options.onlineCover && !options.onlineCover->isEmpty();
    auto* content = new QWidget;
    auto* row = bareRow(content);
    row->setSpacing(14);
    QWidget* preview = nullptr;
    // The user's own photo wins over an online cover. Both previews have the same box of 64 by 92,
    // so the text beside them does not shift when one replaces the other.
    if (options.ownPhoto)
        preview = new StaffLocalPhoto(*options.ownPhoto, options.title, 64, 92, 6, content);
    else
        preview = new StaffJacket(std::move(loader), options.title, {}, online ? options.onlineCover : std::nullopt, 64,
                                  92, content);
    preview->setObjectName(QStringLiteral("staffCoverPreview"));
    row->addWidget(preview, 0, Qt::AlignTop);

    auto* text = bareColumn();
    text->setSpacing(6);
    QString note;
    // The same order of cases as for the preview: own photo, then online cover, then none. A
    // change to one order has to be made in the other too.
    if (options.ownPhoto)
        note = tr2(QStringLiteral("This photo will be the book's cover."),
                   QStringLiteral("یہ تصویر کتاب کا سرورق ہوگی۔"));
    else if (online)
        note = tr2(QStringLiteral("Cover from the online lookup. Take a photo to use your own instead."),
                   QStringLiteral("یہ سرورق آن لائن تلاش سے ملا ہے۔ اپنا سرورق لگانے کے لیے تصویر لیں۔"));
    else
        note = tr2(QStringLiteral("No cover yet. A photo helps members find the book."),
                   QStringLiteral("ابھی کوئی سرورق نہیں۔ تصویر سے ممبرز کو کتاب ڈھونڈنے میں مدد ملتی ہے۔"));
    m_note = new AppLabel(note, appTextStyle(TypeScale::bodySmall, {.color = AppColors::bodyText}), content);
    m_note->setObjectName(QStringLiteral("staffCoverNote"));
    m_note->setWordWrap(true);
    text->addWidget(m_note);
    // Created just when there is an error; otherwise m_error keeps its null default, and users of
    // errorLabel have to check for it.
    if (options.error) {
        m_error
            = new AppLabel(*options.error, appTextStyle(TypeScale::label, {.color = AppColors::errorText}), content);
        m_error->setObjectName(QStringLiteral("staffCoverError"));
        m_error->setWordWrap(true);
        text->addWidget(m_error);
    }
    auto* buttons = bareRow();
    buttons->setSpacing(4);
    m_pick = options.ownPhoto
        ? textButton(tr2(QStringLiteral("Change photo"), QStringLiteral("تصویر تبدیل کریں")), AppIcon::PhotoCamera,
                     AppColors::primary)
        : textButton(tr2(QStringLiteral("Add cover photo"), QStringLiteral("سرورق کی تصویر شامل کریں")),
                     AppIcon::PhotoCamera, AppColors::primary);
    m_pick->setObjectName(QStringLiteral("staffCoverPick"));
    // An empty callback leaves the button visible but unconnected. Calling an empty std::function
    // would throw, hence the test before connecting.
    if (options.onPick)
        connect(m_pick, &QAbstractButton::clicked, this, guarded("StaffCoverPicker pick", options.onPick));
    buttons->addWidget(m_pick);
    // There is something to remove only with an own photo. In the other cases m_remove stays null.
    if (options.ownPhoto) {
        m_remove = textButton(tr2(QStringLiteral("Remove"), QStringLiteral("ہٹائیں")), std::nullopt, AppColors::error);
        m_remove->setObjectName(QStringLiteral("staffCoverRemove"));
        if (options.onRemove)
            connect(m_remove, &QAbstractButton::clicked, this, guarded("StaffCoverPicker remove", options.onRemove));
        buttons->addWidget(m_remove);
    }
    // Takes the spare width so that the buttons stay together at the start of the row.
    buttons->addStretch();
    text->addLayout(buttons);
    text->addStretch();
    row->addLayout(text, 1);

    auto* card = new StaffCard(content);
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* layout = bareColumn(this);
    layout->addWidget(card);
}

// --- StaffCountStepper

StaffCountStepper::StaffCountStepper(int value, std::function<void(int)> onChange, QWidget* parent)
    : QWidget(parent),
      m_value(value),
      m_onChange(std::move(onChange)),
      m_minus(new PlainIconButton(AppIcon::Remove, tr2(QStringLiteral("One fewer"), QStringLiteral("ایک کم")),
                                  PlainIconButtonOptions{.iconSize = 22_r, .boxSize = 40_r}, this)),
      m_number(new AppLabel(
          QString(), appTextStyle(TypeScale::dialogTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}), this)),
      m_plus(new PlainIconButton(AppIcon::Add, tr2(QStringLiteral("One more"), QStringLiteral("ایک زیادہ")),
                                 PlainIconButtonOptions{.iconSize = 22_r, .boxSize = 40_r}, this))
{
    setObjectName(QStringLiteral("staffCountStepper"));
    m_minus->setObjectName(QStringLiteral("staffStepperMinus"));
    m_plus->setObjectName(QStringLiteral("staffStepperPlus"));
    m_number->setObjectName(QStringLiteral("staffStepperValue"));
    m_number->setAlignment(Qt::AlignCenter);
    // Two digits at most: the row keeps its width as the number changes.
    m_number->setMinimumWidth(qCeil(44_r));
    auto* row = bareRow(this);
    row->setSpacing(4);
    row->addWidget(m_minus);
    row->addWidget(m_number);
    row->addWidget(m_plus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A click does not change m_value. It passes the wanted number to the callback, and the
    // display changes when the owner answers with setValue. At 5 this asks for 4; at 1 it asks for
    // nothing.
    connect(m_minus, &QAbstractButton::clicked, this, guarded("StaffCountStepper minus", [this] {
                if (m_value > minimum && m_onChange)
                    m_onChange(m_value - 1);
            }));
    // The mirror of minus: 49 asks for 50, and at 50 the callback is not run.
    connect(m_plus, &QAbstractButton::clicked, this, guarded("StaffCountStepper plus", [this] {
                if (m_value < maximum && m_onChange)
                    m_onChange(m_value + 1);
            }));
    // Comes last because it writes to the label and both buttons. It also brings the starting
    // value into range, so a value of 0 passed in becomes 1.
    setValue(value);
}

// Shows a value without calling m_onChange, so an owner may call it from inside that callback
// without starting a loop.
void StaffCountStepper::setValue(int value)
{
    // Values outside the range are pulled to the nearest end: 0 becomes 1 and 60 becomes 50. The
    // enabled states below rely on this.
    m_value = std::clamp(value, minimum, maximum);
    m_number->setText(QString::number(m_value));
    m_number->setAccessibleName(QString::number(m_value));
    // A button that is disabled under the focus would leave the keyboard nowhere.
    const bool minusHadFocus = m_minus->hasFocus();
    const bool plusHadFocus = m_plus->hasFocus();
    m_minus->setEnabled(m_value > minimum);
    m_plus->setEnabled(m_value < maximum);
    // The other button can take the focus because the two ends differ, so both are never disabled
    // together. Reaching 1 disables minus while plus stays enabled.
    if (minusHadFocus && !m_minus->isEnabled())
        m_plus->setFocus(Qt::OtherFocusReason);
    if (plusHadFocus && !m_plus->isEnabled())
        m_minus->setFocus(Qt::OtherFocusReason);
}
