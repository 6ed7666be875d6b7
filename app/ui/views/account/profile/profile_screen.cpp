/*
 * Shows the sign-in gate while currentUserProvider holds no user, otherwise the form with avatar,
 * fields and rows. The first show starts a profile load; onProfileState keeps the answer in
 * m_lastAnswer, refills the fields and redraws the avatar. Name and phone are saved through the
 * same notifier, whereas a photo goes straight to the repository in a coroutine that updates
 * m_lastAnswer itself. Both write changes back to currentUserProvider, whose listener onUser loads
 * again only for a different account.
 */
#include "views/account/profile/profile_screen.h"

#include "l10n/app_localizations.h"
#include "models/content_page_type.h"
#include "network/data_exception.h"
#include "providers/account_state.h"
#include "providers/shell_state.h"
#include "repository/profile_repository.h"
#include "route/route_names.h"
#include "route/sign_out_flow.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/uncaught_errors.h"
#include "utils/staff_view.h"
#include "utils/utils.h"
#include "views/common/busy_overlay.h"
#include "views/common/request_state.h"
#include "views/common/staff_sheet.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/brand_marks.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/decorated_box.h"
#include "widgets/image_loader.h"
#include "widgets/menu_tile.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paint_util.h"
#include "widgets/pictures.h"
#include "widgets/progress_spinner.h"
#include "widgets/sign_in_gate.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPainter>
#include <QStackedLayout>

namespace {

constexpr qreal avatarSize = 88_r;
constexpr qreal ringWidth = 2_r;
constexpr qreal badgeSize = 28_r;

// The values travel through the sheet's result as ints, 0 for Choose and 1 for Remove, and
// changePhoto casts them back.
enum class PhotoChoice
{
    Choose,
    Remove
};

// One choice of the photo sheet; a click closes the sheet with it.
MenuTile* photoChoiceTile(AppIcon icon, const QString& label, PhotoChoice choice, bool destructive, QWidget* parent)
{
    MenuTileLook look;
    if (destructive)
        look = {.iconBackground = AppColors::errorFill, .iconColor = AppColors::error, .labelColor = AppColors::error};
    auto* tile = new MenuTile(icon, label, look, parent);
    tile->setObjectName(choice == PhotoChoice::Choose ? QStringLiteral("choosePhotoChoice")
                                                      : QStringLiteral("removePhotoChoice"));
    // The host is looked up at the click, not here: the tile is made before its sheet is handed
    // over to be shown. Without a host the click does nothing.
    QObject::connect(tile, &QAbstractButton::clicked, tile, guarded("Profile photo choice", [tile, choice] {
                         if (OverlayHost* host = OverlayHost::find(tile))
                             host->close(tile, QVariant::fromValue(int(choice)));
                     }));
    return tile;
}

}  // namespace

// --- ProfileAvatar

ProfileAvatar::ProfileAvatar(std::shared_ptr<ImageLoader> loader, QWidget* parent)
    : KitInteraction(parent),
      m_loader(std::move(loader))
{
    setObjectName(QStringLiteral("profileAvatar"));
    setLabelText(tr2("Change photo", "تصویر تبدیل کریں"));
    // No layout sizes the avatar: buildForm puts it in a plain box with move(), so it has to fix
    // its own size.
    setFixedSize(sizeHint());
}

QSize ProfileAvatar::sizeHint() const
{
    return QSize(int(avatarSize), int(avatarSize));
}

