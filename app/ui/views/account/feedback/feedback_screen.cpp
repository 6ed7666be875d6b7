/*
 * Shows a form for feedback on the program or on one library, sends it, and puts a thank-you view
 * in its place once the service has accepted it. The star row only reports what a tap asks for;
 * the screen writes the rating back with setRating(). send() checks the fields, gathers them into
 * one request and runs it through m_request, whose busy callback drives setSending() and with it
 * the button and the guard against a second send. The current user is watched, so the reply fields
 * come and go with the sign-in. buildForm() creates the widgets these steps use and has to run
 * before them.
 */
#include "views/account/feedback/feedback_screen.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "providers/shell_state.h"
#include "repository/marketplace_repository.h"
#include "route/auth_flow.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/device_text.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/decorated_box.h"
#include "widgets/headers.h"
#include "widgets/icon_view.h"
#include "widgets/message_state_view.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paint_util.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>

namespace {

// Both limits are applied to the text as typed, outer spaces included. send() trims afterwards, so
// what is sent can be shorter than the limit but not longer.
constexpr int messageLimit = 3000;
constexpr int nameLimit = 120;
// Counted after trimming, in UTF-16 units: "  too slow  " counts as 8 and is refused. The
// validator's message spells the number out in both languages, so a change here needs one there
// too.
constexpr int minimumMessage = 10;

QString optionalText()
{
    return tr2(QStringLiteral("Optional"), QStringLiteral("اختیاری"));
}

// A field label, with a grey note after it when there is one.
AppLabel* fieldLabel(const QString& text, const QString& note, QWidget* parent)
{
    auto* label = new AppLabel(
        text, appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), parent);
    label->setWordWrap(true);
    // An empty note adds nothing, not even the two leading spaces; the category label uses this.
    if (!note.isEmpty())
        label->setTrailingText(QStringLiteral("  ") + note, AppColors::hint);
    return label;
}

// The dark teal card at the top of the form: a review icon, a heading and a text.
QWidget* introCard(const QString& heading, const QString& text)
{
    // Created without a parent: the column layout that takes the card gives it one, and ownership
    // with it.
    auto* card = new DecoratedBox({.fill = AppColors::primary, .radius = 16_r}, QMarginsF(18_w, 16_h, 18_w, 16_h));
    card->setObjectName(QStringLiteral("feedbackIntro"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(card->contentsMargins());
    row->setSpacing(int(14_w));
    // An alpha of 36 out of 255, about 14%, lets the card's own colour through, so the tile reads
    // as a lighter shade of it.
    auto* tile = new DecoratedBox({.fill = withOpacity(AppColors::onPrimary, 36 / 255.0), .radius = 12_r},
                                  QMarginsF(10, 10, 10, 10), card);
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(tile->contentsMargins());
    tileLayout->addWidget(new IconView(AppIcon::RateReview, 26_r, AppColors::onPrimary, tile));
    row->addWidget(tile, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(int(6_h));
    auto* title = new AppLabel(
        heading, appTextStyle(TypeScale::sectionTitle, {.color = AppColors::onPrimary, .fontWeight = QFont::Bold}),
        card);
    title->setObjectName(QStringLiteral("feedbackIntroHeading"));
    title->setWordWrap(true);
    auto* body = new AppLabel(
        text, appTextStyle(TypeScale::bodySmall, {.color = withOpacity(AppColors::onPrimary, 220 / 255.0)}), card);
    body->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(body);
    // The stretch hands the texts all the width the tile leaves, which the wrapping labels need to
    // break their lines well.
    row->addLayout(texts, 1);
    return card;
}

}  // namespace

QString ratingWord(int rating)
{
    switch (rating) {
    case 1:
        return tr2(QStringLiteral("Poor"), QStringLiteral("خراب"));
    case 2:
        return tr2(QStringLiteral("Fair"), QStringLiteral("مناسب"));
    case 3:
        return tr2(QStringLiteral("Good"), QStringLiteral("اچھا"));
    case 4:
        return tr2(QStringLiteral("Great"), QStringLiteral("بہت اچھا"));
    case 5:
        return tr2(QStringLiteral("Excellent"), QStringLiteral("بہترین"));
    // No word for a value outside 1 to 5, whereas feedbackCategoryLabel() falls back to a real
    // label.
    default:
        return QString();
    }
}

// Translates a category for display only. The value itself, as listed in
// FeedbackScreen::categories, is what goes to the service, whatever the language.
QString feedbackCategoryLabel(const QString& category)
{
    if (category == QLatin1String("problem"))
        return tr2(QStringLiteral("Problem"), QStringLiteral("مسئلہ"));
    if (category == QLatin1String("praise"))
        return tr2(QStringLiteral("Praise"), QStringLiteral("تعریف"));
    if (category == QLatin1String("other"))
        return tr2(QStringLiteral("Other"), QStringLiteral("دیگر"));
    // Serves "suggestion" itself as well as unknown values, so a category added to the list
    // without a branch here would appear as a second "Suggestion" chip.
    return tr2(QStringLiteral("Suggestion"), QStringLiteral("تجویز"));
}

// --- RatingStar

RatingStar::RatingStar(int value, QWidget* parent)
    : SelectableButton(QString::number(value) + QStringLiteral(" · ") + ratingWord(value), false, parent)
{
    // The base class receives a text such as "3 · Good", but paintEvent() draws no text, so it
    // does not appear on the star.
    setObjectName(QStringLiteral("star%1").arg(value));
    // Keeps the star at its size hint, so spare width in the row does not pull the stars apart.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Independent of being selected: at rating 4, stars 1 to 4 are filled but just star 4 is selected.
void RatingStar::setFilled(bool filled)
{
    m_filled = filled;
    update();
}

// Larger than the 30-unit icon that is painted, which leaves about 5 units on each side as extra
// room for a finger.
QSize RatingStar::sizeHint() const
{
    return QSize(int(40_r), int(40_r));
}

void RatingStar::paintEvent(QPaintEvent*)
{
    // Qt does not support exceptions that leave an event handler, so the painting runs inside the
    // guard.
    runGuarded("RatingStar::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The tint goes down before the icon so that the star stays on top of it. The inset of 2
        // pixels keeps the circle's smoothed edge inside the widget.
        if (const qreal tint = stateLayerOpacity(); tint > 0) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(AppColors::gold, tint));
            painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        }
        paintIcon(painter, QRectF(rect()), m_filled ? AppIcon::Star : AppIcon::StarBorder, 30_r,
                  m_filled ? AppColors::gold : AppColors::hint);
    });
}

