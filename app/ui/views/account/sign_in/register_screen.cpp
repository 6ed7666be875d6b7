/*
 * Builds the sign-up form, checks it, sends it and acts on the answer. The country and city lists
 * arrive through one provider listener, which may preselect a place; the chosen country then
 * decides the calling code, the filter and the check of the phone field. The chosen country and
 * city, the agreed flag and the flag for a first submit are the state that validators, pickers and
 * handlers share. Before the first submit an edit raises no new messages; after it, edits and
 * picks revalidate the fields. The registration answer comes back through a second listener, which
 * leads on to the next page or spreads the errors over fields and banner. Both listeners touch
 * widgets, so they start after the form is built.
 */
#include "views/account/sign_in/register_screen.h"

#include "l10n/app_localizations.h"
#include "models/content_page_type.h"
#include "platform/location_service.h"
#include "providers/account_state.h"
#include "providers/place_options_state.h"
#include "providers/shell_state.h"
#include "route/auth_flow.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/account/sign_in/account_page.h"
#include "views/common/busy_overlay.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/brand_marks.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/icon_view.h"
#include "widgets/notes.h"
#include "widgets/option_picker.h"
#include "widgets/page_scaffolds.h"
#include "widgets/progress_spinner.h"
#include "widgets/screen_task.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>

namespace {

// A line in one colour; the caller gives it its size.
QWidget* ruleLine(const QColor& color, QWidget* parent)
{
    // A plain child widget paints no background of its own by default; auto-fill makes Qt fill it
    // with the Window colour of its palette, which is set below.
    auto* line = new QWidget(parent);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    return line;
}

}  // namespace

// The start of the mobile field: the chosen country's calling code after a thin
// divider line, or a phone icon while no numbering rules are known.
class PhonePrefix : public QWidget
{
public:
    explicit PhonePrefix(QWidget* parent = nullptr)
        : QWidget(parent),
          m_icon(new IconView(AppIcon::Phone, 20_r, AppColors::muted, this)),
          m_code(new AppLabel(
              QString(), appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}),
              this)),
          m_divider(ruleLine(AppColors::outline, this))
    {
        m_code->setObjectName(QStringLiteral("dialCode"));
        // A calling code reads left to right, so a right-to-left page does not show "92+".
        m_code->setLayoutDirection(Qt::LeftToRight);
        // One pixel wide whatever the scale; the height alone is scaled.
        m_divider->setFixedSize(1, int(22_h));
        auto* row = bareRow(this, int(10_w));
        row->addWidget(m_icon);
        row->addWidget(m_code);
        row->addWidget(m_divider);
        // Starts in the state without a country, so icon, code and divider agree from the first
        // paint. The call changes the margins of layout(), so it has to come after the row is
        // built.
        setDialCode(std::nullopt);
    }

    // Takes the bare digits without a plus sign. With "92" the icon goes and "+92" and the divider
    // appear; with no value the code is emptied and the icon stands alone.
    void setDialCode(const std::optional<QString>& digits)
    {
        m_icon->setVisible(!digits);
        // The box's own padding before the code; the icon sits centred in its slot.
        layout()->setContentsMargins(digits ? int(14_w) : 0, 0, digits ? int(2_w) : 0, 0);
        m_code->setText(digits ? QStringLiteral("+") + *digits : QString());
        m_code->setVisible(digits.has_value());
        m_divider->setVisible(digits.has_value());
    }

private:
    IconView* m_icon;
    AppLabel* m_code;
    QWidget* m_divider;
};

// The tick and the sentence "I agree to the Terms of Use and Privacy Notice." with its
// two links. A click on the box or on the sentence outside the links asks for the
// opposite of the agreed flag; the screen sets it. The sentence wraps, so the row
// never makes the form wider than its window.
class AgreementRow : public QWidget
{
    Q_OBJECT

public:
    // The agreed flag is held by the screen. Both the box and the sentence merely emit changed
    // with the wanted value, and the screen answers through show().
    explicit AgreementRow(QWidget* parent = nullptr)
        : QWidget(parent),
          m_box(new AppCheckbox(false, this)),
          m_sentence(new QLabel(this))
    {
        m_box->setObjectName(QStringLiteral("agreementCheckbox"));
        const QString plain = tr2(QStringLiteral("I agree to the Terms of Use and Privacy Notice."),
                                  QStringLiteral("میں استعمال کی شرائط اور رازداری نوٹس سے متفق ہوں۔"));
        // The box and the sentence both get the wording as plain text, so a screen reader is not
        // handed the link markup.
        m_box->setAccessibleName(plain);

        // Our own fixed words, escaped all the same: no markup comes from outside.
        const auto words = [](const QString& text) { return text.toHtmlEscaped(); };
        // The three values go into one arg() call, which fills the places in a single pass.
        // Chained calls would also replace a "%2" that came in with an earlier value.
        const auto link = [](const char* target, const QString& text) {
            return QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none; font-weight:600\">%3</a>")
                .arg(QLatin1String(target), AppColors::primary.name(), text.toHtmlEscaped());
        };
        m_sentence->setObjectName(QStringLiteral("agreementSentence"));
        m_sentence->setTextFormat(Qt::RichText);
        // The sentence is joined from five pieces so that each language can put its words around
        // the links: the Urdu verb follows the second link. The blanks between the pieces are part
        // of the texts.
        m_sentence->setText(words(tr2(QStringLiteral("I agree to the "), QStringLiteral("میں ")))
                            + link("terms", tr2(QStringLiteral("Terms of Use"), QStringLiteral("استعمال کی شرائط")))
                            + words(tr2(QStringLiteral(" and "), QStringLiteral(" اور ")))
                            + link("privacy", tr2(QStringLiteral("Privacy Notice"), QStringLiteral("رازداری نوٹس")))
                            + words(tr2(QStringLiteral("."), QStringLiteral(" سے متفق ہوں۔"))));
        m_sentence->setAccessibleName(plain);
        m_sentence->setWordWrap(true);
        // Links react to mouse and keyboard, but the text cannot be selected. The label does not
        // open links by itself, so "terms" and "privacy" are just names handed to linkActivated.
        m_sentence->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        const TextStyle style = appTextStyle(TypeScale::bodySmall, {.color = AppColors::bodyText});
        m_sentence->setFont(style.font);
        // This colours the words outside the links; the links carry their own colour in the
        // markup.
        QPalette palette = m_sentence->palette();
        palette.setColor(QPalette::WindowText, style.color);
        m_sentence->setPalette(palette);
        m_sentence->installEventFilter(this);

