/*
 * Builds the form with which a reader applies to run a library, checks it and turns it into a
 * RequestOwnerRequest. setFormData brings in the options and the latest request; the pickers then
 * fill m_plan, m_country, m_city and m_screenshot, and showPlan and showScreenshot derive what is
 * visible from them. The submit button just emits a signal: checkedRequest validates and returns
 * the request or nothing, and showServerErrors puts the service's answer back under the fields.
 * Text fields are found in m_fields by name, so a name must be spelled alike in addField,
 * serverKeysOf and the lookups.
 */
#include "views/reader/request_owner/owner_application_form.h"

#include "l10n/app_localizations.h"
#include "route/auth_flow.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/common/proof_image.h"
#include "views/reader/request_owner/owner_status_card.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/card_column.h"
#include "widgets/local_picture.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/flow_layout.h"
#include "widgets/icon_view.h"
#include "widgets/notes.h"
#include "widgets/option_picker.h"
#include "widgets/screen_task.h"
#include "widgets/text_fields.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

// The service's names for what is not a text field.
const QString screenshotKey = QStringLiteral("transaction_screenshot");
const QString typeKey = QStringLiteral("library_type");

// The service's names for each text field; the first with a message is shown.
QStringList serverKeysOf(const QString& field)
{
    // Built once, on the first call. The keys are the names given to addField; the order in a list
    // matters, so for the country a message on library_country_id wins over one on
    // library_country.
    static const QHash<QString, QStringList> keys{
        {QStringLiteral("plan"), {QStringLiteral("package_id")}},
        {QStringLiteral("reference"), {QStringLiteral("transaction_reference")}},
        {QStringLiteral("libraryName"), {QStringLiteral("library_name")}},
        {QStringLiteral("country"), {QStringLiteral("library_country_id"), QStringLiteral("library_country")}},
        {QStringLiteral("city"), {QStringLiteral("library_city_id"), QStringLiteral("library_city")}},
        {QStringLiteral("address"), {QStringLiteral("library_address")}},
        {QStringLiteral("phone"), {QStringLiteral("library_phone")}},
        {QStringLiteral("email"), {QStringLiteral("library_email")}},
        {QStringLiteral("bank"), {QStringLiteral("bank_name")}},
        {QStringLiteral("accountTitle"), {QStringLiteral("bank_account_title")}},
        {QStringLiteral("accountNumber"), {QStringLiteral("bank_account_number")}},
        {QStringLiteral("iban"), {QStringLiteral("bank_iban")}},
    };
    // A name that is not in the table gives an empty list, for which showServerErrors finds no
    // message.
    return keys.value(field);
}

// Either of two fields will do: editing one answers the service's word on both.
QStringList contactFields()
{
    // Used as the list of fields to clear by both the phone and the email.
    return {QStringLiteral("phone"), QStringLiteral("email")};
}
QStringList accountFields()
{
    // The same pairing for the bank account, where a number or an IBAN is enough.
    return {QStringLiteral("accountNumber"), QStringLiteral("iban")};
}

// The parts may be empty, as a plan can lack a name or have a duration that gives no text.
// "Basic", "Free" and "1 year" become "Basic · Free · 1 year" in English.
QString dotted(const QStringList& parts)
{
    // On an Urdu line a mark after each part keeps a Latin price from pulling the
    // number of the next part ("1 سال") to its side.
    return joinNonBlank(parts, loc().isUrdu() ? QStringLiteral("\u200F · ") : QStringLiteral(" · "));
}

// Text of nothing but blanks counts as empty, in step with optionalText, which trims before it
// decides.
bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QString selectText()
{
    return tr2(QStringLiteral("Select"), QStringLiteral("منتخب کریں"));
}

// Shared by the validators of the phone and the email, so both fields ask in the same words.
QString contactMissing()
{
    return tr2(QStringLiteral("Add a phone number or an email."), QStringLiteral("فون نمبر یا ای میل شامل کریں۔"));
}

// Only what a phone number is written with: digits, "+", brackets, "-" and blanks.
QString phoneCharacters(const QString& text)
{
    // Used as an input formatter, so it returns what may stay in the field: "+92 30a0" becomes
    // "+92 300". The digits are compared with '0' to '9', so digits of other scripts are dropped
    // too.
    QString kept;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('(')
            || c == QLatin1Char(')') || c == QLatin1Char('-') || c == QLatin1Char(' '))
            kept += c;
    }
    return kept;
}

// An icon and a section's title.
QWidget* sectionTitle(AppIcon icon, const QString& text, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, int(22_h), 0, int(10_h));
    layout->setSpacing(int(8_w));
    // Made before the icon, which is centred on this label's first line; their order in the row
    // comes from the addWidget calls below.
    auto* label = new AppLabel(
        text, appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}), row);
    label->setWordWrap(true);
    auto* iconView = new IconView(icon, 20_r, AppColors::primary, row);
    iconView->centreOnFirstLineOf(label);
    layout->addWidget(iconView);
    layout->addWidget(label, 1);
    return row;
}

// One line of error text under a control that is not a text field.
AppLabel* fieldError(QWidget* parent)
{
    auto* label = new AppLabel(QString(), appTextStyle(TypeScale::caption, {.color = AppColors::errorText}), parent);
    label->setWordWrap(true);
    // In line with the messages under the text fields.
    label->setContentsMargins(int(14_w), 0, int(14_w), 0);
    // Hidden until showError has something to say; a hidden widget takes no room in its layout.
    label->hide();
    return label;
}

// Sets and clears alike: no error empties the label and hides it.
void showError(AppLabel* label, const std::optional<QString>& error)
{
    label->setText(error.value_or(QString()));
    // The service's messages are English on an Urdu page too.
    readInOwnDirection(label);
    label->setVisible(error.has_value());
}

// Makes a new icon for each field, since a widget can sit in one place at a time.
IconView* downArrow()
{
    return new IconView(AppIcon::KeyboardArrowDown, 22_r, AppColors::muted);
}

}  // namespace

QString platformPlanPriceLabel(const PlatformPackage& plan)
{
    // A missing price counts as 0 and so reads as free. isPaidPlan uses the same test, so the
    // label and the payment section agree.
    if (plan.price.value_or(0) > 0)
        return Utils::formatAmount(plan.price, plan.currency);
    return tr2(QStringLiteral("Free"), QStringLiteral("مفت"));
}