// Brings the child widgets in line with the three values; calling it again with the same values
// keeps the widgets it has. A spinner exists exactly while busy, an image exactly while the path
// is not empty. showsPhoto and isBusy read those pointers, so each must be null again once its
// widget is deleted.
void ProfileAvatar::display(const QString& initials, const QString& photo, bool busy)
{
    m_initials = initials;
    // The photo sits inside the ring: with 88 for the avatar and 2 for the ring, the square starts
    // at (2, 2) and is 88 - 4 = 84 wide, and a corner radius of 42 turns it into a circle.
    const QRect inner = QRectF(ringWidth, ringWidth, avatarSize - 2 * ringWidth, avatarSize - 2 * ringWidth).toRect();
    if (busy != (m_spinner != nullptr)) {
        delete m_spinner;
        m_spinner = nullptr;
        if (busy) {
            m_spinner = new ProgressSpinner(AppColors::primary, this);
            const QSize size = m_spinner->sizeHint();
            // Centred by hand, as no layout does it: in an 88 pixel square the centre is (43, 43),
            // so a 24 pixel spinner starts at (31, 31).
            m_spinner->setGeometry(QRect(rect().center() - QPoint(size.width() / 2, size.height() / 2), size));
            // A child added to a parent that is already visible stays hidden until it is shown.
            m_spinner->show();
        }
    }
    // An unchanged path keeps the image widget, so a redraw for new initials or a busy change does
    // not create the picture anew.
    if (photo != m_photoPath || (photo.isEmpty() && m_photo)) {
        delete m_photo;
        m_photo = nullptr;
        m_photoPath = photo;
        if (!photo.isEmpty()) {
            m_photo = new AppImage(m_loader, photo,
                                   {.width = qreal(inner.width()),
                                    .height = qreal(inner.height()),
                                    .radius = inner.width() / 2.0,
                                    .placeholderIcon = AppIcon::Person},
                                   this);
            // Presses have to reach the button underneath, or a click on the photo would not ask
            // to change it.
            m_photo->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_photo->setGeometry(inner);
        }
    }
    // This also shows a newly created image for the first time. While busy the old photo is hidden
    // rather than deleted, so it is back at once if the request fails.
    if (m_photo)
        m_photo->setVisible(!busy);
    // An image created after the spinner would be stacked above it.
    if (m_spinner)
        m_spinner->raise();
    update();
}

void ProfileAvatar::paintEvent(QPaintEvent*)
{
    // Qt does not support exceptions that leave an event handler, so the painting runs inside the
    // guard.
    runGuarded("ProfileAvatar::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        painter.setPen(Qt::NoPen);
        // The ring is no stroke: a full disc in the outline colour is painted first, and the
        // smaller sage disc then covers all but its edge.
        painter.setBrush(AppColors::outline);
        painter.drawEllipse(box);
        const QRectF inner = box.adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth);
        painter.setBrush(AppColors::sage);
        painter.drawEllipse(inner);
        if (const qreal tint = stateLayerOpacity(); tint > 0) {
            painter.setBrush(withOpacity(AppColors::primary, tint));
            painter.drawEllipse(inner);
        }
        // With an image or a spinner present nothing is written, so the initials do not show
        // through behind either.
        if (!m_photo && !m_spinner) {
            // Initials are a picture of the name: drawn as they are in both directions.
            painter.setFont(appTextStyle(TypeScale::display, {.fontWeight = QFont::Bold}).font);
            painter.setPen(AppColors::primary);
            painter.drawText(inner, Qt::AlignCenter, m_initials);
        }
    });
}

// The camera badge is drawn over the photo, so it is a child of its own.
namespace {

class CameraBadge : public QWidget
{
public:
    explicit CameraBadge(QWidget* parent) : QWidget(parent)
    {
        // The badge covers a corner of the avatar; letting the mouse through makes a click on it
        // count as a click on the avatar.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(int(badgeSize), int(badgeSize));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("CameraBadge::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(AppColors::surface, 2));
            painter.setBrush(AppColors::primary);
            // A 2 pixel pen is centred on the outline, so half of it falls outside the ellipse;
            // moving each side in by 1 keeps the rim from being cut off.
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
            paintIcon(painter, rect(), AppIcon::PhotoCamera, 15_r, AppColors::onPrimary);
        });
    }
};

}  // namespace

// --- ProfileScreen