        auto* row = bareRow(this, int(10_w));
        row->addWidget(m_box, 0, Qt::AlignVCenter);
        // The stretch gives the sentence the width left beside the box, and it wraps within that.
        row->addWidget(m_sentence, 1);

        connect(m_box, &AppCheckbox::changed, this, [this](bool value) { Q_EMIT changed(value); });
        // The flag is set before either signal goes out, so the queued check in eventFilter sees
        // that this click belonged to a link. A target other than "terms" counts as the privacy
        // notice.
        connect(m_sentence, &QLabel::linkActivated, this, [this](const QString& target) {
            m_linkFollowed = true;
            if (target == QLatin1String("terms"))
                Q_EMIT termsRequested();
            else
                Q_EMIT privacyRequested();
        });
    }

    AppCheckbox* box() const { return m_box; }
    QLabel* sentence() const { return m_sentence; }

    // Brings the tick and its error look in line with the screen's state. The name hides
    // QWidget::show(), so making the row visible through an AgreementRow pointer needs
    // setVisible(true) or a qualified call.
    void show(bool agreed, bool error)
    {
        m_box->setValue(agreed);
        m_box->setHasError(error);
    }

Q_SIGNALS:
    // Carries the value asked for, not one already in force.
    void changed(bool agreed);
    void termsRequested();
    void privacyRequested();

protected:
    // A release on the sentence ticks the box unless the label followed a link with it;
    // the label handles the release after this filter, so the answer waits a turn.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Just the left button counts, and the event is passed on afterwards, because the label
        // needs the same release to recognise a click on a link.
        if (watched == m_sentence && event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Cleared at every left release, since a link followed from the keyboard also sets the
            // flag and would otherwise swallow the next click on the words.
            m_linkFollowed = false;
            // With the row as context object, Qt drops the queued call if the row is destroyed
            // before its turn comes.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The value is read when the call runs. With the box unticked, a click on the
                    // plain words emits changed(true); a click on a link has set the flag by now
                    // and emits nothing here.
                    if (!m_linkFollowed)
                        Q_EMIT changed(!m_box->value());
                },
                Qt::QueuedConnection);
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    AppCheckbox* m_box;
    QLabel* m_sentence;
    // Tells the queued check whether the label turned the latest release into a link.
    bool m_linkFollowed = false;
};

namespace {

// Where the form card draws its box: it keeps this much room for its shadow. The rows
// above and below line up with the box.
constexpr int boxInset = 28;

QString agreementMessage()
{
    return tr2(QStringLiteral("Please accept the Terms of Use and Privacy Notice."),
               QStringLiteral("براہ کرم استعمال کی شرائط اور رازداری نوٹس قبول کریں۔"));
}

// Shared by the city picker's toast and the phone validator, so both give the same wording.
QString chooseCountryFirst()
{
    return tr2(QStringLiteral("Choose your country first."), QStringLiteral("پہلے اپنا ملک منتخب کریں۔"));
}

// Numbers in international form without numbering rules: "+", a first digit 1 to 9,
// then 6 to 14 digits.
const QRegularExpression& internationalNumber()
{
    // Compiled once, on the first call. "+923001234567" matches with 9 and eleven more digits;
    // "+0300123456" fails on its leading zero, and a number without the plus fails too.
    static const QRegularExpression pattern(QStringLiteral("^\\+[1-9]\\d{6,14}$"));
    return pattern;
}

}  // namespace