QString platformPlanDurationLabel(const PlatformPackage& plan)
{
    // Tested before the value, because a lifetime plan needs no number.
    if (plan.durationType == QStringLiteral("lifetime"))
        return tr2(QStringLiteral("Lifetime"), QStringLiteral("تاحیات"));
    // Years and months mean nothing without a number, so the label stays empty and the caller's
    // line leaves the duration out.
    if (!plan.durationValue)
        return QString();
    const QString n = QString::number(*plan.durationValue);
    // One has a wording of its own; other values put the number in front, so 3 gives "3 years".
    if (plan.durationType == QStringLiteral("years"))
        return *plan.durationValue == 1 ? tr2(QStringLiteral("1 year"), QStringLiteral("1 سال"))
                                        : tr2(n + QStringLiteral(" years"), n + QStringLiteral(" سال"));
    if (plan.durationType == QStringLiteral("months"))
        return *plan.durationValue == 1 ? tr2(QStringLiteral("1 month"), QStringLiteral("1 مہینہ"))
                                        : tr2(n + QStringLiteral(" months"), n + QStringLiteral(" مہینے"));
    // A duration type that is not known here gives no text rather than a bare number.
    return QString();
}

QString platformPlanLibrariesLabel(const PlatformPackage& plan)
{
    // No limit given means no limit. Tested first, as the lines below read the value.
    if (!plan.maxLibraries)
        return tr2(QStringLiteral("Unlimited libraries"), QStringLiteral("لامحدود لائبریریاں"));
    if (*plan.maxLibraries == 1)
        return tr2(QStringLiteral("1 library"), QStringLiteral("1 لائبریری"));
    // A limit of 5 reads "Up to 5 libraries".
    const QString n = QString::number(*plan.maxLibraries);
    return tr2(QStringLiteral("Up to ") + n + QStringLiteral(" libraries"),
               QStringLiteral("زیادہ سے زیادہ ") + n + QStringLiteral(" لائبریریاں"));
}

// The line for a plan in the picker, where the name is needed to tell plans apart.
QString platformPlanRowLabel(const PlatformPackage& plan)
{
    return dotted({plan.name.value_or(QString()), platformPlanPriceLabel(plan), platformPlanDurationLabel(plan)});
}

// The line under the plan field. The field itself already shows the name, so the number of
// libraries is given in its place.
QString platformPlanSummary(const PlatformPackage& plan)
{
    return dotted({platformPlanPriceLabel(plan), platformPlanDurationLabel(plan), platformPlanLibrariesLabel(plan)});
}

QString libraryTypeLabel(const QString& type)
{
    if (type == QLatin1String("public"))
        return tr2(QStringLiteral("Public"), QStringLiteral("عوامی"));
    if (type == QLatin1String("private"))
        return tr2(QStringLiteral("Private"), QStringLiteral("نجی"));
    if (type == QLatin1String("all"))
        return tr2(QStringLiteral("All"), QStringLiteral("سب"));
    // A type without a translation is shown as the service wrote it.
    return type;
}

// --- ProofThumbnail

ProofThumbnail::ProofThumbnail(QWidget* parent) : QWidget(parent)
{
    // The size is fixed here because setPath works out from it how large the picture is to be
    // read.
    setObjectName(QStringLiteral("screenshotThumbnail"));
    setFixedSize(int(64_r), int(64_r));
    hide();
}

void ProofThumbnail::setPath(const std::optional<QString>& path)
{
    // The picture is read at the screen's real pixels: a width of 64 at a ratio of 2 asks for 128,
    // so it stays sharp without holding the full image.
    const qreal ratio = devicePixelRatioF();
    m_picture = path ? readLocalPicture(*path, QSize(int(width() * ratio), int(height() * ratio))) : QImage();
    // Follows the path and not the picture, so a chosen file that gives no image still shows the
    // box, with the receipt icon in it.
    setVisible(path.has_value());
    update();
}

void ProofThumbnail::paintEvent(QPaintEvent*)
{
    // An exception must not travel out of a paint event into Qt's event handling, so the painting
    // runs inside the guard.
    runGuarded("ProofThumbnail::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Half a pixel in on each side, because a pen of width 1 is centred on its line: in a
        // widget 64 wide the box runs from 0.5 to 63.5 and the border covers 0 to 64 without being
        // cut.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath clip;
        clip.addRoundedRect(box, 10_r, 10_r);
        painter.setClipPath(clip);
        // Painted first, so it lies behind the icon and behind transparent parts of a picture.
        painter.fillRect(box, AppColors::sage);
        if (!m_picture.isNull()) {
            drawCovering(painter, box, m_picture);
        } else {
            paintIcon(painter, box, AppIcon::Receipt, 26_r, AppColors::muted);
        }
        // The clip follows the middle of the border, so it has to go before the border is drawn or
        // the outer half of the line would be lost.
        painter.setClipping(false);
        painter.setPen(QPen(AppColors::outline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 10_r, 10_r);
    });
}

// --- PlatformAccountCard

PlatformAccountCard::PlatformAccountCard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("platformAccountCard"));
    auto* outer = bareColumn(this);
    auto* box = new DecoratedBox({.fill = AppColors::surface, .border = AppColors::outline, .radius = 14_r},
                                 QMarginsF(16_w, 14_h, 12_w, 14_h), this);
    outer->addWidget(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(box->contentsMargins());
    column->setSpacing(int(8_h));
    auto* intro = new AppLabel(
        tr2(QStringLiteral("Pay the plan fee to this ZARVO account, then add the reference number and a screenshot of "
                           "the payment."),
            QStringLiteral(
                "پلان کی فیس اس ZARVO اکاؤنٹ میں ادا کریں، پھر ریفرنس نمبر اور ادائیگی کا اسکرین شاٹ شامل کریں۔")),
        appTextStyle(TypeScale::label, {.color = AppColors::muted}), box);
    intro->setWordWrap(true);
    column->addWidget(intro);
    // Holds the account's rows and nothing else, so setDetails can clear it without touching the
    // text above.
    m_rows = new CardColumn(int(2_h), box);
    column->addWidget(m_rows);
}

