/*
 * Turns one library's loaded data into a scrolling page of sections. The constructor works out the
 * reader's standing and the city and country line first, then calls the build methods in display
 * order; these share the two results, and some record their widgets or badge texts in members as
 * they go. The sections are built once from the stored data. Clicks leave in four ways: through
 * the external links service, the sign-in gate, the onJoin callback, or push(), which opens a
 * named route on the surrounding navigator.
 */
#include "views/reader/libraries/library_detail_body.h"

#include "l10n/app_localizations.h"
#include "models/discovery_route_args.h"
#include "providers/shell_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/external_links.h"
#include "utils/utils.h"
#include "views/common/plan_text.h"
#include "views/common/reader_page.h"
#include "views/reader/events/event_card.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/decorated_box.h"
#include "widgets/detail_parts.h"
#include "widgets/icon_view.h"
#include "widgets/image_loader.h"
#include "widgets/library_labels.h"
#include "widgets/pictures.h"
#include "widgets/pill_wrap.h"
#include "widgets/sign_in_gate.h"
#include "widgets/tap_card.h"

#include <QBoxLayout>

namespace {

// Unset and empty read the same through this. Callers test the result for emptiness and then
// dereference the optional itself, which works because non-empty text means it is set.
QString text(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

// The non-empty parts joined.
QString joined(const QStringList& parts, const QString& separator)
{
    QStringList kept;
    for (const QString& part : parts)
        if (!part.isEmpty())
            kept << part;
    return kept.join(separator);
}

TextStyle bodyStyle()
{
    return appTextStyle(TypeScale::body, {.color = AppColors::bodyText});
}

TextStyle mutedStyle()
{
    return appTextStyle(TypeScale::bodySmall, {.color = AppColors::muted});
}

QString titlesInCatalog(qint64 total)
{
    return total == 1 ? QStringLiteral("1 title in the catalog")
                      : QStringLiteral("%1 titles in the catalog").arg(Utils::formatCount(total));
}

QString copiesAvailable(qint64 count)
{
    if (count == 1)
        return tr2(QStringLiteral("1 copy available"), QStringLiteral("1 نسخہ دستیاب"));
    return tr2(QStringLiteral("%1 copies available"), QStringLiteral("%1 نسخے دستیاب")).arg(Utils::formatCount(count));
}

// Callers cast the layout back to QVBoxLayout without a check, so bareColumn() has to keep
// installing one on the box. With a null parent the box belongs to no one until it is added to a
// section or layout.
QWidget* stack(QWidget* parent, int spacing)
{
    auto* box = new QWidget(parent);
    bareColumn(box, spacing);
    return box;
}

}  // namespace

// Active is tested before pending. A membership that is neither, like none at all, gives None, and
// with it plan cards that can be tapped and the join button.
MembershipStanding standingOf(const std::optional<Membership>& membership)
{
    if (!membership)
        return MembershipStanding::None;
    if (membership->isActive())
        return MembershipStanding::Member;
    if (membership->isPending())
        return MembershipStanding::Pending;
    return MembershipStanding::None;
}

// The initialisers read the parameters, not the members, so they do not depend on the order the
// members are declared in. m_place drops whatever is missing: city Lahore and country Pakistan
// give "Lahore, Pakistan", the city alone gives "Lahore".
LibraryDetailBody::LibraryDetailBody(ProviderContainer& container, const LibraryDetailData& data,
                                     const LibraryDetailBodyOptions& options, QWidget* parent)
    : ScrollingPage(parent),
      m_container(container),
      m_data(data),
      m_options(options),
      m_loader(container.read(imageLoaderProvider)),
      m_standing(standingOf(data.membership)),
      m_place(joined({text(data.library.city), text(data.library.country)}, QStringLiteral(", ")))
{
    setObjectName(QStringLiteral("libraryDetailBody"));
    // The sections below are made without a parent; adding them to this widget's layout gives them
    // to it.
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(int(16_w), int(4_h), int(16_w), int(28_h));
    rows->setSpacing(int(14_h));
    rows->addWidget(buildHeading());
    if (!text(data.library.description).isEmpty()) {
        rows->addWidget(new DetailSection(QStringLiteral("About this library"),
                                          ownOrderLabel(*data.library.description, bodyStyle(), "aboutText", nullptr)));
    }
    rows->addWidget(buildContact());
    rows->addWidget(new DetailSection(QStringLiteral("Membership"), buildPlans()));
    rows->addWidget(new DetailSection(QStringLiteral("Books at this library"), buildBooks()));
    rows->addWidget(new DetailSection(QStringLiteral("Upcoming events"), buildEvents()));
    // Feedback goes out with a numeric id, so a library whose id yields no number gets no feedback
    // section, even when the option is on.
    const std::optional<qint64> id = wholeNumberOf(data.library.id);
    if (options.feedbackEnabled && id)
        rows->addWidget(buildFeedback(*id));
    rows->addStretch(1);
    setContent(readableColumn(column));
}

QString LibraryDetailBody::membershipBadge() const
{
    return m_badge;
}

QStringList LibraryDetailBody::catalogueBadges() const
{
    return m_catalogueBadges;
}

QWidget* LibraryDetailBody::buildHeading()
{
    const Library& library = m_data.library;
    QWidget* box = stack(nullptr, int(8_h));
    auto* column = static_cast<QVBoxLayout*>(box->layout());
    if (!text(library.imageUrl).isEmpty()) {
        auto* picture = new AppImage(m_loader, library.imageUrl,
                                     {.height = 168_h, .radius = 16_r, .placeholderIcon = AppIcon::LocalLibrary}, box);
        picture->setObjectName(QStringLiteral("libraryPicture"));
        column->addWidget(picture);
        column->addSpacing(int(4_h));
    }
    column->addWidget(ownOrderLabel(text(library.name), displayTextStyle(TypeScale::headline), "libraryName", box));
    // Either half may be missing; joined() then leaves out the separator too, and with both
    // missing the line is not added.
    const QString subtitle = joined({LibraryLabels::type(library.type), m_place}, QStringLiteral(" · "));
    if (!subtitle.isEmpty())
        column->addWidget(ownOrderLabel(subtitle, mutedStyle(), "librarySubtitle", box));

    auto* badges = new PillWrap(box);
    badges->setObjectName(QStringLiteral("libraryBadges"));
    if (m_standing != MembershipStanding::None) {
        const bool member = m_standing == MembershipStanding::Member;
        m_badge = member ? QStringLiteral("You’re a member") : QStringLiteral("Membership request pending");
        auto* badge
            = new PillBadge(ownReadingOrder(m_badge), member ? PillTone::Dark : PillTone::Amber, {.compact = true});
        badge->setObjectName(QStringLiteral("membershipBadge"));
        badges->add(badge);
    }
    // The total is the size of the catalogue, which can be larger than the list in m_data.books.
    // The plain text is kept for catalogueBadges(), while the badge gets it through
    // ownReadingOrder().
    m_catalogueBadges << titlesInCatalog(m_data.total);
    badges->add(new PillBadge(ownReadingOrder(m_catalogueBadges.last()), PillTone::Sage,
                              {.icon = AppIcon::MenuBook, .compact = true}));
    // Tests whether a count was given, not whether it is above zero, so a known count of 0 still
    // gets a badge.
    if (library.availableCopiesCount) {
        m_catalogueBadges << copiesAvailable(*library.availableCopiesCount);
        badges->add(new PillBadge(m_catalogueBadges.last(), PillTone::Sage, {.compact = true}));
    }
    column->addSpacing(int(2_h));
    column->addWidget(badges);
    return box;
}

QWidget* LibraryDetailBody::buildContact()
{
    const Library& library = m_data.library;
    QWidget* box = stack(nullptr, int(10_h));
    auto* column = static_cast<QVBoxLayout*>(box->layout());
    column->addWidget(new DetailRow(QStringLiteral("Where"), m_place));
    const QString address = text(library.location);
    // When the address only repeats the city and country line above, an empty text is passed, so
    // the same words do not appear twice.
    column->addWidget(
        new DetailRow(tr2(QStringLiteral("Address"), QStringLiteral("پتہ")), address == m_place ? QString() : address));
    const QString phone = text(library.phone);
    // An empty function stands for no action when there is no number. The lambda copies the text,
    // since the local is gone by the time of a click. The email row below works the same way.
    auto* phoneRow = new DetailRow(
        tr2(QStringLiteral("Phone Number"), QStringLiteral("فون نمبر")), phone,
        phone.isEmpty() ? std::function<void()>()
                        : [this, phone] { m_container.read(externalLinksProvider)->call(this, phone); });
    phoneRow->setObjectName(QStringLiteral("phoneRow"));
    column->addWidget(phoneRow);
    const QString email = text(library.email);
    auto* emailRow = new DetailRow(
        tr2(QStringLiteral("Email Address"), QStringLiteral("ای میل ایڈریس")), email,
        email.isEmpty() ? std::function<void()>()
                        : [this, email] { m_container.read(externalLinksProvider)->email(this, email); });
    emailRow->setObjectName(QStringLiteral("emailRow"));
    column->addWidget(emailRow);
    m_directions = new AppButton(QStringLiteral("Directions"), AppButtonStyle::Sage, {.icon = AppIcon::Place}, box);
    m_directions->setObjectName(QStringLiteral("directionsButton"));
    // Reads the library from m_data at the click and passes the coordinates, map link, name and
    // address on as they are, set or not.
    connect(m_directions, &QAbstractButton::clicked, this, guarded("LibraryDetailBody directions", [this] {
                const Library& shown = m_data.library;
                m_container.read(externalLinksProvider)
                    ->directions(this, shown.latitude, shown.longitude, shown.mapLink, {shown.name, shown.location});
            }));
    column->addWidget(m_directions);
    return new DetailSection(QStringLiteral("Location & contact"), box);
}

// Three outcomes, told apart by m_data.plans: unset asks the reader to sign in, an empty list says
// there are no plans, and a filled list gives the cards. The first two return early, so the join
// button exists only beside plans.
QWidget* LibraryDetailBody::buildPlans()
{
    QWidget* box = stack(nullptr, int(10_h));
    auto* column = static_cast<QVBoxLayout*>(box->layout());
    column->addWidget(ownOrderLabel(QStringLiteral("Members borrow books from this library through ZARVO. "
                                                   "The library reviews each membership request."),
                                    mutedStyle(), "plansNote", box));
    if (!m_data.plans) {
        column->addWidget(ownOrderLabel(QStringLiteral("Sign in to see this library’s membership plans."), bodyStyle(),
                                        "plansSignInNote", box));
        m_plansSignIn = new AppButton(QStringLiteral("Sign in"), AppButtonStyle::Primary, box);
        m_plansSignIn->setObjectName(QStringLiteral("plansSignInButton"));
        // Signing in runs on after the click handler returns, so its task is handed to spawn()
        // rather than awaited.
        connect(m_plansSignIn, &QAbstractButton::clicked, this, guarded("LibraryDetailBody sign in", [this] {
                    spawn(SignInGate::signIn(this), QStringLiteral("LibraryDetailBody sign in"));
                }));
        column->addWidget(m_plansSignIn);
        return box;
    }
    const QList<MembershipPlan>& plans = *m_data.plans;
    if (plans.isEmpty()) {
        column->addWidget(
            ownOrderLabel(QStringLiteral("This library has no membership plans yet."), bodyStyle(), "noPlans", box));
        return box;
    }
    // A pending request counts as joined, so this page offers no second one; the plans are still
    // listed, but their cards do not react. From here on the name hides the joined() helper in
    // this method.
    const bool joined = m_standing != MembershipStanding::None;
    for (const MembershipPlan& plan : plans)
        column->addWidget(buildPlanCard(plan, !joined));
    if (!joined) {
        // Chooses the wording only; the click is the same either way. It is read once, so a later
        // sign-in does not by itself change this button's text.
        const bool signedIn = m_container.read(currentUserProvider).has_value();
        m_join = new AppButton(signedIn ? QStringLiteral("Join this library") : QStringLiteral("Sign in to join"),
                               AppButtonStyle::Primary, box);
        m_join->setObjectName(QStringLiteral("joinButton"));
        // No plan is named here, unlike the cards' clicks, which pass their own plan id. Without
        // an onJoin callback the click does nothing.
        connect(m_join, &QAbstractButton::clicked, this, guarded("LibraryDetailBody join", [this] {
                    if (m_options.onJoin)
                        m_options.onJoin(std::nullopt);
                }));
        column->addWidget(m_join);
    }
    return box;
}

QWidget* LibraryDetailBody::buildPlanCard(const MembershipPlan& plan, bool tappable)
{
    auto* card = new TapCard({.fill = AppColors::surface, .border = AppColors::outline, .radius = 14_r},
                             QMarginsF(14_w, 12_h, 14_w, 12_h));
    card->setObjectName(QStringLiteral("planCard"));
    card->setTappable(tappable);
    const QString name = text(plan.name);
    card->setAccessibleName(name + QStringLiteral(", ") + planPriceText(plan));
    auto* column = bareColumn(card, int(4_h));
    auto* top = new QHBoxLayout;
    top->setSpacing(int(8_w));
    // The stretch gives the name the spare width, and the price stays at the top, level with the
    // name's first line when the name wraps.
    top->addWidget(
        ownOrderLabel(name, appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::Bold}),
                      "planName", card),
        1);
    auto* price = new AppLabel(
        planPriceText(plan),
        appTextStyle(TypeScale::bodyLarge, {.color = AppColors::primary, .fontWeight = QFont::Bold}), card);
    price->setObjectName(QStringLiteral("planPrice"));
    top->addWidget(price, 0, Qt::AlignTop);
    column->addLayout(top);
    const QString details = planDetailsText(plan);
    if (!details.isEmpty())
        column->addWidget(ownOrderLabel(details, mutedStyle(), "planDetails", card));
    if (!text(plan.description).isEmpty())
        column->addWidget(ownOrderLabel(*plan.description, bodyStyle(), "planDescription", card));
    if (tappable) {
        // The id is copied into the handler, which outlives this call and its plan reference.
        connect(card, &QAbstractButton::clicked, this, guarded("LibraryDetailBody plan", [this, id = plan.id] {
                    if (m_options.onJoin)
                        m_options.onJoin(id);
                }));
    }
    m_planCards << card;
    return card;
}