// Builds from the top down: header, page, form, sign-in line, overlay and then the two listeners.
// The container is kept by reference and must outlive the screen.
RegisterScreen::RegisterScreen(ProviderContainer& container, AuthArgs args, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_args(std::move(args))
{
    setObjectName(QStringLiteral("registerScreen"));
    m_header = new AuthHeader({.wordmark = new ZarvoWordmark(TypeScale::sectionTitle)});
    m_header->setObjectName(QStringLiteral("accountHeader"));
    m_page = new FormPage(m_header, QMargins(0, int(8_h), 0, int(28_h)), this);
    QVBoxLayout* column = m_page->column();
    // The widget that carries the column; the parts below are created as its children.
    QWidget* rows = column->parentWidget();

    auto* heading = new AppLabel(tr2(QStringLiteral("Create your account"), QStringLiteral("اپنا اکاؤنٹ بنائیں")),
                                 displayTextStyle(TypeScale::headline), rows);
    heading->setObjectName(QStringLiteral("registerHeading"));
    heading->setWordWrap(true);
    heading->setContentsMargins(boxInset, 0, boxInset, 0);
    column->addWidget(heading);
    column->addSpacing(int(6_h));
    auto* intro
        = new AppLabel(tr2(QStringLiteral("Join ZARVO to explore collections and manage your loans."),
                           QStringLiteral("مجموعے دریافت کرنے اور اپنی مستعار کتابوں کا انتظام کرنے کے لیے ZARVO میں "
                                          "شامل ہوں۔")),
                       appTextStyle(TypeScale::body, {.color = AppColors::muted, .height = 1.45}), rows);
    intro->setWordWrap(true);
    intro->setContentsMargins(boxInset, 0, boxInset, 0);
    column->addWidget(intro);
    m_page->body()->addGivingGap(column, int(20_h), int(10_h));

    // The gap under the banner belongs to this wrapper, so hiding the wrapper removes both banner
    // and gap. Hiding the banner alone would leave an empty strip.
    m_bannerRow = new QWidget(rows);
    auto* bannerLayout = new QVBoxLayout(m_bannerRow);
    bannerLayout->setContentsMargins(boxInset, 0, boxInset, int(14_h));
    m_banner = new FormErrorBanner(QString(), QString(), m_bannerRow);
    m_banner->setObjectName(QStringLiteral("formBanner"));
    bannerLayout->addWidget(m_banner);
    m_bannerRow->hide();
    column->addWidget(m_bannerRow);

    auto* card = new FormCard(buildForm(rows), rows);
    card->setObjectName(QStringLiteral("registerCard"));
    column->addWidget(card);
    column->addSpacing(int(12_h));
    column->addWidget(buildSignInLine(rows), 0, Qt::AlignHCenter);
    // Takes up spare height at the end, so the rows stay together at the top of a tall window.
    column->addStretch(1);

    auto* layout = bareColumn(this);
    layout->addWidget(m_page);
    // Made before the listener below, so the page is usable again when it hears an end.
    addBusyOverlay(container, this);
    // Giving focus to the screen puts the cursor in the name field.
    setFocusProxy(m_name);

    // Filled before the first submit, so an edit signal from this call finds no service message to
    // clear and starts no validation.
    m_email->setText(m_args.email.value_or(QString()));
    // optionsChanged switches the spinner and the arrow and may fill in the country, so buildForm
    // must have created those widgets by now.
    m_options = container.listen(
        registrationOptionsProvider, this,
        [this](const AsyncValue<RegistrationOptions>*, const AsyncValue<RegistrationOptions>& options) {
            optionsChanged(options);
        },
        true);
    // An answer is acted on just while this screen is the current route. When another page lies on
    // top, the screen beneath shows no toast and does not navigate.
    m_state = container.watch(apiRegisterNotifierProvider, this, [this](const RegisterState& state) {
        if (Navigator::isCurrent(this))
            onState(state);
    });
}

// The field takes its parent from the column, so the column must already be installed on a widget.
// The given name becomes the object name.
AppTextField* RegisterScreen::addField(QLayout* column, const char* name, const AppTextFieldOptions& options)
{
    auto* field = new AppTextField(options, column->parentWidget());
    field->setObjectName(QString::fromLatin1(name));
    column->addWidget(field);
    return field;
}

// Creates the fields in reading order, then registers them by key and with the form, and connects
// the signals last. The validators capture the screen and read its members when they run, so they
// may refer to fields made later.
QWidget* RegisterScreen::buildForm(QWidget* parent)
{
    auto* form = new QWidget(parent);
    auto* column = bareColumn(form, int(14_h));

    m_name = addField(column, "nameField",
                      {.label = tr2(QStringLiteral("Full name"), QStringLiteral("پورا نام")),
                       .hint = tr2(QStringLiteral("Your full name"), QStringLiteral("آپ کا پورا نام")),
                       .validator =
                           [](const QString& text) {
                               return Utils::validateFields(text,
                                                            tr2(QStringLiteral("Please enter your full name."),
                                                                QStringLiteral("براہ کرم اپنا پورا نام درج کریں۔")));
                           },
                       .textInputAction = TextInputAction::Next,
                       .textCapitalization = TextCapitalization::Words,
                       .prefixIcon = AppIcon::PersonOutline,
                       .autofillHints = {QStringLiteral("name")},
                       .required = true});

    m_email = addField(column, "emailField",
                       {.label = tr2(QStringLiteral("Email address"), QStringLiteral("ای میل ایڈریس")),
                        .hint = QStringLiteral("you@example.com"),
                        .validator = [](const QString& text) { return AuthFlow::validateEmail(loc(), text); },
                        .keyboardType = KeyboardType::EmailAddress,
                        .textInputAction = TextInputAction::Next,
                        .suffix = new IconView(AppIcon::MailOutline, 20_r, AppColors::muted),
                        .autofillHints = {QStringLiteral("email")},
                        .required = true});

    // The country ends in a spinner while the lists load, else in an arrow.
    auto* countryEnd = new QWidget;
    auto* countryEndLayout = bareRow(countryEnd);
    m_countrySpinner = new ProgressSpinner(AppColors::primary, countryEnd);
    m_countrySpinner->setObjectName(QStringLiteral("countrySpinner"));
    m_countrySpinner->setFixedSize(int(18_r), int(18_r));
    m_countryArrow = new IconView(AppIcon::KeyboardArrowDown, 22_r, AppColors::muted, countryEnd);
    // Spinner and arrow share one slot at the end of the field; optionsChanged shows one and hides
    // the other.
    countryEndLayout->addWidget(m_countrySpinner);
    countryEndLayout->addWidget(m_countryArrow);

    auto* places = new QHBoxLayout;
    places->setSpacing(int(12_w));
    const QString select = tr2(QStringLiteral("Select"), QStringLiteral("منتخب کریں"));
    // The validator ignores the text and asks whether a country is held. The text is just its
    // display name, which can be empty for a country that has none.
    m_countryField = new AppTextField({.label = tr2(QStringLiteral("Country"), QStringLiteral("ملک")),
                                       .hint = select,
                                       .validator = [this](const QString&) -> std::optional<QString> {
                                           if (m_country)
                                               return std::nullopt;
                                           return tr2(QStringLiteral("Select your country."),
                                                      QStringLiteral("اپنا ملک منتخب کریں۔"));
                                       },
                                       .readOnly = true,
                                       .picker = true,
                                       .suffix = countryEnd,
                                       .required = true},
                                      form);
    m_countryField->setObjectName(QStringLiteral("countryField"));
    // As with the country, the held city decides, not the text. setCountry drops the city on a
    // change of country, which makes this field fail again until a new one is picked.
    m_cityField
        = new AppTextField({.label = tr2(QStringLiteral("City"), QStringLiteral("شہر")),
                            .hint = select,
                            .validator = [this](const QString&) -> std::optional<QString> {
                                if (m_city)
                                    return std::nullopt;
                                return tr2(QStringLiteral("Select your city."), QStringLiteral("اپنا شہر منتخب کریں۔"));
                            },
                            .readOnly = true,
                            .picker = true,
                            .suffix = new IconView(AppIcon::KeyboardArrowDown, 22_r, AppColors::muted),
                            .required = true},
                           form);
    m_cityField->setObjectName(QStringLiteral("cityField"));
    // Top alignment keeps the two boxes level when one field becomes taller than the other.
    places->addWidget(m_countryField, 1, Qt::AlignTop);
    places->addWidget(m_cityField, 1, Qt::AlignTop);
    column->addLayout(places);

    // Created first because it goes into the phone field's options; the pointer is kept so that
    // showPhoneRules can change the code later.
    m_phonePrefix = new PhonePrefix;
    // Filter and validator look up the numbering rules on each call, so a change of country takes
    // effect without rebuilding the field.
    m_phone = addField(column, "phoneField",
                       {.label = tr2(QStringLiteral("Mobile number"), QStringLiteral("موبائل نمبر")),
                        .validator = [this](const QString& text) { return validatePhone(text); },
                        .keyboardType = KeyboardType::Phone,
                        .textInputAction = TextInputAction::Next,
                        .inputFormatters
                        = {[this](const QString& text) { return phoneFilter(text); }, InputFormatters::lengthLimit(20)},
                        .prefix = m_phonePrefix,
                        .autofillHints = {QStringLiteral("telephoneNumberNational")},
                        .required = true});

    PasswordFieldOptions passwordOptions
        = newPasswordOptions(tr2(QStringLiteral("Password"), QStringLiteral("پاس ورڈ")));
    passwordOptions.required = true;
    m_password = new PasswordField(passwordOptions, form);
    m_password->setObjectName(QStringLiteral("passwordField"));
    column->addWidget(m_password);
    // Compares with the password as it stands when the check runs. After a first submit an edit of
    // either password field revalidates both, so a mismatch message follows changes on both sides.
    m_confirm = new PasswordField(
        {.label = tr2(QStringLiteral("Confirm password"), QStringLiteral("پاس ورڈ کی تصدیق کریں")),
         .hint = tr2(QStringLiteral("Re-enter your password"), QStringLiteral("پاس ورڈ دوبارہ درج کریں")),
         .validator
         = [this](const QString& text) { return AuthFlow::validateConfirmPassword(loc(), text, m_password->text()); },
         .textInputAction = TextInputAction::Done,
         .required = true,
         .isNewPassword = true},
        form);
    m_confirm->setObjectName(QStringLiteral("confirmPasswordField"));
    column->addWidget(m_confirm);

    QWidget* divider = ruleLine(AppColors::divider, form);
    divider->setFixedHeight(1);
    column->addWidget(divider);

    m_agreement = new AgreementRow(form);
    m_agreement->setObjectName(QStringLiteral("agreementRow"));
    auto* agreementBlock = new QVBoxLayout;
    agreementBlock->setSpacing(int(4_h));
    agreementBlock->addWidget(m_agreement);
    auto* agreementError
        = new AppLabel(agreementMessage(), appTextStyle(TypeScale::caption, {.color = AppColors::errorText}), form);
    // setAgreed finds this label by its object name and uses the result without a null check, so
    // the two names must stay the same.
    agreementError->setObjectName(QStringLiteral("agreementError"));
    agreementError->setWordWrap(true);
    agreementError->hide();
    agreementBlock->addWidget(agreementError);
    column->addLayout(agreementBlock);

    m_create = new AppButton(tr2(QStringLiteral("Create Account"), QStringLiteral("اکاؤنٹ بنائیں")),
                             AppButtonStyle::Auth, {.height = 50_h}, form);
    m_create->setObjectName(QStringLiteral("createAccountButton"));
    column->addWidget(m_create);

    // connectEdits, setCountry and clearServerError look fields up by these keys and use the
    // result at once. A key missing here would give them a null pointer.
    m_fields = {{QStringLiteral("name"), m_name},
                {QStringLiteral("email"), m_email},
                {QStringLiteral("country"), m_countryField},
                {QStringLiteral("city"), m_cityField},
                {QStringLiteral("phone"), m_phone},
                {QStringLiteral("password"), m_password},
                {QStringLiteral("confirm"), m_confirm}};
    // The casts give the braced list a single element type; with mixed pointer types the loop
    // would not compile.
    for (AppTextField* field : {m_name, m_email, m_countryField, m_cityField, m_phone,
                                static_cast<AppTextField*>(m_password), static_cast<AppTextField*>(m_confirm)})
        m_form.add(field);
    // No country is chosen yet, so this puts the icon and the "Choose your country first" hint in
    // place. It needs both the phone field and its prefix.
    showPhoneRules();

    // Just the typed fields are connected. Country and city change through setCountry and setCity,
    // which clear their messages themselves.
    connectEdits(m_name, "name");
    connectEdits(m_email, "email");
    connectEdits(m_phone, "phone");
    connectEdits(m_password, "password");
    connectEdits(m_confirm, "confirm");
    // Submitting a field moves on from name to email, from phone to password and from password to
    // its confirmation; submitting the confirmation sends the form, like the button.
    connect(m_name, &AppTextField::submitted, this, [this] { m_email->editor()->setFocus(); });
    connect(m_phone, &AppTextField::submitted, this, [this] { m_password->editor()->setFocus(); });
    connect(m_password, &AppTextField::submitted, this, [this] { m_confirm->editor()->setFocus(); });
    connect(m_confirm, &AppTextField::submitted, this, guarded("RegisterScreen submit", [this] { submit(); }));
    connect(m_create, &QAbstractButton::clicked, this, guarded("RegisterScreen create", [this] { submit(); }));
    // The pickers are coroutines that wait for the user's choice, so the slot starts them with
    // spawn and returns.
    connect(m_countryField, &AppTextField::tapped, this,
            guarded("RegisterScreen country", [this] { spawn(pickCountry(), QStringLiteral("country picker")); }));
    connect(m_cityField, &AppTextField::tapped, this,
            guarded("RegisterScreen city", [this] { spawn(pickCity(), QStringLiteral("city picker")); }));
    // The row's request goes to setAgreed, which stores the flag and passes it back to the row
    // through show().
    connect(m_agreement, &AgreementRow::changed, this,
            guarded("RegisterScreen agreement", [this](bool value) { setAgreed(value); }));
    connect(m_agreement, &AgreementRow::termsRequested, this,
            guarded("RegisterScreen terms", [this] { openLegal(true); }));
    connect(m_agreement, &AgreementRow::privacyRequested, this,
            guarded("RegisterScreen privacy", [this] { openLegal(false); }));
    return form;
}

QWidget* RegisterScreen::buildSignInLine(QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = bareRow(line, int(4_w));
    auto* question = new AppLabel(tr2(QStringLiteral("Already have an account?"), QStringLiteral("پہلے سے اکاؤنٹ ہے؟")),
                                  appTextStyle(TypeScale::bodySmall, {.color = AppColors::muted}), line);
    auto* signIn = new AppButton(
        tr2(QStringLiteral("Sign In"), QStringLiteral("سائن اِن")), AppButtonStyle::Plain,
        {.height = 36_h, .fontSize = TypeScale::bodySmall, .expand = false, .look = textButtonLook()}, line);
    signIn->setObjectName(QStringLiteral("signInLink"));
    row->addWidget(question);
    row->addWidget(signIn);
    // Passes on the continuation target and the email typed so far, read at the click, so the
    // reader need not type it again.
    connect(signIn, &QAbstractButton::clicked, this, guarded("RegisterScreen sign in", [this] {
                AuthFlow::toSignIn(this, m_args.continueTo, m_email->text().trimmed());
            }));
    return line;
}

// The lambda keeps the key as a bare pointer, so callers must pass a string literal or other text
// that lives as long as the connection.
void RegisterScreen::connectEdits(AppTextField* field, const char* key)
{
    connect(field, &AppTextField::textChanged, this, guarded("RegisterScreen edit", [this, key] {
                // The service's message concerned the old text, so it goes on the first edit.
                // Validation while typing starts with the first submit; until then a half-typed
                // email is not marked as wrong.
                clearServerError(key);
                if (m_submitted)
                    revalidate();
            }));
}

int RegisterScreen::heightForWidth(int width) const
{
    // Just the body is measured for the given width; the header counts at its current height.
    return m_header->height() + m_page->body()->heightForWidth(width);
}

void RegisterScreen::keyPressEvent(QKeyEvent* event)
{
    // Escape is offered to the header's back action first, and a key it does not take goes on to
    // the default handling.
    runGuarded("RegisterScreen::keyPressEvent", [&] {
        if (!escapeGoesBack(event, m_header))
            QWidget::keyPressEvent(event);
    });
}

void RegisterScreen::optionsChanged(const AsyncValue<RegistrationOptions>& options)
{
    m_countrySpinner->setVisible(options.isLoading());
    m_countryArrow->setVisible(!options.isLoading());
    // A reload can still hold the earlier value, so preselection waits until loading has ended. It
    // may start again after a later load, and then stops at once if a country is already set.
    if (options.hasValue() && !options.isLoading())
        spawn(preselect(*options.value()), QStringLiteral("registration preselection"));
}

// Takes the options by value, because the coroutine frame needs its own copy once the caller has
// returned. It fills in a guess and gives up silently wherever something is missing.
QCoro::Task<void> RegisterScreen::preselect(RegistrationOptions options)
{
    const QList<Country> countries = options.signUpCountries();
    if (m_country || countries.isEmpty())
        co_return;
    // With a single country on offer there is nothing to guess, so no position is needed.
    if (countries.size() == 1) {
        setCountry(countries.first());
        co_return;
    }
    // The screen can be destroyed during the wait below. The guarded pointer is tested first
    // afterwards, before any member is touched.
    const QPointer<RegisterScreen> self(this);
    // Held as a shared pointer in the coroutine, so the service stays alive across the wait and
    // for the place lookup after it.
    const std::shared_ptr<LocationService> location = m_container.read(locationServiceProvider);
    const std::optional<DevicePosition> position = co_await location->positionIfPermitted();
    if (!self || !position)
        co_return;
    const std::optional<PlaceNames> place = location->placeFor(*position);
    // The user may have picked something while the position was awaited. Their choice wins over
    // the guess, and a closed screen is left alone.
    if (!place || !ScreenTask::isOpen(this) || m_userPicked || m_country)
        co_return;
    // The place's country by name, and the first of its city names that country lists.
    for (const Country& country : countries) {
        // Letter case is ignored, so "PAKISTAN" finds "Pakistan". A country without a name
        // compares as empty text.
        if (country.name.value_or(QString()).compare(place->country, Qt::CaseInsensitive) != 0)
            continue;
        setCountry(country);
        // The place's own order decides, not the country's list. For a place with "Korangi" and
        // then "Karachi" in a country that lists just "Karachi", the first name finds nothing and
        // the second sets the city.
        for (const QString& name : place->cities) {
            for (const City& city : country.cities) {
                if (city.name.value_or(QString()).compare(name, Qt::CaseInsensitive) == 0) {
                    setCity(city);
                    co_return;
                }
            }
        }
        // The country matched but none of the city names did: the country stays and the city is
        // left to the user.
        co_return;
    }
}

// The single way to change the country, used by preselection and picker, so that city, messages
// and phone field follow along.
void RegisterScreen::setCountry(const Country& country)
{
    // A city belongs to its country, so a different country drops it. Picking the same country
    // again keeps the city.
    if (!m_country || !(*m_country == country)) {
        m_city.reset();
        m_cityField->setText(QString());
    }
    // Stored before the calls below, because showPhoneRules and the validators read the member.
    m_country = country;
    m_countryField->setText(country.name.value_or(QString()));
    // The phone's message goes too, since the numbering rules that apply to it depend on the
    // country.
    for (const char* key : {"country", "city", "phone"})
        m_fields.value(QString::fromLatin1(key))->setServerError(std::nullopt);
    showPhoneRules();
    if (m_submitted)
        revalidate();
}

void RegisterScreen::setCity(const City& city)
{
    // Set before revalidating, because the city validator looks at this member and not at the
    // text.
    m_city = city;
    m_cityField->setText(city.name.value_or(QString()));
    m_cityField->setServerError(std::nullopt);
    if (m_submitted)
        revalidate();
}

// Returns the lists if they are there. Otherwise it tells the user why not and returns nothing;
// the caller stops, and the user taps again later.
std::optional<RegistrationOptions> RegisterScreen::optionsOrRetry()
{
    const AsyncValue<RegistrationOptions> options = m_container.read(registrationOptionsProvider);
    // Tested first, so lists already loaded stay usable during a reload or after a reload that
    // failed.
    if (options.hasValue())
        return options.value();
    // Just a load that has failed and is not running again is restarted. Without the loading test,
    // repeated taps would keep interrupting the retry.
    if (options.hasError() && !options.isLoading()) {
        m_container.invalidate(registrationOptionsProvider);
        CustomToast::showSnack(this,
                               tr2(QStringLiteral("Couldn’t load countries and cities. Trying again…"),
                                   QStringLiteral("ممالک اور شہر لوڈ نہیں ہو سکے۔ دوبارہ کوشش کی جا رہی ہے…")),
                               true);
        return std::nullopt;
    }
    CustomToast::showSnack(
        this, tr2(QStringLiteral("Loading countries and cities…"), QStringLiteral("ممالک اور شہر لوڈ ہو رہے ہیں…")));
    return std::nullopt;
}

QCoro::Task<void> RegisterScreen::pickCountry()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // Nothing is opened without the lists; optionsOrRetry has already shown the reason.
    const std::optional<RegistrationOptions> options = optionsOrRetry();
    if (!options)
        co_return;
    const QPointer<RegisterScreen> self(this);
    const std::optional<Country> picked = co_await showOptionPicker(
        this, [](const Country& country) { return country.name.value_or(QString()); }, options->signUpCountries(),
        tr2(QStringLiteral("Select your country"), QStringLiteral("اپنا ملک منتخب کریں")), m_country);
    // The pointer comes first because the other test uses the screen. No picked value means the
    // picker ended without a choice, and the current country stays.
    if (!self || !ScreenTask::isOpen(this) || !picked)
        co_return;
    // Tells a preselection still waiting for the position to keep its guess to itself.
    m_userPicked = true;
    setCountry(*picked);
}