ProfileScreen::ProfileScreen(ProviderContainer& container, QWidget* parent, BusyCover cover)
    : QWidget(parent),
      m_container(container),
      m_loader(container.read(imageLoaderProvider)),
      m_pages(new QStackedLayout(this)),
      m_gate(new SignInGate(container, AppIcon::Person, QStringLiteral("Sign in to manage your account"),
                            QStringLiteral("Update your details and follow your requests once you sign in."))),
      m_firstFrame([this] { load(); })
{
    setObjectName(QStringLiteral("profileScreen"));
    m_gate->setObjectName(QStringLiteral("profileSignInGate"));
    m_pages->addWidget(m_gate);
    // The form has to exist before fillFrom and showUserState run, as they use its fields, the
    // staff row and the avatar without a null check.
    m_formPage = buildForm();
    m_pages->addWidget(m_formPage);

    // The known user fills the fields at once, so they are not blank while the first load is under
    // way.
    if (const std::optional<User> user = container.read(currentUserProvider))
        fillFrom(user->name, user->email, user->phone);
    showUserState();

    // Before the listeners below: the screen is usable again when they hear the outcome.
    if (cover == BusyCover::Own)
        addBusyOverlay(container, this);
    // The subscriptions are made last, when the widgets their callbacks touch are in place. They
    // are declared after m_lastAnswer, so they are destroyed before it.
    m_profileState = container.listen(apiProfileNotifierProvider, this,
                                      [this](const ApiStatesModel<ProfileResponse>*,
                                             const ApiStatesModel<ProfileResponse>& next) { onProfileState(next); });
    m_user = container.listen(
        currentUserProvider, this,
        [this](const std::optional<User>* previous, const std::optional<User>& user) { onUser(previous, user); });
}

ProfileScreen::~ProfileScreen() = default;