// --- FeedbackStars

FeedbackStars::FeedbackStars(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("feedbackStars"));
    auto* row = bareRow(this, int(14_w));
    auto* box = new DecoratedBox({.fill = AppColors::surface, .border = AppColors::outline, .radius = 14_r},
                                 QMarginsF(8_w, 4_h, 8_w, 4_h), this);
    auto* stars = new QHBoxLayout(box);
    stars->setContentsMargins(box->contentsMargins());
    stars->setSpacing(int(2_w));
    for (int value = 1; value <= 5; ++value) {
        auto* star = new RatingStar(value, box);
        // The star changes nothing itself. The lambda compares with m_rating at the time of the
        // tap: with rating 3, star 3 asks for none and star 4 asks for 4.
        connect(star, &QAbstractButton::clicked, this, guarded("rating star", [this, value] {
                    Q_EMIT ratingRequested(m_rating == value ? std::nullopt : std::optional<int>(value));
                }));
        stars->addWidget(star);
        m_stars << star;
    }
    row->addWidget(box);
    m_word = new AppLabel(QString(),
                          appTextStyle(TypeScale::bodyLarge,
                                       {.color = pillToneLook(PillTone::Amber).foreground, .fontWeight = QFont::Bold}),
                          this);
    m_word->setObjectName(QStringLiteral("ratingWord"));
    row->addWidget(m_word, 1);
    // Has to come last: setRating() writes to m_word, which has no value until the label above is
    // created, and walks the finished list of stars.
    setRating(std::nullopt);
}

// Emits no signal, so the screen can call it from its ratingRequested handler without starting a
// loop.
void FeedbackStars::setRating(std::optional<int> rating)
{
    m_rating = rating;
    for (int value = 1; value <= m_stars.size(); ++value) {
        // Values count from 1 and the list from 0. For rating 3, stars 1 to 3 are filled and star
        // 3 is selected; with no rating both tests are false for each star, since an empty
        // optional equals no number.
        m_stars[value - 1]->setFilled(rating && *rating >= value);
        m_stars[value - 1]->setSelected(rating == value);
    }
    m_word->setText(rating ? ratingWord(*rating) : QString());
}

QString FeedbackStars::word() const
{
    return m_word->text();
}