QCoro::Task<void> RegisterScreen::pickCity()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // The cities come from the chosen country, so without one there is no list to show.
    if (!m_country) {
        CustomToast::showSnack(this, chooseCountryFirst());
        co_return;
    }
    const QPointer<RegisterScreen> self(this);
    const std::optional<City> picked = co_await showOptionPicker(
        this, [](const City& city) { return city.name.value_or(QString()); }, m_country->cities,
        tr2(QStringLiteral("Select your city"), QStringLiteral("اپنا شہر منتخب کریں")), m_city);
    if (!self || !ScreenTask::isOpen(this) || !picked)
        co_return;
    // Marks the choice as the user's own, as in pickCountry, before the city is set.
    m_userPicked = true;
    setCity(*picked);
}

// Empty both when no country is chosen and when the chosen one has no known rules. Callers that
// must tell the two apart also look at m_country.
std::optional<CountryPhone> RegisterScreen::phoneRules() const
{
    return m_country ? CountryPhone::forName(m_country->name) : std::nullopt;
}

// Shows the chosen country's calling code and example number.
void RegisterScreen::showPhoneRules()
{
    // There are three cases: no country gives the icon and a hint to choose one, a country with
    // rules gives its code and example number, and a country without rules gives the icon and an
    // empty hint.
    const std::optional<CountryPhone> rules = phoneRules();
    m_phonePrefix->setDialCode(rules ? std::optional<QString>(rules->dialCode()) : std::nullopt);
    QString hint;
    if (!m_country)
        hint = tr2(QStringLiteral("Choose your country first"), QStringLiteral("پہلے اپنا ملک منتخب کریں"));
    else if (rules)
        hint = rules->hint();
    m_phone->lineEdit()->setPlaceholderText(hint);
}