void PlatformAccountCard::setDetails(const PlatformBankDetails& details)
{
    // setDetails can be called again with newer details. The map and the list describe the rows
    // being removed, so all three are emptied together.
    m_rows->clear();
    m_copyButtons.clear();
    m_shown.clear();
    // The key is the same in both languages and serves for object names, copyButton and rows();
    // the label is what the reader sees.
    const struct
    {
        QString key;
        QString label;
        std::optional<QString> value;
    } rows[] = {
        {QStringLiteral("Bank"), tr2(QStringLiteral("Bank"), QStringLiteral("بینک")), details.bankName},
        {QStringLiteral("Account title"), tr2(QStringLiteral("Account title"), QStringLiteral("اکاؤنٹ ٹائٹل")),
         details.accountTitle},
        {QStringLiteral("Account number"), tr2(QStringLiteral("Account number"), QStringLiteral("اکاؤنٹ نمبر")),
         details.accountNumber},
        {QStringLiteral("IBAN"), QStringLiteral("IBAN"), details.iban},
    };
    for (const auto& row : rows) {
        const QString value = row.value.value_or(QString());
        // A value that is missing or empty gets no row and no copy button, so empty details leave
        // the card with its introduction alone.
        if (value.isEmpty())
            continue;
        auto* line = m_rows->add(new QWidget(m_rows));
        auto* layout = bareRow(line, int(8_w));
        // A function of the size, because fitToColumn is handed several sizes and needs the same
        // style for each.
        const auto labelStyle = [](qreal size) { return appTextStyle(size, {.color = AppColors::muted}); };
        auto* label = new AppLabel(row.label, labelStyle(TypeScale::label), line);
        label->setObjectName(QStringLiteral("accountLabel"));
        label->setWordWrap(true);
        label->fitToColumn(int(110_w), {TypeScale::label, TypeScale::caption, TypeScale::footnote}, labelStyle);
        auto* shown = new AppLabel(
            value, appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), line);
        shown->setObjectName(QStringLiteral("accountValue"));
        shown->setWordWrap(true);
        // Account numbers and names are written as the bank gives them.
        readInOwnDirection(shown);
        // The text names the value too, as in "Copy IBAN", so the buttons of different rows can be
        // told apart.
        auto* copy = new PlainIconButton(AppIcon::ContentCopy,
                                         tr2(QStringLiteral("Copy"), QStringLiteral("کاپی کریں")) + QStringLiteral(" ")
                                             + row.label,
                                         {.iconSize = 18_r, .color = AppColors::primary, .boxSize = 34_r}, line);
        copy->setObjectName(QStringLiteral("copy ") + row.key);
        // The value is captured by copy, since the table of rows ends with this method while the
        // button lives on.
        connect(copy, &QAbstractButton::clicked, this,
                guarded("copy account value", [value] { QApplication::clipboard()->setText(value); }));
        layout->addWidget(label, 0, Qt::AlignVCenter);
        layout->addWidget(shown, 1, Qt::AlignVCenter);
        layout->addWidget(copy, 0, Qt::AlignVCenter);
        m_copyButtons.insert(row.key, copy);
        // Keeps the row as text, such as "Bank: " followed by the name, in the order shown.
        m_shown << row.key + QStringLiteral(": ") + value;
    }
}

QStringList PlatformAccountCard::rows() const
{
    return m_shown;
}

// Takes the untranslated key, such as "Account number", on an Urdu page too. A value without a row
// has no button, and the result is then null.
QAbstractButton* PlatformAccountCard::copyButton(const QString& label) const
{
    return m_copyButtons.value(label);
}

// --- OwnerApplicationForm

OwnerApplicationForm::OwnerApplicationForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ownerApplicationForm"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(20_w), int(8_h), int(20_w), int(28_h));
    column->setSpacing(0);

    auto* intro = new AppLabel(
        tr2(QStringLiteral("Apply to manage your library on ZARVO. Choose a platform plan and add your library and "
                           "bank details — ZARVO reviews every request before owner access is granted."),
            QStringLiteral(
                "ZARVO پر اپنی لائبریری کا انتظام کرنے کے لیے درخواست دیں۔ پلیٹ فارم پلان منتخب کریں اور لائبریری اور "
                "بینک کی تفصیلات شامل کریں — مالک کی رسائی دینے سے پہلے ZARVO ہر درخواست کا جائزہ لیتا ہے۔")),
        appTextStyle(TypeScale::body, {.color = AppColors::muted}), this);
    intro->setObjectName(QStringLiteral("ownerIntro"));
    intro->setWordWrap(true);
    column->addWidget(intro);
    // An empty place between the introduction and the plan, kept so that setFormData can put the
    // status card there later.
    m_cardSlot = bareColumn();
    column->addLayout(m_cardSlot);

    column->addWidget(sectionTitle(AppIcon::WorkspacePremium,
                                   tr2(QStringLiteral("Platform plan"), QStringLiteral("پلیٹ فارم پلان")), this));
    // The field is read-only and just shows the plan's name, so its validator ignores the text and
    // looks at m_plan, which pickPlan sets.
    auto* plan = addField(QStringLiteral("plan"),
                          new AppTextField({.label = tr2(QStringLiteral("Plan"), QStringLiteral("پلان")),
                                            .hint = selectText(),
                                            .validator = [this](const QString&) -> std::optional<QString> {
                                                if (m_plan)
                                                    return std::nullopt;
                                                return tr2(QStringLiteral("Select a plan."),
                                                           QStringLiteral("پلان منتخب کریں۔"));
                                            },
                                            .readOnly = true,
                                            .picker = true,
                                            .suffix = downArrow(),
                                            .required = true},
                                           this));
    // The plan, country and city are changed by their pickers, which clear the service's error
    // themselves; that is why these fields have no clearOnEdit.
    connect(plan, &AppTextField::tapped, this,
            guarded("owner plan picker", [this] { spawn(pickPlan(), QStringLiteral("owner plan picker")); }));
    column->addWidget(plan);
    // The plan's summary under the field, once one is chosen.
    m_planHelper = new QWidget(this);
    auto* helperRow = new QHBoxLayout(m_planHelper);
    helperRow->setContentsMargins(0, int(6_h), 0, 0);
    helperRow->setSpacing(int(6_w));
    m_planSummary = new AppLabel(
        QString(), appTextStyle(TypeScale::footnote, {.color = AppColors::muted, .height = 1.3}), m_planHelper);
    m_planSummary->setObjectName(QStringLiteral("planSummary"));
    m_planSummary->setWordWrap(true);
    auto* helperIcon = new IconView(AppIcon::InfoOutline, 13_r, AppColors::muted, m_planHelper);
    helperIcon->centreOnFirstLineOf(m_planSummary);
    helperRow->addWidget(helperIcon);
    helperRow->addWidget(m_planSummary, 1);
    // Shown by showPlan as soon as there is a plan to summarise.
    m_planHelper->hide();
    column->addWidget(m_planHelper);

    // Built in the order they are read, which is also the order in which addField hands their
    // fields to m_form.
    column->addWidget(buildPayment());
    column->addWidget(buildLibrary());
    column->addWidget(buildBank());

    column->addSpacing(int(26_h));
    m_submit = new AppButton(tr2(QStringLiteral("Submit request"), QStringLiteral("درخواست جمع کرائیں")),
                             AppButtonStyle::Primary, AppButtonOptions{.height = 50_h}, this);
    m_submit->setObjectName(QStringLiteral("submitOwnerRequest"));
    // The form sends nothing itself. Whoever listens asks checkedRequest for the request and
    // returns the service's complaints through showServerErrors.
    connect(m_submit, &QAbstractButton::clicked, this,
            guarded("submit owner request", [this] { Q_EMIT submitRequested(); }));
    column->addWidget(m_submit);
    column->addSpacing(int(14_h));
    auto* lockRow = new QHBoxLayout;
    lockRow->setSpacing(int(8_w));
    auto* lockText = new AppLabel(
        tr2(QStringLiteral(
                "Submitting doesn’t grant owner access. After approval, manage your library from the ZARVO website."),
            QStringLiteral("درخواست جمع کرانے سے مالک کی رسائی نہیں ملتی۔ منظوری کے بعد اپنی لائبریری کا انتظام ZARVO "
                           "ویب سائٹ سے کریں۔")),
        appTextStyle(TypeScale::note, {.color = AppColors::muted}), this);
    lockText->setObjectName(QStringLiteral("ownerAccessNote"));
    lockText->setWordWrap(true);
    auto* lock = new IconView(AppIcon::LockOutline, 16_r, AppColors::muted, this);
    lock->centreOnFirstLineOf(lockText);
    lockRow->addWidget(lock);
    lockRow->addWidget(lockText, 1);
    column->addLayout(lockRow);
    column->addStretch(1);

    // These two come last because they set widgets built above, among them the payment section and
    // the submit button. With no plan yet, the payment section is hidden and the button is
    // enabled.
    showPlan();
    showScreenshot();
}