// An empty list returns before the browse button is made, so browsing is offered only when at
// least one book is listed.
QWidget* LibraryDetailBody::buildBooks()
{
    QWidget* box = stack(nullptr, int(8_h));
    auto* column = static_cast<QVBoxLayout*>(box->layout());
    if (m_data.books.isEmpty()) {
        column->addWidget(
            ownOrderLabel(QStringLiteral("No books are listed for this library yet."), mutedStyle(), "noBooks", box));
        return box;
    }
    for (const Book& book : m_data.books)
        column->addWidget(buildBookRow(book));
    // Shown when the list is only part of the catalogue: 10 books of 135 give "Showing 10 of 135
    // titles", 10 of 10 give no line. Filling both places in one arg() call keeps a replaced text
    // from being scanned for markers again.
    if (m_data.books.size() < m_data.total) {
        column->addWidget(
            ownOrderLabel(QStringLiteral("Showing %1 of %2 titles")
                              .arg(Utils::formatCount(m_data.books.size()), Utils::formatCount(m_data.total)),
                          mutedStyle(), "showingLine", box));
    }
    m_browse = new AppButton(QStringLiteral("Browse all titles"), AppButtonStyle::Sage,
                             {.trailingIcon = AppIcon::ArrowForward}, box);
    m_browse->setObjectName(QStringLiteral("browseAllButton"));
    connect(m_browse, &QAbstractButton::clicked, this, guarded("LibraryDetailBody browse", [this] {
                const BooksArgs args{.libraryId = wholeNumberOf(m_data.library.id),
                                     .libraryName = text(m_data.library.name)};
                push(RouteNames::books, QVariant::fromValue(args));
            }));
    column->addWidget(m_browse);
    return box;
}