// Digits, blanks and hyphens; a "+" too while no numbering rules say where the
// number belongs.
QString RegisterScreen::phoneFilter(const QString& text) const
{
    // With rules the calling code stands in the prefix, so "+92 300-12" is kept as "92 300-12".
    // Without rules the same text passes unchanged.
    const bool allowPlus = !phoneRules();
    QString kept;
    for (const QChar c : text) {
        // The range covers the digits 0 to 9 alone; digits of other scripts are dropped, as
        // letters are.
        if ((c >= u'0' && c <= u'9') || c.isSpace() || c == u'-' || (allowPlus && c == u'+'))
            kept.append(c);
    }
    return kept;
}

// Gives the number in the form that is sent, or nothing if it is not valid. validatePhone uses it
// as its test and submit as its value, so what was checked is what goes out.
std::optional<QString> RegisterScreen::phoneE164() const
{
    const QString typed = m_phone->text().trimmed();
    if (const std::optional<CountryPhone> rules = phoneRules())
        return rules->toE164(typed);
    QString number = typed;
    // Blanks and hyphens are allowed while typing but not in the pattern: "+92 300-1234567"
    // becomes "+923001234567" and then matches.
    number.remove(QRegularExpression(QStringLiteral("[\\s-]")));
    return internationalNumber().match(number).hasMatch() ? std::optional<QString>(number) : std::nullopt;
}