// --- FeedbackScreen

FeedbackScreen::FeedbackScreen(ProviderContainer& container, const FeedbackArgs& args, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_args(args),
      m_request(this, [this](bool busy) { setSending(busy); })
{
    setObjectName(QStringLiteral("feedbackScreen"));
    auto* page = bareColumn(this, 0);
    auto* header = new SubPageHeader(
        aboutLibrary() ? tr2(QStringLiteral("Share feedback"), QStringLiteral("رائے دیں"))
                       : tr2(QStringLiteral("Help us improve"), QStringLiteral("بہتری میں ہماری مدد کریں")));
    header->takeBackKeysOf(this);
    page->addWidget(header);
    // In place before any page goes in, so no page is ever shown as a window of its own.
    m_views = new QStackedLayout;
    page->addLayout(m_views, 1);
    // The form goes in first because a stacked layout makes its first widget the current one.
    m_views->addWidget(buildForm());
    m_views->addWidget(buildThanks());

    // Set up after buildForm(), because the callback reaches m_reply, which is null until then.
    m_user = container.watch(currentUserProvider, this, [this](const std::optional<User>&) { showReplyFields(); });
    // Settles the state the screen opens with; the callback above takes care of later sign-ins and
    // sign-outs.
    showReplyFields();
}

QWidget* FeedbackScreen::buildForm()
{
    auto* scrolling = new ScrollingPage;
    scrolling->setObjectName(QStringLiteral("feedbackForm"));
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(int(20_w), int(8_h), int(20_w), int(28_h));
    column->setSpacing(0);

    // Empty when the arguments carry no library name, even if they carry a library id.
    const QString name = libraryName();
    if (aboutLibrary()) {
        // The name stands at the end of the English heading and at the start of the Urdu one, so
        // each language builds its own whole sentence.
        column->addWidget(introCard(
            tr2(QStringLiteral("Feedback for ") + name, name + QStringLiteral(" کے لیے رائے")),
            tr2(QStringLiteral("Your message goes to this library's team so they can improve their service."),
                QStringLiteral("آپ کا پیغام اس لائبریری کی ٹیم تک جائے گا تاکہ وہ اپنی خدمات بہتر بنا سکے۔"))));
    } else {
        column->addWidget(introCard(
            tr2(QStringLiteral("How is ZARVO working for you?"), QStringLiteral("ZARVO آپ کے لیے کیسا کام کر رہا ہے؟")),
            tr2(QStringLiteral("Ideas, problems or something you love: the ZARVO team reads every message."),
                QStringLiteral("کوئی تجویز، مسئلہ یا پسندیدہ بات — ZARVO ٹیم ہر پیغام پڑھتی ہے۔"))));
    }
    column->addSpacing(int(22_h));

    column->addWidget(
        fieldLabel(tr2(QStringLiteral("How was your experience?"), QStringLiteral("آپ کا تجربہ کیسا رہا؟")),
                   optionalText(), form));
    column->addSpacing(int(10_h));
    m_stars = new FeedbackStars(form);
    // Closes the circle of a tap: the star row asks, and the screen accepts by setting the rating,
    // which redraws the stars and the word.
    connect(m_stars, &FeedbackStars::ratingRequested, this,
            guarded("rating", [this](std::optional<int> rating) { m_stars->setRating(rating); }));
    column->addWidget(m_stars);
    column->addSpacing(int(22_h));

    column->addWidget(
        fieldLabel(tr2(QStringLiteral("What is it about?"), QStringLiteral("یہ کس بارے میں ہے؟")), QString(), form));
    column->addSpacing(int(10_h));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(int(8_w));
    // The chips are built from the same list whose values are sent. The one equal to m_category
    // starts selected, so a category is set even if no chip is tapped.
    for (QLatin1StringView value : categories) {
        const QString category(value);
        auto* chip = new AppChoiceChip(feedbackCategoryLabel(category), category == m_category, form);
        // More than a label for the widget: categoryChip() and setCategory() find a chip by this
        // name, so the prefix must match in all three places.
        chip->setObjectName(QStringLiteral("category_") + category);
        connect(chip, &QAbstractButton::clicked, this,
                guarded("feedback category", [this, category] { setCategory(category); }));
        chips->addWidget(chip);
        m_chips << chip;
    }
    chips->addStretch(1);
    column->addLayout(chips);
    column->addSpacing(int(22_h));

    m_message
        = new AppTextField({.label = tr2(QStringLiteral("Your feedback"), QStringLiteral("آپ کی رائے")),
                            .hint = tr2(QStringLiteral("Tell us what happened, or what would make things better."),
                                        QStringLiteral("بتائیں کیا ہوا، یا کیا چیز بہتر ہو سکتی ہے۔")),
                            .validator = [](const QString& text) -> std::optional<QString> {
                                // An empty result means the text is accepted. Trimming first keeps
                                // a message of ten spaces from passing.
                                if (text.trimmed().size() >= minimumMessage)
                                    return std::nullopt;
                                return tr2(QStringLiteral("Please write at least 10 characters."),
                                           QStringLiteral("براہ کرم کم از کم 10 حروف لکھیں۔"));
                            },
                            .keyboardType = KeyboardType::Multiline,
                            .textCapitalization = TextCapitalization::Sentences,
                            .inputFormatters = {InputFormatters::lengthLimit(messageLimit)},
                            .maxLines = 6,
                            .required = true},
                           form);
    m_message->setObjectName(QStringLiteral("feedbackMessage"));
    // The service's word on the message holds only until the message changes.
    connect(m_message, &AppTextField::textChanged, this, guarded("feedback message", [this] {
                // Asks first, so that ordinary typing with no error from the service does not
                // reset the field at each key.
                if (m_message->serverError())
                    m_message->setServerError(std::nullopt);
            }));
    column->addWidget(m_message);

    // One parent for the label, note and both fields, so that showReplyFields() can hide them
    // together. The gap above is this layout's top margin rather than spacing in the column, so it
    // disappears with them.
    m_reply = new QWidget(form);
    m_reply->setObjectName(QStringLiteral("feedbackReply"));
    auto* reply = new QVBoxLayout(m_reply);
    reply->setContentsMargins(0, int(22_h), 0, 0);
    reply->setSpacing(0);
    reply->addWidget(
        fieldLabel(tr2(QStringLiteral("Would you like a reply?"), QStringLiteral("کیا آپ جواب چاہتے ہیں؟")),
                   optionalText(), m_reply));
    reply->addSpacing(int(4_h));
    auto* note = new AppLabel(tr2(QStringLiteral("Leave your name and email and we can get back to you."),
                                  QStringLiteral("اپنا نام اور ای میل لکھیں تاکہ ہم آپ سے رابطہ کر سکیں۔")),
                              appTextStyle(TypeScale::label, {.color = AppColors::muted}), m_reply);
    note->setWordWrap(true);
    reply->addWidget(note);
    reply->addSpacing(int(12_h));
    m_name = new AppTextField({.label = tr2(QStringLiteral("Your name"), QStringLiteral("آپ کا نام")),
                               .textInputAction = TextInputAction::Next,
                               .textCapitalization = TextCapitalization::Words,
                               .inputFormatters = {InputFormatters::lengthLimit(nameLimit)}},
                              m_reply);
    m_name->setObjectName(QStringLiteral("feedbackName"));
    reply->addWidget(m_name);
    reply->addSpacing(int(14_h));
    m_email = new AppTextField({.label = tr2(QStringLiteral("Email Address"), QStringLiteral("ای میل ایڈریس")),
                                .validator = [](const QString& text) -> std::optional<QString> {
                                    // A blank address passes because a reply is optional;
                                    // something typed has to look like an address.
                                    if (text.trimmed().isEmpty() || AuthFlow::isEmail(text))
                                        return std::nullopt;
                                    return tr2(QStringLiteral("Enter a valid email address."),
                                               QStringLiteral("درست ای میل ایڈریس درج کریں۔"));
                                },
                                .keyboardType = KeyboardType::EmailAddress,
                                .autofillHints = {QStringLiteral("email")}},
                               m_reply);
    m_email->setObjectName(QStringLiteral("feedbackEmail"));
    reply->addWidget(m_email);
    column->addWidget(m_reply);
    column->addSpacing(int(24_h));

    // Starts without a label or icon; the setSending(false) call below supplies both, so the idle
    // look is defined in one place.
    m_send = new AppButton(QString(), AppButtonStyle::Primary, AppButtonOptions{.height = 50_h}, form);
    m_send->setObjectName(QStringLiteral("sendFeedback"));
    // A click handler cannot wait for a coroutine, so send() is started on its own and the handler
    // returns at once.
    connect(m_send, &QAbstractButton::clicked, this,
            guarded("send feedback", [this] { spawn(send(), QStringLiteral("send feedback")); }));
    column->addWidget(m_send);
    setSending(false);
    column->addSpacing(int(16_h));

    auto* privacy = new QHBoxLayout;
    privacy->setSpacing(int(8_w));
    privacy->addWidget(new IconView(AppIcon::VerifiedUser, 16_r, AppColors::muted, form), 0, Qt::AlignTop);
    // Who can read the feedback depends on its subject, so the sentence names the library's team
    // only when the feedback is about a library.
    auto* privacyText = new AppLabel(
        aboutLibrary() ? tr2(
            QStringLiteral("Only the team at ") + name + QStringLiteral(" and the ZARVO team can see your feedback."),
            QStringLiteral("آپ کی رائے صرف ") + name + QStringLiteral(" کی ٹیم اور ZARVO ٹیم دیکھ سکتی ہے۔"))
                       : tr2(QStringLiteral("Only the ZARVO team can see your feedback."),
                             QStringLiteral("آپ کی رائے صرف ZARVO ٹیم دیکھ سکتی ہے۔")),
        appTextStyle(TypeScale::note, {.color = AppColors::muted}), form);
    privacyText->setObjectName(QStringLiteral("feedbackPrivacy"));
    privacyText->setWordWrap(true);
    privacy->addWidget(privacyText, 1);
    column->addLayout(privacy);
    column->addStretch(1);

    scrolling->setContent(readableColumn(form));
    return scrolling;
}

// Built together with the form rather than after sending, so showSent() only has to switch views.
// Its texts are therefore fixed when the screen is created.
QWidget* FeedbackScreen::buildThanks()
{
    auto* scrolling = new ScrollingPage;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(int(24_w), int(32_h), int(24_w), int(32_h));
    column->setSpacing(0);
    column->addStretch(1);
    auto* tile = new IconTile(AppIcon::Check, 88_r, content);
    tile->setCircular(true);
    column->addWidget(tile, 0, Qt::AlignHCenter);
    column->addSpacing(int(20_h));
    auto* title = new AppLabel(tr2(QStringLiteral("Thank you!"), QStringLiteral("شکریہ!")),
                               displayTextStyle(TypeScale::headline), content);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addSpacing(int(10_h));
    const QString name = libraryName();
    // Chosen by the name and not by the id, since the second sentence needs a name to put in.
    m_thanksText = new AppLabel(
        name.isEmpty() ? tr2(
            QStringLiteral("Your feedback has reached the ZARVO team. It helps us make ZARVO better for everyone."),
            QStringLiteral(
                "آپ کی رائے ZARVO ٹیم تک پہنچ گئی ہے۔ اس سے ہمیں ZARVO کو سب کے لیے بہتر بنانے میں مدد ملتی ہے۔"))
                       : tr2(QStringLiteral("Your feedback has been sent to ") + name + QLatin1Char('.'),
                             QStringLiteral("آپ کی رائے ") + name + QStringLiteral(" کو بھیج دی گئی ہے۔")),
        appTextStyle(TypeScale::rowTitle, {.color = AppColors::muted}), content);
    m_thanksText->setObjectName(QStringLiteral("thanksText"));
    m_thanksText->setAlignment(Qt::AlignHCenter);
    m_thanksText->setWordWrap(true);
    column->addWidget(m_thanksText);
    column->addSpacing(int(28_h));
    auto* done
        = new AppButton(tr2(QStringLiteral("Done"), QStringLiteral("ٹھیک ہے")), AppButtonStyle::Primary, content);
    done->setObjectName(QStringLiteral("feedbackDone"));
    // The navigator is looked up at the time of the tap, and nothing happens when the screen is
    // not inside one.
    connect(done, &QAbstractButton::clicked, this, guarded("feedback done", [this] {
                if (Navigator* navigator = Navigator::of(this))
                    navigator->maybePop();
            }));
    column->addWidget(done);
    column->addStretch(1);
    scrolling->setContent(readableColumn(content, 480));
    // showSent() passes this pointer to the stacked layout, so it must be the outer scrolling page
    // that is added there, not the content inside it.
    m_thanks = scrolling;
    m_thanks->setObjectName(QStringLiteral("feedbackThanks"));
    return scrolling;
}

// Returns null for a category that has no chip.
AppChoiceChip* FeedbackScreen::categoryChip(const QString& category) const
{
    for (AppChoiceChip* chip : m_chips) {
        if (chip->objectName() == QStringLiteral("category_") + category)
            return chip;
    }
    return nullptr;
}

// Walks over all the chips, so selecting one also clears the others. A value without a chip would
// be stored and leave none selected.
void FeedbackScreen::setCategory(const QString& category)
{
    m_category = category;
    for (AppChoiceChip* chip : std::as_const(m_chips))
        chip->setSelected(chip->objectName() == QStringLiteral("category_") + category);
}

void FeedbackScreen::showReplyFields()
{
    // The reply fields keep what was typed while they are hidden; it is sent if not empty.
    m_reply->setVisible(!m_container.read(currentUserProvider).has_value());
}

// Called once by buildForm() for the idle state and then by m_request as it becomes busy or idle.
// It uses m_send without a check, so the button has to exist by then.
void FeedbackScreen::setSending(bool sending)
{
    m_sending = sending;
    m_send->setEnabled(!sending);
    m_send->setLabel(sending ? tr2(QStringLiteral("Sending…"), QStringLiteral("بھیجا جا رہا ہے…"))
                             : tr2(QStringLiteral("Send feedback"), QStringLiteral("رائے بھیجیں")));
    m_send->setIcon(sending ? std::nullopt : std::optional<AppIcon>(AppIcon::Send));
}

// Nothing sets m_sent back, so each screen delivers its feedback once; another message needs a new
// screen.
void FeedbackScreen::showSent()
{
    m_sent = true;
    m_views->setCurrentWidget(m_thanks);
}

// Runs from the tap to the result: check, collect, send, then either the thank-you view or an
// error. A failed send leaves all input in place for another try.
QCoro::Task<void> FeedbackScreen::send()
{
    // The disabled button stops a second tap, but send() is public and can be called directly, so
    // it guards itself too.
    if (m_sending || m_sent)
        co_return;
    // Errors from the previous attempt go first, so the check below judges only the present text.
    m_message->setServerError(std::nullopt);
    m_email->setServerError(std::nullopt);
    AppForm form;
    form.add(m_message);
    // isHidden() tells whether the section itself was hidden; isVisible() would also be false
    // while a parent is not on screen. A hidden address is left out of the check, as its error
    // could not be seen or corrected.
    if (!m_reply->isHidden())
        form.add(m_email);
    if (!form.validate())
        co_return;
    // Comes after the check, so a refused form keeps its cursor. Focus outside this screen is left
    // alone.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();

    // The values are taken before the first wait, so edits made while the request runs do not
    // change what is sent. The library id is empty for feedback about the program, and the rating
    // is empty when no star is chosen.
    FeedbackRequest request{.category = m_category,
                            .contactEmail = m_email->text().trimmed(),
                            .contactName = m_name->text().trimmed(),
                            .device = deviceText(m_container.read(operatingSystemProvider)),
                            .libraryId = m_args.libraryId,
                            .message = m_message->text().trimmed(),
                            .rating = m_stars->rating() ? std::optional<qint64>(*m_stars->rating()) : std::nullopt};
    // The screen can be closed and deleted during the wait; this pointer then turns null.
    const QPointer<FeedbackScreen> self(this);
    const auto repository = m_container.read(feedbackRepository);
    try {
        const std::optional<QString> accepted = co_await m_request.run(repository->apiSendFeedback(std::move(request)));
        // The pointer is tested before any member is used. Without a result the form stays as it
        // is.
        if (self && accepted)
            showSent();
    } catch (const DataException& failure) {
        // The screen task hands a failure back only while the screen is open.
        const std::optional<QString> messageError = failure.fieldError(QStringLiteral("message"));
        const std::optional<QString> emailError = failure.fieldError(QStringLiteral("contact_email"));
        // An error for a field on this form is shown at that field. Otherwise a snack appears:
        // status 403 gets a text of its own, other failures show their own description.
        if (!messageError && !emailError) {
            CustomToast::showSnack(this,
                                   failure.statusCode() == 403 ? tr2(
                                       QStringLiteral("Feedback is turned off right now. Please try again later."),
                                       QStringLiteral("رائے دینے کی سہولت ابھی بند ہے۔ براہ کرم بعد میں کوشش کریں۔"))
                                                               : failure.toString(),
                                   true);
            co_return;
        }
        // Either value may be empty, which clears that field. The check then runs again so that it
        // takes the new errors in.
        m_message->setServerError(messageError);
        m_email->setServerError(emailError);
        form.validate();
    }
}