QWidget* LibraryDetailBody::buildBookRow(const Book& book)
{
    auto* row = new TapCard({.fill = Qt::transparent, .radius = 10_r}, QMarginsF(4_w, 4_h, 4_w, 4_h));
    row->setObjectName(QStringLiteral("bookRow"));
    const QString title = text(book.title);
    row->setAccessibleName(title);
    // A book without an id is still listed but cannot be tapped, and its click is never connected.
    // That is what allows the dereference of book.id further down.
    const bool opens = book.id.has_value();
    row->setTappable(opens);
    auto* line = bareRow(row, int(12_w));
    line->addWidget(new BookCover(m_loader, book, 44_r, 62_r, row));
    auto* words = new QVBoxLayout;
    words->setSpacing(int(2_h));
    auto* heading = ownOrderLabel(
        title, appTextStyle(TypeScale::rowTitle, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), "bookTitle",
        row);
    // Two lines for the title and one for the author bound the height of the row, however long the
    // texts are.
    heading->setMaxLines(2);
    words->addWidget(heading);
    if (!text(book.author).isEmpty()) {
        auto* author = ownOrderLabel(*book.author, mutedStyle(), "bookAuthor", row);
        author->setMaxLines(1);
        words->addWidget(author);
    }
    words->addStretch(1);
    line->addLayout(words, 1);
    line->addWidget(new IconView(AppIcon::ChevronRight, 20_r, AppColors::muted, row));
    if (opens) {
        connect(row, &QAbstractButton::clicked, this,
                guarded("LibraryDetailBody book", [this, id = *book.id] { push(RouteNames::bookDetail, id); }));
    }
    m_bookRows << row;
    return row;
}