// The order picks the most useful message: an empty field first, then a missing country, and the
// format last, as it cannot be judged without a country.
std::optional<QString> RegisterScreen::validatePhone(const QString& text) const
{
    if (text.trimmed().isEmpty())
        return tr2(QStringLiteral("Enter your mobile number."), QStringLiteral("اپنا موبائل نمبر درج کریں۔"));
    if (!m_country)
        return chooseCountryFirst();
    // This reads the phone field itself rather than the argument, so the validator suits just the
    // field's current text.
    if (phoneE164())
        return std::nullopt;
    // Without rules the number was held to the international pattern, so the message stays
    // general; with rules it names the country.
    if (!phoneRules())
        return tr2(QStringLiteral("Please enter a valid phone number."),
                   QStringLiteral("براہ کرم درست فون نمبر درج کریں۔"));
    const QString name = m_country->name.value_or(QString());
    return tr2(QStringLiteral("Enter a valid %1 mobile number.").arg(name),
               QStringLiteral("%1 کا درست موبائل نمبر درج کریں۔").arg(name));
}

// The error shows once a submit has been tried and the box is unticked. Ticking it clears the
// error, and unticking it after a submit brings it back.
void RegisterScreen::setAgreed(bool agreed)
{
    m_agreed = agreed;
    const bool error = m_submitted && !m_agreed;
    m_agreement->show(m_agreed, error);
    findChild<AppLabel*>(QStringLiteral("agreementError"))->setVisible(error);
}