// Registers a field in the three places the form relies on: its object name ("plan" becomes
// "planField"), the map for lookups and the group that validate checks. The widget passed in must
// be an AppTextField, as the cast takes that for granted, and the caller still has to lay it out.
AppTextField* OwnerApplicationForm::addField(const QString& name, QWidget* field)
{
    auto* text = static_cast<AppTextField*>(field);
    text->setObjectName(name + QStringLiteral("Field"));
    m_fields.insert(name, text);
    m_form.add(text);
    return text;
}

// Takes the service's error away once the reader edits the field it was about. The field must have
// been added before this call, as its signal is connected here.
void OwnerApplicationForm::clearOnEdit(const QString& field, const QStringList& answered)
{
    connect(m_fields.value(field), &AppTextField::textChanged, this,
            guarded("owner field edited", [this, field, answered](const QString&) {
                // No list means the field alone. The names are looked up at the edit and not now,
                // so the phone may name the email although that field is built after it.
                for (const QString& name : answered.isEmpty() ? QStringList{field} : answered)
                    m_fields.value(name)->setServerError(std::nullopt);
            }));
}

QWidget* OwnerApplicationForm::buildPayment()
{
    // Contains both the note and the input fields. showPlan shows the whole for a paid plan and
    // one of the two inside it, depending on the platform's bank details.
    m_payment = new QWidget(this);
    m_payment->setObjectName(QStringLiteral("paymentSection"));
    auto* column = bareColumn(m_payment, 0);
    column->addWidget(
        sectionTitle(AppIcon::Payments, tr2(QStringLiteral("Payment"), QStringLiteral("ادائیگی")), m_payment));
    m_paymentNote = new InfoNote(
        tr2(QStringLiteral("ZARVO payment details aren’t set up yet, so paid plans can’t be requested right now. "
                           "Choose a free plan or try again later."),
            QStringLiteral("ZARVO کی ادائیگی کی تفصیلات ابھی ترتیب نہیں دی گئیں، اس لیے فی الحال ادا شدہ پلان کی "
                           "درخواست نہیں دی جا سکتی۔ مفت پلان منتخب کریں یا بعد میں کوشش کریں۔")),
        InfoNoteOptions{.icon = AppIcon::InfoOutline, .outlined = true}, m_payment);
    m_paymentNote->setObjectName(QStringLiteral("paymentNotSetUp"));
    column->addWidget(m_paymentNote);

    // Grouped in one widget so that a single call hides the account, the reference and the
    // screenshot together.
    m_paymentFields = new QWidget(m_payment);
    auto* fields = bareColumn(m_paymentFields, 0);
    m_accountCard = new PlatformAccountCard(m_paymentFields);
    fields->addWidget(m_accountCard);
    fields->addSpacing(int(14_h));
    auto* reference = addField(
        QStringLiteral("reference"),
        new AppTextField(
            {.label = tr2(QStringLiteral("Transaction / reference number"), QStringLiteral("ٹرانزیکشن / ریفرنس نمبر")),
             .hint = tr2(QStringLiteral("As shown on your receipt"), QStringLiteral("جیسا آپ کی رسید پر درج ہے")),
             .validator = [this](const QString& text) -> std::optional<QString> {
                 // Accepts anything while no payment is asked for; otherwise an empty field the
                 // reader cannot see would block a free plan.
                 if (!asksForPayment() || !isBlank(text))
                     return std::nullopt;
                 return tr2(QStringLiteral("Enter the transaction reference."),
                            QStringLiteral("ٹرانزیکشن ریفرنس درج کریں۔"));
             },
             .textInputAction = TextInputAction::Next,
             .required = true},
            m_paymentFields));
    fields->addWidget(reference);
    clearOnEdit(QStringLiteral("reference"));
    fields->addSpacing(int(14_h));

    // The screenshot is no text field, so its star is part of the label and its errors go to a
    // label of their own.
    auto* screenshotLabel = new AppLabel(
        tr2(QStringLiteral("Payment screenshot *"), QStringLiteral("ادائیگی کا اسکرین شاٹ *")),
        appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), m_paymentFields);
    screenshotLabel->setWordWrap(true);
    fields->addWidget(screenshotLabel);
    fields->addSpacing(int(8_h));
    auto* pickRow = new QHBoxLayout;
    pickRow->setSpacing(int(12_w));
    m_thumbnail = new ProofThumbnail(m_paymentFields);
    pickRow->addWidget(m_thumbnail);
    // Made without a text: showScreenshot sets it, as it depends on whether an image has been
    // chosen.
    m_screenshotButton = new AppButton(QString(), AppButtonStyle::Outline,
                                       AppButtonOptions{.icon = AppIcon::PhotoCamera, .height = 44_h, .expand = false},
                                       m_paymentFields);
    m_screenshotButton->setObjectName(QStringLiteral("pickScreenshot"));
    connect(m_screenshotButton, &QAbstractButton::clicked, this, guarded("owner screenshot", [this] {
                spawn(pickScreenshot(), QStringLiteral("owner screenshot picker"));
            }));
    pickRow->addWidget(m_screenshotButton, 0, Qt::AlignVCenter);
    pickRow->addStretch(1);
    fields->addLayout(pickRow);
    m_screenshotError = fieldError(m_paymentFields);
    m_screenshotError->setObjectName(QStringLiteral("screenshotError"));
    fields->addSpacing(int(6_h));
    fields->addWidget(m_screenshotError);
    column->addWidget(m_paymentFields);
    return m_payment;
}