// Builds the form page once; later changes only set texts and visibility. The rows, buttons and
// fields are children of the form widget, so they go when the page goes.
QWidget* ProfileScreen::buildForm()
{
    auto* page = new ScrollingPage;
    page->setObjectName(QStringLiteral("profileFormPage"));
    // The form's column, as wide as the page: an area's frame gives the page its width.
    auto* content = new QWidget;
    auto* centring = bareRow(content);
    auto* form = new QWidget(content);
    centring->addWidget(form, 1);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(int(20_w), int(16_h), int(20_w), int(28_h));
    column->setSpacing(0);

    m_heading = new QWidget(form);
    auto* heading = new QHBoxLayout(m_heading);
    // The gap below the heading belongs to the heading widget itself, so showHeading(false) takes
    // the gap away with it.
    heading->setContentsMargins(0, 0, 0, int(20_h));
    auto* title = new AppLabel(tr2("Edit Profile", "پروفائل میں ترمیم"),
                               appTextStyle(TypeScale::heading, {.color = AppColors::ink, .fontWeight = QFont::Bold}),
                               m_heading);
    title->setObjectName(QStringLiteral("profileHeading"));
    heading->addWidget(title, 1);
    heading->addWidget(new ZarvoWordmark(TypeScale::dialogTitle, m_heading), 0, Qt::AlignVCenter);
    column->addWidget(m_heading);

    // The avatar with its badge at the lower end, and the caption under it.
    auto* avatarBox = new QWidget(form);
    avatarBox->setFixedSize(int(avatarSize), int(avatarSize));
    m_avatar = new ProfileAvatar(m_loader, avatarBox);
    m_avatar->move(0, 0);
    // Created after the avatar in the same box, the badge is stacked above it. It starts at avatar
    // size minus badge size, 88 - 28 = 60, both across and down.
    auto* badge = new CameraBadge(avatarBox);
    badge->move(int(avatarSize - badgeSize), int(avatarSize - badgeSize));
    // A click while a photo is being sent is dropped, so two photo requests cannot overlap from
    // here.
    connect(m_avatar, &QAbstractButton::clicked, this, guarded("ProfileScreen photo", [this] {
                if (!m_photoBusy)
                    spawn(changePhoto(), QStringLiteral("profile photo"));
            }));
    column->addWidget(avatarBox, 0, Qt::AlignHCenter);
    column->addSpacing(int(8_h));
    auto* caption = new AppLabel(
        tr2("Change photo", "تصویر تبدیل کریں"),
        appTextStyle(TypeScale::label, {.color = AppColors::primary, .fontWeight = QFont::DemiBold}), form);
    caption->setObjectName(QStringLiteral("profilePhotoCaption"));
    column->addWidget(caption, 0, Qt::AlignHCenter);
    column->addSpacing(int(22_h));

    m_name
        = new AppTextField({.label = tr2("Full Name", "پورا نام"),
                            .hint = tr2("Enter your full name", "اپنا پورا نام درج کریں"),
                            .validator =
                                [](const QString& value) {
                                    return Utils::validateFields(
                                        value, tr2("Please enter your full name.", "براہ کرم اپنا پورا نام درج کریں۔"));
                                },
                            .textInputAction = TextInputAction::Next,
                            .textCapitalization = TextCapitalization::Words,
                            .autofillHints = {QStringLiteral("name")}},
                           form);
    m_name->setObjectName(QStringLiteral("profileNameField"));
    column->addWidget(m_name);
    column->addSpacing(int(14_h));

    m_email = new AppTextField({.label = tr2("Email Address", "ای میل ایڈریس"),
                                .badge = tr2("Read only", "صرف پڑھنے کے لیے"),
                                .badgeIcon = AppIcon::Lock,
                                .helper = tr2("To change your email address, contact support.",
                                              "ای میل ایڈریس تبدیل کرنے کے لیے معاونت سے رابطہ کریں۔"),
                                .readOnly = true,
                                .keyboardType = KeyboardType::EmailAddress},
                               form);
    m_email->setObjectName(QStringLiteral("profileEmailField"));
    column->addWidget(m_email);
    column->addSpacing(int(14_h));

    // The validator runs on the whole text and picks its message at that moment, while the
    // formatter removes unwanted characters as they come in. A blank phone passes, which is what
    // the badge promises.
    m_phone
        = new AppTextField({.label = tr2("Phone Number", "فون نمبر"),
                            .badge = tr2("Optional", "اختیاری"),
                            .hint = tr2("Add a phone number", "فون نمبر شامل کریں"),
                            .validator = [](const QString& value) -> std::optional<QString> {
                                if (isAcceptablePhone(value))
                                    return std::nullopt;
                                return tr2("Please enter a valid phone number.", "براہ کرم درست فون نمبر درج کریں۔");
                            },
                            .keyboardType = KeyboardType::Phone,
                            .textInputAction = TextInputAction::Done,
                            .inputFormatters = {&ProfileScreen::phoneCharacters},
                            .autofillHints = {QStringLiteral("telephoneNumber")}},
                           form);
    m_phone->setObjectName(QStringLiteral("profilePhoneField"));
    column->addWidget(m_phone);
    column->addSpacing(int(22_h));
    // Only these two fields are validated. The e-mail address is read only and is not part of the
    // update request either.
    m_form.add(m_name);
    m_form.add(m_phone);

    m_save = new AppButton(tr2("Save Changes", "تبدیلیاں محفوظ کریں"), AppButtonStyle::Primary, {.height = 50_h}, form);
    m_save->setObjectName(QStringLiteral("profileSaveButton"));
    column->addWidget(m_save);
    column->addSpacing(int(6_h));
    m_cancel = new AppButton(tr2("Cancel", "منسوخ کریں"), AppButtonStyle::Plain,
                             {.height = 44_h, .look = textButtonLook()}, form);
    m_cancel->setObjectName(QStringLiteral("profileCancelButton"));
    column->addWidget(m_cancel);
    column->addSpacing(int(14_h));

    connect(m_save, &QAbstractButton::clicked, this, guarded("ProfileScreen save", [this] { save(); }));
    // Submitting from the last editable field takes the same path as the button, with the same
    // checks.
    connect(m_phone, &AppTextField::submitted, this, guarded("ProfileScreen phone save", [this] { save(); }));
    connect(m_cancel, &QAbstractButton::clicked, this, guarded("ProfileScreen cancel", [this] { cancel(); }));

    auto* rule = new DecoratedBox({AppColors::divider}, QMarginsF(), form);
    rule->setFixedHeight(1);
    column->addWidget(rule);
    column->addSpacing(int(8_h));

    // This lambda captures by reference, which holds only because it is called within buildForm
    // and not kept. The action it receives does outlive the call, so it is moved into the
    // connection.
    auto addRow = [&](const char* objectName, AppIcon icon, const QString& label, const MenuTileLook& look,
                      std::function<void()> action) {
        auto* row = new MenuTile(icon, label, look, form);
        row->setObjectName(QString::fromLatin1(objectName));
        connect(row, &QAbstractButton::clicked, this, guarded("ProfileScreen row", std::move(action)));
        column->addWidget(row);
        return row;
    };
    // Rows copy this lambda into their actions: clicks come after buildForm has returned, when a
    // reference to the local would dangle. The stack is looked up at the click, since the screen
    // may not be in one yet while it is built.
    auto push = [this](const QString& route, const QVariant& argument = {}) {
        // The nearest stack: in the staff area its own, so that the sidebar stays.
        if (Navigator* stack = Navigator::of(this))
            stack->pushNamed(route, argument);
    };
    // Kept in a member because showUserState shows it for staff only and hides it for other users.
    m_toStaff = addRow("backToStaffRow", AppIcon::Dashboard, tr2("Back to staff area", "اسٹاف ایریا پر واپس جائیں"), {},
                       [this] { StaffView::toStaff(m_container); });
    addRow("changePasswordRow", AppIcon::Lock, QStringLiteral("Change password"), {},
           [push] { push(RouteNames::changePassword); });
    addRow("termsRow", AppIcon::InfoOutline, tr2("Terms of Use", "استعمال کی شرائط"), {},
           [push] { push(RouteNames::contentPage, QVariant::fromValue(ContentPageType::Terms)); });
    addRow("privacyRow", AppIcon::VerifiedUser, tr2("Privacy Notice", "رازداری نوٹس"), {},
           [push] { push(RouteNames::contentPage, QVariant::fromValue(ContentPageType::Privacy)); });
    addRow("signOutRow", AppIcon::Logout, tr2("Sign out", "سائن آؤٹ"),
           {.iconBackground = AppColors::errorFill, .iconColor = AppColors::error, .labelColor = AppColors::error},
           [this] {
               spawn(confirmSignOut(m_container, SignOutFailure::StayHere), QStringLiteral("ProfileScreen sign out"));
           });
    column->addStretch(1);
    page->setContent(content);
    return page;
}