QWidget* LibraryDetailBody::buildEvents()
{
    QWidget* box = stack(nullptr, int(10_h));
    auto* column = static_cast<QVBoxLayout*>(box->layout());
    if (m_data.events.isEmpty()) {
        column->addWidget(
            ownOrderLabel(QStringLiteral("No upcoming events at this library."), mutedStyle(), "noEvents", box));
        return box;
    }
    for (const Event& event : m_data.events) {
        auto* card = new EventCard(m_loader, event, box);
        connect(card, &QAbstractButton::clicked, this, guarded("LibraryDetailBody event", [this, id = event.eventId] {
                    // The id is turned into a number at the click, and one that yields none opens
                    // nothing. The route gets the number as a qint64.
                    if (const std::optional<qint64> number = wholeNumberOf(id))
                        push(RouteNames::eventDetail, QVariant::fromValue(*number));
                }));
        column->addWidget(card);
        m_eventCards << card;
    }
    return box;
}

// The constructor calls this only when the library's id gave a number, so libraryId needs no test
// here.
QWidget* LibraryDetailBody::buildFeedback(qint64 libraryId)
{
    auto* card = new DecoratedBox({.fill = AppColors::calloutFill, .border = AppColors::calloutBorder, .radius = 16_r},
                                  QMarginsF(24_w, 20_h, 24_w, 22_h));
    card->setObjectName(QStringLiteral("feedbackCallout"));
    auto* column = bareColumn(card, int(8_h));
    auto* top = new QHBoxLayout;
    top->setSpacing(int(10_w));
    // The title is made before the icon because the icon lines itself up with the title's first
    // line, though the icon is added to the row ahead of it.
    auto* title
        = ownOrderLabel(tr2(QStringLiteral("How is this library doing?"), QStringLiteral("یہ لائبریری کیسی ہے؟")),
                        appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}),
                        "feedbackTitle", card);
    auto* icon = new IconView(AppIcon::RateReview, 22_r, AppColors::gold, card);
    icon->centreOnFirstLineOf(title);
    top->addWidget(icon);
    top->addWidget(title, 1);
    column->addLayout(top);
    column->addWidget(
        ownOrderLabel(tr2(QStringLiteral("Share a suggestion, a problem or a kind word with the library team."),
                          QStringLiteral("لائبریری کی ٹیم کو کوئی تجویز، مسئلہ یا تعریف بھیجیں۔")),
                      bodyStyle(), "feedbackText", card));
    m_feedback = new AppButton(tr2(QStringLiteral("Share feedback"), QStringLiteral("رائے دیں")),
                               AppButtonStyle::Outline, {.icon = AppIcon::EditNote}, card);
    m_feedback->setObjectName(QStringLiteral("shareFeedbackButton"));
    connect(m_feedback, &QAbstractButton::clicked, this, guarded("LibraryDetailBody feedback", [this, libraryId] {
                const FeedbackArgs args{.libraryId = libraryId, .libraryName = text(m_data.library.name)};
                push(RouteNames::feedback, QVariant::fromValue(args));
            }));
    column->addWidget(m_feedback);
    return card;
}

// The navigator is looked up at each call, so it is the one around the page when the click comes.
// If none is found the request is dropped without a message. The local name hides the stack()
// helper.
void LibraryDetailBody::push(const QString& route, const QVariant& argument)
{
    if (Navigator* stack = Navigator::of(this))
        stack->pushNamed(route, argument);
}