QWidget* OwnerApplicationForm::buildLibrary()
{
    auto* section = new QWidget(this);
    auto* column = bareColumn(section, 0);
    column->addWidget(sectionTitle(AppIcon::LocalLibrary,
                                   tr2(QStringLiteral("Your library"), QStringLiteral("آپ کی لائبریری")), section));

    column->addWidget(addField(
        QStringLiteral("libraryName"),
        new AppTextField(
            {.label = tr2(QStringLiteral("Library name"), QStringLiteral("لائبریری کا نام")),
             .hint = tr2(QStringLiteral("Enter your library’s name"), QStringLiteral("اپنی لائبریری کا نام درج کریں")),
             .validator = [](const QString& text) -> std::optional<QString> {
                 // A name of blanks alone is refused, since checkedRequest trims it and would send
                 // an empty one.
                 if (!isBlank(text))
                     return std::nullopt;
                 return tr2(QStringLiteral("Please enter your library’s name."),
                            QStringLiteral("براہ کرم اپنی لائبریری کا نام درج کریں۔"));
             },
             .textInputAction = TextInputAction::Next,
             .textCapitalization = TextCapitalization::Words,
             .required = true},
            section)));
    clearOnEdit(QStringLiteral("libraryName"));
    column->addSpacing(int(14_h));

    auto* typeLabel = new AppLabel(
        tr2(QStringLiteral("Library type"), QStringLiteral("لائبریری کی قسم")),
        appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), section);
    column->addWidget(typeLabel);
    column->addSpacing(int(8_h));
    auto* chips = new QWidget(section);
    auto* chipRow = new FlowLayout(int(8_w), int(8_h), chips);
    // These two can be applied for, though libraryTypeLabel also has a text for "all".
    for (const QString& type : {QStringLiteral("public"), QStringLiteral("private")}) {
        auto* chip = new AppChoiceChip(libraryTypeLabel(type), false, chips);
        // More than a name for lookups: setLibraryType and typeChip recognise a chip by "type_"
        // followed by its type, so "public" must give "type_public".
        chip->setObjectName(QStringLiteral("type_") + type);
        // Read alone, "Public" would not say what it is about, so the heading goes with it for
        // assistive tools.
        chip->setAccessibleDescription(typeLabel->text());
        // The type is captured by copy, because the loop's variable is gone when the chip is
        // clicked.
        connect(chip, &QAbstractButton::clicked, this,
                guarded("owner library type", [this, type] { setLibraryType(type); }));
        chipRow->addWidget(chip);
        m_typeChips << chip;
    }
    column->addWidget(chips);
    // The chips have no error line of their own, so validate writes the type's error here.
    m_typeError = fieldError(section);
    m_typeError->setObjectName(QStringLiteral("typeError"));
    column->addSpacing(int(6_h));
    column->addWidget(m_typeError);
    column->addSpacing(int(10_h));

    auto* places = new QHBoxLayout;
    places->setSpacing(int(12_w));
    // As with the plan, the validator looks at the chosen country and not at the text shown.
    auto* country = addField(QStringLiteral("country"),
                             new AppTextField({.label = tr2(QStringLiteral("Country"), QStringLiteral("ملک")),
                                               .hint = selectText(),
                                               .validator = [this](const QString&) -> std::optional<QString> {
                                                   if (m_country)
                                                       return std::nullopt;
                                                   return tr2(QStringLiteral("Select your country."),
                                                              QStringLiteral("اپنا ملک منتخب کریں۔"));
                                               },
                                               .readOnly = true,
                                               .picker = true,
                                               .suffix = downArrow(),
                                               .required = true},
                                              section));
    connect(country, &AppTextField::tapped, this,
            guarded("owner country picker", [this] { spawn(pickCountry(), QStringLiteral("owner country picker")); }));
    // setCountry may empty m_city again, and then this validator asks for a new choice.
    auto* city = addField(QStringLiteral("city"),
                          new AppTextField({.label = tr2(QStringLiteral("City"), QStringLiteral("شہر")),
                                            .hint = selectText(),
                                            .validator = [this](const QString&) -> std::optional<QString> {
                                                if (m_city)
                                                    return std::nullopt;
                                                return tr2(QStringLiteral("Select your city."),
                                                           QStringLiteral("اپنا شہر منتخب کریں۔"));
                                            },
                                            .readOnly = true,
                                            .picker = true,
                                            .suffix = downArrow(),
                                            .required = true},
                                           section));
    connect(city, &AppTextField::tapped, this,
            guarded("owner city picker", [this] { spawn(pickCity(), QStringLiteral("owner city picker")); }));
    // Aligned at the top so that the two fields stay level when one of them grows by an error
    // message.
    places->addWidget(country, 1, Qt::AlignTop);
    places->addWidget(city, 1, Qt::AlignTop);
    column->addLayout(places);
    column->addSpacing(int(14_h));

    // Has no validator, as it may stay empty; a blank address is left out of the request by
    // optionalText.
    column->addWidget(
        addField(QStringLiteral("address"),
                 new AppTextField({.label = tr2(QStringLiteral("Address"), QStringLiteral("پتہ")),
                                   .badge = tr2(QStringLiteral("Optional"), QStringLiteral("اختیاری")),
                                   .hint = tr2(QStringLiteral("Street and area"), QStringLiteral("گلی اور علاقہ")),
                                   .textInputAction = TextInputAction::Next,
                                   .textCapitalization = TextCapitalization::Words},
                                  section)));
    clearOnEdit(QStringLiteral("address"));
    column->addSpacing(int(14_h));

    column->addWidget(
        addField(QStringLiteral("phone"),
                 new AppTextField({.label = tr2(QStringLiteral("Library phone"), QStringLiteral("لائبریری کا فون")),
                                   .hint = QStringLiteral("03XX XXXXXXX"),
                                   .validator = [this](const QString& text) -> std::optional<QString> {
                                       // Either contact will do, so this complains just when both
                                       // are blank. The email field does not exist yet at this
                                       // point; it is looked up when the validator runs.
                                       if (isBlank(text) && isBlank(m_fields.value(QStringLiteral("email"))->text()))
                                           return contactMissing();
                                       return std::nullopt;
                                   },
                                   .keyboardType = KeyboardType::Phone,
                                   .textInputAction = TextInputAction::Next,
                                   .inputFormatters = {&phoneCharacters}},
                                  section)));
    // The service's complaint may concern the pair, so an edit here clears it on the email as
    // well.
    clearOnEdit(QStringLiteral("phone"), contactFields());
    column->addSpacing(int(14_h));

    column->addWidget(
        addField(QStringLiteral("email"),
                 new AppTextField({.label = tr2(QStringLiteral("Library email"), QStringLiteral("لائبریری کی ای میل")),
                                   .hint = QStringLiteral("library@example.com"),
                                   .validator = [this](const QString& text) -> std::optional<QString> {
                                       // An email that is given has to be valid even when there is
                                       // a phone number. If it is blank, the phone decides: with a
                                       // number the form passes, without one both fields ask for a
                                       // contact.
                                       if (!isBlank(text))
                                           return AuthFlow::validateEmail(loc(), text);
                                       if (isBlank(m_fields.value(QStringLiteral("phone"))->text()))
                                           return contactMissing();
                                       return std::nullopt;
                                   },
                                   .keyboardType = KeyboardType::EmailAddress,
                                   .textInputAction = TextInputAction::Next},
                                  section)));
    clearOnEdit(QStringLiteral("email"), contactFields());
    return section;
}