void ProfileScreen::showHeading(bool shown)
{
    m_heading->setVisible(shown);
}

// Finds a row by its object name and gives null for an unknown or a hidden one. isHidden looks at
// the row's own state, so a row still counts when merely the page around it is out of sight, for
// example behind the gate.
MenuTile* ProfileScreen::row(const QString& objectName) const
{
    auto* found = m_formPage->findChild<MenuTile*>(objectName);
    return found && !found->isHidden() ? found : nullptr;
}

bool ProfileScreen::showsGate() const
{
    return m_pages->currentWidget() == m_gate;
}

// Spaces at the ends do not matter and other characters are simply not counted. "+1 (23) 45-67"
// has 7 digits and passes, "12-34-56" has 6 and fails.
bool ProfileScreen::isAcceptablePhone(const QString& phone)
{
    const QString trimmed = phone.trimmed();
    if (trimmed.isEmpty())
        return true;
    // Brackets, hyphens or a plus alone are no number: at least 7 digits make one.
    int digits = 0;
    for (const QChar c : trimmed)
        if (c >= u'0' && c <= u'9')
            ++digits;
    return digits >= 7;
}

// Drops what does not belong and keeps the order of the rest: "tel: +44 20x" becomes " +44 20".
// The leading space stays here and is trimmed by save. Digits of other scripts are dropped too, as
// only 0 to 9 match.
QString ProfileScreen::phoneCharacters(const QString& text)
{
    QString kept;
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u'+' || c == u'(' || c == u')' || c == u'-' || c == u' ')
            kept.append(c);
    return kept;
}

void ProfileScreen::showEvent(QShowEvent* event)
{
    runGuarded("ProfileScreen::showEvent", [&] {
        QWidget::showEvent(event);
        m_firstFrame.shown(this);
    });
}

// Sets everything that depends on the user being there: the page, the staff row and the avatar. It
// reads the provider itself, so it can be called at any time after buildForm.
void ProfileScreen::showUserState()
{
    const std::optional<User> user = m_container.read(currentUserProvider);
    m_pages->setCurrentWidget(user ? m_formPage : static_cast<QWidget*>(m_gate));
    m_toStaff->setVisible(user && user->isStaff());
    showAvatar();
}

void ProfileScreen::showAvatar()
{
    const std::optional<User> user = m_container.read(currentUserProvider);
    // The photo comes from the last answer only: until then the initials show.
    const QString photo = m_lastAnswer ? m_lastAnswer->data.profileImageUrl.value_or(QString()) : QString();
    m_avatar->display(user ? user->initials() : QString(), photo, m_photoBusy);
}