// An edit drops its field's message from the service, and the banner.
void RegisterScreen::clearServerError(const char* key)
{
    AppTextField* field = m_fields.value(QString::fromLatin1(key));
    // Ends early when there is neither a banner nor a service message on this field, which is the
    // usual case while typing.
    if (!m_bannerMessage && !field->serverError())
        return;
    setBannerMessage(std::nullopt);
    field->setServerError(std::nullopt);
}

// Banner text and visibility change here together, so m_bannerMessage tells whether the banner is
// up. Clearing it hides the row and leaves the old text in the hidden banner.
void RegisterScreen::setBannerMessage(const std::optional<QString>& message)
{
    m_bannerMessage = message;
    if (message)
        m_banner->setError(tr2(QStringLiteral("Couldn’t create your account"), QStringLiteral("اکاؤنٹ نہیں بن سکا")),
                           *message);
    m_bannerRow->setVisible(message.has_value());
}

// Shows every field's message without taking the keyboard from the field in use.
void RegisterScreen::revalidate()
{
    // The constant view keeps the loop from detaching Qt's shared container, which would copy it.
    for (AppTextField* field : std::as_const(m_fields))
        field->validate();
}

void RegisterScreen::openLegal(bool terms)
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // The page is pushed on top and the form stays beneath it with what was typed. Without a
    // navigator nothing happens.
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(RouteNames::contentPage,
                             QVariant::fromValue(terms ? ContentPageType::Terms : ContentPageType::Privacy));
}