QWidget* OwnerApplicationForm::buildBank()
{
    auto* section = new QWidget(this);
    auto* column = bareColumn(section, 0);
    column->addWidget(sectionTitle(
        AppIcon::AccountBalance,
        tr2(QStringLiteral("Library bank details"), QStringLiteral("لائبریری کے بینک کی تفصیلات")), section));
    auto* note = new AppLabel(
        tr2(QStringLiteral(
                "The library’s official account. Payments from paid library memberships are recorded against it."),
            QStringLiteral(
                "لائبریری کا سرکاری اکاؤنٹ۔ ادا شدہ لائبریری رکنیتوں کی ادائیگیاں اسی کے تحت درج ہوتی ہیں۔")),
        appTextStyle(TypeScale::label, {.color = AppColors::muted}), section);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addSpacing(int(12_h));

    // Makes a validator for a field that must be filled. The message is captured by copy, since
    // the validator outlives this method.
    const auto required = [](const QString& message) {
        return [message](const QString& text) { return Utils::validateFields(text, message); };
    };
    column->addWidget(addField(QStringLiteral("bank"),
                               new AppTextField({.label = tr2(QStringLiteral("Bank"), QStringLiteral("بینک")),
                                                 .validator = required(tr2(QStringLiteral("Enter the bank name."),
                                                                           QStringLiteral("بینک کا نام درج کریں۔"))),
                                                 .textInputAction = TextInputAction::Next,
                                                 .textCapitalization = TextCapitalization::Words,
                                                 .required = true},
                                                section)));
    clearOnEdit(QStringLiteral("bank"));
    column->addSpacing(int(14_h));
    column->addWidget(
        addField(QStringLiteral("accountTitle"),
                 new AppTextField({.label = tr2(QStringLiteral("Account title"), QStringLiteral("اکاؤنٹ ٹائٹل")),
                                   .validator = required(tr2(QStringLiteral("Enter the account title."),
                                                             QStringLiteral("اکاؤنٹ ٹائٹل درج کریں۔"))),
                                   .textInputAction = TextInputAction::Next,
                                   .textCapitalization = TextCapitalization::Words,
                                   .required = true},
                                  section)));
    clearOnEdit(QStringLiteral("accountTitle"));
    column->addSpacing(int(14_h));
    column->addWidget(
        addField(QStringLiteral("accountNumber"),
                 new AppTextField({.label = tr2(QStringLiteral("Account number"), QStringLiteral("اکاؤنٹ نمبر")),
                                   .validator = [this](const QString& text) -> std::optional<QString> {
                                       // The check for "one of the two" sits here alone. The IBAN
                                       // field has no validator, so when both are blank the
                                       // message appears under the account number.
                                       if (isBlank(text) && isBlank(m_fields.value(QStringLiteral("iban"))->text()))
                                           return tr2(QStringLiteral("Add an account number or an IBAN."),
                                                      QStringLiteral("اکاؤنٹ نمبر یا IBAN شامل کریں۔"));
                                       return std::nullopt;
                                   },
                                   .textInputAction = TextInputAction::Next},
                                  section)));
    clearOnEdit(QStringLiteral("accountNumber"), accountFields());
    column->addSpacing(int(14_h));
    // Upper case as it is typed or pasted, the way IBANs are written.
    column->addWidget(
        addField(QStringLiteral("iban"),
                 new AppTextField({.label = QStringLiteral("IBAN"),
                                   .textCapitalization = TextCapitalization::Characters,
                                   .inputFormatters = {[](const QString& text) { return text.toUpper(); }}},
                                  section)));
    // An edit of the IBAN must also clear the account number's error, because an IBAN can be the
    // answer to it.
    clearOnEdit(QStringLiteral("iban"), accountFields());
    return section;
}

// Finds a chip by the object name it got in buildLibrary; a type without a chip gives null.
AppChoiceChip* OwnerApplicationForm::typeChip(const QString& type) const
{
    for (AppChoiceChip* chip : m_typeChips) {
        if (chip->objectName() == QStringLiteral("type_") + type)
            return chip;
    }
    return nullptr;
}

void OwnerApplicationForm::setFormData(const RequestOwnerFormData& data)
{
    // Replaced before anything else, because offeredCountries and showPlan below read m_data and
    // not the parameter.
    m_data = data;
    // The form can be given new data while a card is on show. deleteLater lets events still due to
    // the old card finish, and the cleared pointer keeps it from being deleted twice.
    if (m_statusCard) {
        m_statusCard->deleteLater();
        m_statusCard = nullptr;
    }
    if (data.latest) {
        m_statusCard = new OwnerStatusCard(*data.latest, this);
        // The space above the card is set along with the first card, so a form without one shows
        // no gap.
        m_cardSlot->setContentsMargins(0, int(18_h), 0, 0);
        m_cardSlot->addWidget(m_statusCard);
    }
    // The only country there is needs no choosing.
    const QList<Country> countries = offeredCountries();
    // Leaves a country the reader has chosen alone, so new data does not undo it. With two or more
    // on offer nothing is preselected.
    if (!m_country && countries.size() == 1)
        setCountry(countries.first());
    // Without details an empty set is passed, which removes rows left from earlier data.
    m_accountCard->setDetails(data.options.platformBankDetails.value_or(PlatformBankDetails{}));
    // The new data may have completed or lost the bank details, which changes what is shown for a
    // plan already chosen.
    showPlan();
}