// Signed out, nothing is requested; onUser calls this again once an account is there.
void ProfileScreen::load()
{
    if (!m_container.read(currentUserProvider))
        return;
    spawn(m_container.notifier(apiProfileNotifierProvider).apiProfile(), QStringLiteral("profile load"));
}

// Overwrites whatever is typed in the fields, and a missing value empties its field.
void ProfileScreen::fillFrom(const std::optional<QString>& name, const std::optional<QString>& email,
                             const std::optional<QString>& phone)
{
    m_name->setText(name.value_or(QString()));
    m_email->setText(email.value_or(QString()));
    m_phone->setText(phone.value_or(QString()));
}

void ProfileScreen::onProfileState(const ApiStatesModel<ProfileResponse>& state)
{
    switch (state.state) {
    case States::Data: {
        if (!state.data)
            return;
        // Stored before the calls below: syncPhoto can trigger onUser, which redraws the avatar
        // from m_lastAnswer.
        m_lastAnswer = *state.data;
        const ProfileData& data = state.data->data;
        fillFrom(data.name, data.email, data.phone);
        syncPhoto(*state.data);
        showAvatar();
        // A plain load stops here. Only an update goes on to replace the user and announce the
        // success.
        if (m_container.read(profileLastActionProvider) != ProfileAction::Update)
            return;
        const std::optional<User> current = m_container.read(currentUserProvider);
        // The update supplies id, name, e-mail, phone and photo; the remaining fields are carried
        // over from the current user. Left out, they would be emptied, and an empty role or staff
        // entry could cost the user the staff row.
        m_container.set(currentUserProvider,
                        std::optional<User>(User{.id = data.id,
                                                 .name = data.name,
                                                 .email = data.email,
                                                 .phone = data.phone,
                                                 .role = current ? current->role : std::nullopt,
                                                 .emailVerified = current ? current->emailVerified : std::nullopt,
                                                 .cityId = current ? current->cityId : std::nullopt,
                                                 .city = current ? current->city : std::nullopt,
                                                 .staff = current ? current->staff : std::nullopt,
                                                 .photoUrl = data.profileImageUrl}));
        CustomToast::showSnack(this, tr2("Profile updated.", "پروفائل اپ ڈیٹ ہو گیا۔"));
        return;
    }
    case States::Error:
    case States::SessionExpired:
    case States::Idle:
    case States::Loading:
        showRequestFailure(this, m_container, state.state, state.message);
        return;
    }
}

// Called for each change of the user, including those this screen makes. The gate or form is set
// first, so a sign-out is shown even though nothing else is done for it.
void ProfileScreen::onUser(const std::optional<User>* previous, const std::optional<User>& user)
{
    showUserState();
    if (!user)
        return;
    // A missing previous value or an empty one counts as another account. Going from id 7 to 7
    // ends here, 7 to 9 refills and loads. Without this check a saved profile or a new photo would
    // start a further load.
    const bool sameAccount = previous && *previous && (*previous)->id == user->id;
    if (sameAccount)
        return;
    fillFrom(user->name, user->email, user->phone);
    load();
}

void ProfileScreen::syncPhoto(const ProfileResponse& answer)
{
    const std::optional<User> user = m_container.read(currentUserProvider);
    if (!user)
        return;
    const QString photo = answer.data.profileImageUrl.value_or(QString());
    // Null and empty both mean no photo, so a change from one to the other does not notify the
    // listeners for nothing.
    if (photo != user->photoUrl.value_or(QString()))
        m_container.set(currentUserProvider, std::optional<User>(user->copyWith({.photoUrl = photo})));
}

void ProfileScreen::save()
{
    // Only focus inside this screen is cleared; a field elsewhere in the window keeps it.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // One update at a time: a second click while the first is under way sends nothing.
    if (m_container.read(apiProfileNotifierProvider).state == States::Loading)
        return;
    if (!m_form.validate())
        return;
    // A phone of only spaces passes validation and is sent as no value, not as an empty string.
    const QString phone = m_phone->text().trimmed();
    UpdateProfileRequest request{.name = m_name->text().trimmed(),
                                 .phone = phone.isEmpty() ? std::nullopt : std::optional<QString>(phone)};
    spawn(m_container.notifier(apiProfileNotifierProvider).apiUpdateProfile(std::move(request)),
          QStringLiteral("profile update"));
}