// Checks everything before it decides, so field messages and the agreement error appear in the
// same attempt.
void RegisterScreen::submit()
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // Messages from an earlier answer go first, so they do not count against the new attempt.
    m_form.clearServerErrors();
    const bool valid = m_form.validate();
    // Set before setAgreed, which shows the agreement error just when a submit has been tried;
    // from here on edits revalidate too.
    m_submitted = true;
    setBannerMessage(std::nullopt);
    // The flag keeps its value; the call is there to bring the error up to date.
    setAgreed(m_agreed);
    if (!valid || !m_agreed)
        return;
    // Country and city can be dereferenced because their validators have passed. Where an id
    // exists it is sent and the name left out; without an id the name goes instead. The passwords
    // are sent untrimmed, since blanks can belong to them.
    RegisterRequest request{.name = m_name->text().trimmed(),
                            .email = m_email->text().trimmed(),
                            .password = m_password->text(),
                            .passwordConfirmation = m_confirm->text(),
                            .countryId = m_country->id,
                            .cityId = m_city->id,
                            .countryName = m_country->id ? std::nullopt : m_country->name,
                            .cityName = m_city->id ? std::nullopt : m_city->name,
                            .phone = phoneE164()};
    // The answer does not come back here but through the listener set up in the constructor, which
    // calls onState.
    spawn(m_container.notifier(apiRegisterNotifierProvider).apiRegister(std::move(request)),
          QStringLiteral("registration"));
}

// Reacts to the two final outcomes; other states pass without effect. Data that holds something
// other than a register response is ignored.
void RegisterScreen::onState(const RegisterState& state)
{
    if (state.state == States::Data && state.data) {
        if (const auto* answer = std::get_if<RegisterResponse>(&*state.data))
            registered(*answer);
    } else if (state.state == States::Error) {
        failed(state);
    }
}

void RegisterScreen::registered(const RegisterResponse& answer)
{
    const QString email = m_email->text().trimmed();
    const RegisterData& data = answer.data;
    // When the answer has no user, one is made from the typed name and email, so the steps below
    // have a user to work with.
    const User user = data.user.value_or(User{.name = m_name->text().trimmed(), .email = email});
    // With nothing to verify the journey ends here, and finish receives the continuation target.
    if (!data.needsVerification()) {
        CustomToast::showSnack(this, tr2(QStringLiteral("Account created."), QStringLiteral("اکاؤنٹ بن گیا۔")));
        AuthFlow::finish(this, m_container, user, m_args.continueTo);
        return;
    }
    // With a token in the answer the user becomes the current one even before the email is
    // verified; without a token that provider is left as it is.
    if (data.token)
        m_container.set(currentUserProvider, user);
    // A missing message and an empty one are treated alike: the app's own text about the sent code
    // takes their place.
    const QString message = answer.message.value_or(QString());
    CustomToast::showSnack(this, message.isEmpty() ? codeSentMessage(email) : message);
    if (Navigator* navigator = Navigator::of(this)) {
        // The next page gets the email, the password and the note that a code has just been sent.
        const AuthArgs next
            = m_args.journey().copyWith({.email = email, .password = m_password->text(), .codeJustSent = true});
        // Replaces this screen, so going back from verification does not lead to the filled form.
        navigator->pushReplacementNamed(RouteNames::verifyEmail, QVariant::fromValue(next));
    }
}

// Puts each message where it belongs: under its field if the service named one, otherwise in the
// banner.
void RegisterScreen::failed(const RegisterState& state)
{
    // Null when the state carries no exception of this type. The helper below then returns nothing
    // for every field, which clears old messages.
    const DataException* failure = state.data ? std::get_if<DataException>(&*state.data) : nullptr;
    const auto fieldError = [failure](const QStringList& keys) -> std::optional<QString> {
        return failure ? failure->firstFieldError(keys) : std::nullopt;
    };
    m_name->setServerError(fieldError({"name"}));
    m_email->setServerError(fieldError({"email"}));
    m_password->setServerError(fieldError({"password"}));
    m_confirm->setServerError(fieldError({"password_confirmation"}));
    // The service may report the place under its id or its name, so both keys are tried.
    m_countryField->setServerError(fieldError({"country_id", "country"}));
    m_cityField->setServerError(fieldError({"city_id", "city"}));
    m_phone->setServerError(fieldError({"phone"}));
    bool underFields = false;
    for (AppTextField* field : std::as_const(m_fields))
        underFields = underFields || field->serverError().has_value();
    // An error for "email" shows under that field and the banner stays hidden. If no key fits a
    // field, the state's general message goes into the banner, so the failure is not silent.
    setBannerMessage(underFields ? std::nullopt : std::optional<QString>(state.message));
    // Runs after the messages are set, so that the form's validation can bring them into view.
    if (underFields)
        m_form.validate();
}

#include "register_screen.moc"