QList<Country> OwnerApplicationForm::offeredCountries() const
{
    // A place is sent by its id: options without one cannot be offered.
    QList<Country> offered;
    // Each country is a copy, so taking cities out of it leaves the options as the service gave
    // them.
    for (Country country : m_data.options.signUpCountries()) {
        if (!country.id)
            continue;
        // Of three cities with one lacking an id, two remain. The country itself stays on offer
        // even if none does.
        country.cities.removeIf([](const City& city) { return !city.id; });
        offered << country;
    }
    return offered;
}

// False while no plan is chosen and for a plan without a price, so neither asks for a payment.
bool OwnerApplicationForm::isPaidPlan() const
{
    return m_plan && m_plan->price.value_or(0) > 0;
}

// Missing details count as incomplete, and the first test also guards the access in the second.
bool OwnerApplicationForm::bankDetailsComplete() const
{
    return m_data.options.platformBankDetails && m_data.options.platformBankDetails->isComplete();
}

// Brings the summary, the payment section and the button in line with m_plan and the bank details.
// It has to run after either of them changes, as pickPlan and setFormData do.
void OwnerApplicationForm::showPlan()
{
    m_planSummary->setText(m_plan ? platformPlanSummary(*m_plan) : QString());
    m_planHelper->setVisible(m_plan.has_value());
    const bool paid = isPaidPlan();
    const bool complete = bankDetailsComplete();
    // Three cases follow: a free plan hides the section; a paid one with complete details shows
    // the account and the inputs; a paid one without them shows the note.
    m_payment->setVisible(paid);
    m_paymentNote->setVisible(!complete);
    m_paymentFields->setVisible(complete);
    // Off in just one case, a paid plan that cannot be paid for because the platform's account is
    // incomplete. Missing entries do not disable it; they are reported when it is pressed.
    m_submit->setEnabled(!(paid && !complete));
}

// Brings the thumbnail, the button's text and the error in line with the screenshot's state.
// Callers change the members first and then call this.
void OwnerApplicationForm::showScreenshot()
{
    m_thumbnail->setPath(m_screenshot);
    m_screenshotButton->setLabel(m_screenshot
                                     ? tr2(QStringLiteral("Change image"), QStringLiteral("تصویر تبدیل کریں"))
                                     : tr2(QStringLiteral("Choose image"), QStringLiteral("تصویر منتخب کریں")));
    // The first of three errors wins: a picture that could not be read, then the service's
    // message, then the missing picture.
    std::optional<QString> error = m_screenshotProblem;
    if (!error)
        error = m_screenshotServerError;
    // A missing screenshot is held back until the first attempt to submit, so a form just opened
    // does not start with an error.
    if (!error && m_submitAttempted && !m_screenshot)
        error = tr2(QStringLiteral("Add a screenshot of the payment."),
                    QStringLiteral("ادائیگی کا اسکرین شاٹ شامل کریں۔"));
    showError(m_screenshotError, error);
}

void OwnerApplicationForm::setLibraryType(const QString& type)
{
    m_libraryType = type;
    // One pass selects the matching chip and unselects the rest, so at most one is ever selected.
    // as_const keeps the loop from detaching the shared list.
    for (AppChoiceChip* chip : std::as_const(m_typeChips))
        chip->setSelected(chip->objectName() == QStringLiteral("type_") + type);
    // The service's complaint was about the earlier choice; if it stayed, validate would go on
    // refusing the form.
    m_typeServerError.reset();
}

void OwnerApplicationForm::setCountry(const Country& country)
{
    // Compared before m_country is replaced. A city belongs to its country, so another country
    // empties it, while choosing the same one again keeps it.
    if (!m_country || !(*m_country == country)) {
        m_city.reset();
        m_fields.value(QStringLiteral("city"))->setText(QString());
    }
    m_country = country;
    m_fields.value(QStringLiteral("country"))->setText(country.name.value_or(QString()));
}

// True when the payment inputs are on show, so the reference is required exactly when the reader
// can enter it.
bool OwnerApplicationForm::asksForPayment() const
{
    return isPaidPlan() && bankDetailsComplete();
}

bool OwnerApplicationForm::validate()
{
    // A reference the form does not ask for is neither checked nor refused.
    if (!asksForPayment())
        m_fields.value(QStringLiteral("reference"))->setServerError(std::nullopt);
    // Run before the type is looked at and its result kept, so errors in the fields and in the
    // type appear together and not one after the other.
    const bool valid = m_form.validate();
    // A complaint from the service comes before the local check and makes the form invalid until
    // the reader chooses a type again.
    std::optional<QString> typeError = m_typeServerError;
    if (!typeError && m_libraryType.isEmpty())
        typeError = tr2(QStringLiteral("Select the library type."), QStringLiteral("لائبریری کی قسم منتخب کریں۔"));
    showError(m_typeError, typeError);
    // The screenshot is not part of this answer; checkedRequest tests it separately.
    return valid && !typeError;
}