// Goes back to the last answer, not to the user the form was first filled from. A photo answer
// counts as well, since sendPhoto also replaces m_lastAnswer.
void ProfileScreen::cancel()
{
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // Before the first answer there is nothing to go back to: what was typed stays.
    if (m_lastAnswer)
        fillFrom(m_lastAnswer->data.name, m_lastAnswer->data.email, m_lastAnswer->data.phone);
}

bool ProfileScreen::isOpen() const
{
    return Navigator::isRouted(this);
}

QCoro::Task<void> ProfileScreen::changePhoto()
{
    // The screen can be destroyed while the coroutine waits, so members are used again only after
    // this pointer has been checked.
    const QPointer<ProfileScreen> self(this);
    const bool hasPhoto = m_lastAnswer && !m_lastAnswer->data.profileImageUrl.value_or(QString()).isEmpty();
    auto sheet = std::make_unique<QWidget>();
    sheet->setObjectName(QStringLiteral("profilePhotoSheet"));
    auto* column = bareColumn(sheet.get(), 4);
    column->addWidget(photoChoiceTile(AppIcon::PhotoCamera, QStringLiteral("Choose a photo"), PhotoChoice::Choose,
                                      false, sheet.get()));
    if (hasPhoto)
        column->addWidget(
            photoChoiceTile(AppIcon::Close, QStringLiteral("Remove photo"), PhotoChoice::Remove, true, sheet.get()));
    // The validity check below has to come before the cast: an invalid QVariant converts to 0,
    // which is Choose, so a sheet closed without a choice would open the picker.
    const QVariant chosen = co_await showStaffSheet(this, std::move(sheet));
    if (!self || !isOpen() || !chosen.isValid())
        co_return;
    if (PhotoChoice(chosen.toInt()) == PhotoChoice::Remove) {
        co_await sendPhoto(true, QString());
        co_return;
    }
    const ImagePickRequest request{
        .source = ImageSource::Gallery, .quality = 85, .maxWidth = 1200, .maxHeight = std::nullopt};
    const std::optional<QString> path = co_await pickImageOrSay(this, request);
    if (!self || !isOpen())
        co_return;
    if (!path) {
        setPhotoBusy(false);
        co_return;
    }
    co_await sendPhoto(false, *path);
}

// Path is taken by value because the coroutine keeps its own copy across the wait. The shared
// pointer to the repository likewise lives until the request is over.
QCoro::Task<void> ProfileScreen::sendPhoto(bool remove, QString path)
{
    const QPointer<ProfileScreen> self(this);
    const std::shared_ptr<ProfileRepository> repository = m_container.read(profileRepository);
    setPhotoBusy(true);
    std::optional<QString> failure;
    try {
        ProfileResponse answer = co_await (remove ? repository->apiRemovePhoto() : repository->apiUploadPhoto(path));
        if (!self || !isOpen())
            co_return;
        if (answer.success == false) {
            // Refused: the avatar and the user stay as they were. An answer without a
            // flag is no refusal.
            failure = requestFailureText(answer.message.value_or(QString()));
        } else {
            // The answer is stored before syncPhoto for the same reason as in onProfileState. The
            // fields are not refilled, so a name typed but not yet saved survives a photo change.
            m_lastAnswer = answer;
            syncPhoto(answer);
            CustomToast::showSnack(
                this, remove ? QStringLiteral("Profile photo removed.") : QStringLiteral("Profile photo updated."));
        }
    } catch (const DataException& error) {
        // A message about the picture itself comes first; without one the general error text is
        // shown.
        failure = requestFailureText(error.fieldError(QStringLiteral("avatar")).value_or(error.toString()));
    } catch (...) {
        failure = requestFailureText(describeException(std::current_exception()));
    }
    if (!self || !isOpen())
        co_return;
    if (failure)
        CustomToast::showSnack(this, *failure, true);
    // Reached after success, refusal and exception alike, so the spinner goes and clicks count
    // again. The avatar then shows the photo of m_lastAnswer, which a failure has left unchanged.
    setPhotoBusy(false);
}

void ProfileScreen::setPhotoBusy(bool busy)
{
    // The flag is set first because showAvatar passes it on to the avatar.
    m_photoBusy = busy;
    showAvatar();
}