// Turns a blank field into no value, so the request tells "not given" from text: "  12 " gives
// "12" and "   " gives nothing.
std::optional<QString> OwnerApplicationForm::optionalText(const QString& field) const
{
    const QString text = m_fields.value(field)->text().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Shows what is wrong or missing and returns nothing, or returns a request with its required parts
// filled. It sends nothing.
std::optional<RequestOwnerRequest> OwnerApplicationForm::checkedRequest()
{
    // Takes the focus just when it is inside this form, leaving other parts of the window alone.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // Set before showScreenshot, which reads it to decide whether a missing screenshot is worth an
    // error.
    m_submitAttempted = true;
    showScreenshot();
    // Called before any return, so that a missing screenshot does not hide the errors of the other
    // fields.
    const bool valid = validate();
    const bool paid = isPaidPlan();
    // The plan and its id are read without a further check below, so both must be present; a plan
    // without an id cannot be asked for. A free plan needs no screenshot.
    if (!valid || !m_plan || !m_plan->id || (paid && !m_screenshot))
        return std::nullopt;
    // Holds the same rule as the disabled button, for a caller that gets here without pressing it.
    if (paid && !bankDetailsComplete())
        return std::nullopt;
    // The reference and the screenshot go along for a paid plan only. If the reader added them and
    // then changed to a free plan, they are still in the form but are left out here.
    return RequestOwnerRequest{.packageId = *m_plan->id,
                               .transactionReference = paid ? optionalText(QStringLiteral("reference")) : std::nullopt,
                               .screenshotPath = paid ? m_screenshot : std::nullopt,
                               .libraryName = m_fields.value(QStringLiteral("libraryName"))->text().trimmed(),
                               .libraryType = m_libraryType,
                               .libraryCountryId = m_country ? m_country->id : std::nullopt,
                               .libraryCityId = m_city ? m_city->id : std::nullopt,
                               .libraryAddress = optionalText(QStringLiteral("address")),
                               .libraryPhone = optionalText(QStringLiteral("phone")),
                               .libraryEmail = optionalText(QStringLiteral("email")),
                               .bankName = m_fields.value(QStringLiteral("bank"))->text().trimmed(),
                               .bankAccountTitle = m_fields.value(QStringLiteral("accountTitle"))->text().trimmed(),
                               .bankAccountNumber = optionalText(QStringLiteral("accountNumber")),
                               .bankIban = optionalText(QStringLiteral("iban"))};
}

// Spreads the service's messages over the fields, the type and the screenshot. What has no message
// in this answer loses its older one.
void OwnerApplicationForm::showServerErrors(const FieldErrors& errors)
{
    // A field's messages, all of them, in one line.
    const auto messageOf = [&errors](const QStringList& keys) -> std::optional<QString> {
        // The keys form the outer loop, so their order decides and not that of the errors:
        // library_country_id is taken even if library_country comes earlier in the answer. "Too
        // short." and "Not allowed." become "Too short. Not allowed."
        for (const QString& key : keys)
            for (const FieldMessages& field : errors)
                if (field.field == key)
                    return field.messages.join(QLatin1Char(' '));
        return std::nullopt;
    };
    // Goes over all fields rather than over the errors, so a field without a message is cleared by
    // the nullopt.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        it.value()->setServerError(messageOf(serverKeysOf(it.key())));
    m_typeServerError = messageOf({typeKey});
    m_screenshotServerError = messageOf({screenshotKey});
    showScreenshot();
    // Called for what it shows, not for its result: it puts the type's message on screen, and it
    // drops one on the reference when no payment is asked for.
    validate();
}

void OwnerApplicationForm::dropUnreadableScreenshot()
{
    // The file is forgotten as well, so a paid request cannot go out with it; the problem stays on
    // show until another image is chosen.
    m_screenshot.reset();
    m_screenshotProblem = unreadableProofImageTextLocalised();
    showScreenshot();
}

QCoro::Task<void> OwnerApplicationForm::pickPlan()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // The form may be destroyed while the picker is open, so a guarded pointer is taken before the
    // wait.
    const QPointer<OwnerApplicationForm> self(this);
    const std::optional<PlatformPackage> picked = co_await showOptionPicker(
        this, &platformPlanRowLabel, m_data.options.platformPackages,
        tr2(QStringLiteral("Select a platform plan"), QStringLiteral("پلیٹ فارم پلان منتخب کریں")), m_plan);
    // The pointer is tested first, since the next test uses this. Closing the picker without a
    // choice keeps the earlier plan.
    if (!self || !ScreenTask::isOpen(this) || !picked)
        co_return;
    m_plan = picked;
    m_fields.value(QStringLiteral("plan"))->setText(picked->name.value_or(QString()));
    // Needs the new m_plan, as changing between a free and a paid plan shows or hides the payment
    // section.
    showPlan();
    // No edit signal is connected for this field, so the service's complaint about the old plan is
    // removed by hand.
    m_fields.value(QStringLiteral("plan"))->setServerError(std::nullopt);
}

QCoro::Task<void> OwnerApplicationForm::pickCountry()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // Guards the wait in the same way as in pickPlan.
    const QPointer<OwnerApplicationForm> self(this);
    const std::optional<Country> picked = co_await showOptionPicker(
        this, [](const Country& country) { return country.name.value_or(QString()); }, offeredCountries(),
        tr2(QStringLiteral("Select the library’s country"), QStringLiteral("لائبریری کا ملک منتخب کریں")), m_country);
    if (!self || !ScreenTask::isOpen(this) || !picked)
        co_return;
    // Goes through setCountry and not straight to the member, so that a city of another country is
    // dropped.
    setCountry(*picked);
    m_fields.value(QStringLiteral("country"))->setServerError(std::nullopt);
}

QCoro::Task<void> OwnerApplicationForm::pickCity()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // Cities are listed by country, so without one there is nothing to choose from; the reader is
    // told so instead of getting an empty list.
    if (!m_country) {
        CustomToast::showSnack(
            this, tr2(QStringLiteral("Choose your country first."), QStringLiteral("پہلے اپنا ملک منتخب کریں۔")));
        co_return;
    }
    // The chosen country as it is offered now: only cities with an id.
    QList<City> cities;
    // The chosen country may date from earlier data, so its cities are taken from the current
    // offer. If it is no longer there, the list stays empty.
    for (const Country& country : offeredCountries()) {
        if (country == *m_country)
            cities = country.cities;
    }
    const QPointer<OwnerApplicationForm> self(this);
    const std::optional<City> picked = co_await showOptionPicker(
        this, [](const City& city) { return city.name.value_or(QString()); }, cities,
        tr2(QStringLiteral("Select the library’s city"), QStringLiteral("لائبریری کا شہر منتخب کریں")), m_city);
    if (!self || !ScreenTask::isOpen(this) || !picked)
        co_return;
    // Set together with the text: the validator and the request use the member, the reader sees
    // the field.
    m_city = picked;
    m_fields.value(QStringLiteral("city"))->setText(picked->name.value_or(QString()));
    m_fields.value(QStringLiteral("city"))->setServerError(std::nullopt);
}

QCoro::Task<void> OwnerApplicationForm::pickScreenshot()
{
    const QPointer<OwnerApplicationForm> self(this);
    const ProofImagePick pick = co_await pickProofImage(85, 2000);
    // Cancelling changes nothing: an earlier screenshot stays, and so does an error on show.
    if (!self || !ScreenTask::isOpen(this) || pick.outcome == ProofImagePick::Outcome::Cancelled)
        co_return;
    // Unlike cancelling, an unreadable choice also discards the screenshot chosen before it.
    if (pick.outcome == ProofImagePick::Outcome::Unreadable) {
        dropUnreadableScreenshot();
        co_return;
    }
    // A new picture answers both the reading problem and the service's complaint, so both are
    // cleared before the state is shown again.
    m_screenshot = pick.path;
    m_screenshotProblem.reset();
    m_screenshotServerError.reset();
    showScreenshot();
}
