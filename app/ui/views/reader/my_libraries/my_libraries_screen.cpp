/*
 * Shows a signed-in reader's memberships as cards, or a sign-in gate to a guest, by switching a
 * stacked layout between two pages that are built once. load() only runs the request; its answer
 * arrives through the listener on the request's state, is kept in m_lastAnswer, and
 * showMemberships() rebuilds the list from it. A change of account goes through onUser(), which
 * drops the old answer before it redraws and loads again. The cards' signals end here as pushed
 * routes or a call for directions.
 */
#include "views/reader/my_libraries/my_libraries_screen.h"

#include "l10n/app_localizations.h"
#include "models/membership_route_args.h"
#include "providers/discovery_state.h"
#include "providers/membership_activity_state.h"
#include "providers/shell_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/external_links.h"
#include "views/common/busy_overlay.h"
#include "views/common/reader_page.h"
#include "views/common/reader_top_bar.h"
#include "views/common/request_state.h"
#include "views/reader/my_libraries/membership_card.h"
#include "widgets/app_drawer.h"
#include "widgets/app_label.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/app_top_bar.h"
#include "widgets/bare_layout.h"
#include "widgets/card_column.h"
#include "widgets/icon_view.h"
#include "widgets/image_loader.h"
#include "widgets/message_state_view.h"
#include "widgets/page_scaffolds.h"
#include "widgets/sign_in_gate.h"
#include "widgets/tap_card.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>

namespace {

// The closing card: the way to the library directory.
TapCard* exploreMoreCard(QWidget* parent)
{
    // Only the look and the accessible name are set here; buildContent() connects the click.
    auto* card = new TapCard({.fill = AppColors::surface, .border = AppColors::outline, .radius = 16_r},
                             QMarginsF(14_w, 14_h, 14_w, 14_h), parent);
    card->setObjectName(QStringLiteral("exploreMoreLibraries"));
    const QString title = tr2(QStringLiteral("Explore more libraries"), QStringLiteral("مزید لائبریریاں دیکھیں"));
    // The visible words sit in child labels, so the card, which takes the click and the focus,
    // needs a name of its own for screen readers.
    card->setAccessibleName(title);
    auto* row = bareRow(card, int(12_w));
    auto* badge = new IconTile(AppIcon::Search, 44_r, card);
    badge->setCircular(true);
    row->addWidget(badge);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(int(2_h));
    auto* heading = new AppLabel(
        title, appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::Bold}), card);
    heading->setWordWrap(true);
    texts->addWidget(heading);
    auto* line = new AppLabel(tr2(QStringLiteral("Find and join libraries near you"),
                                  QStringLiteral("اپنے قریب لائبریریاں تلاش کریں اور شامل ہوں")),
                              appTextStyle(TypeScale::label, {.color = AppColors::muted}), card);
    line->setWordWrap(true);
    texts->addWidget(line);
    // The stretch gives the texts all spare width and so keeps the arrow at the far end.
    row->addLayout(texts, 1);
    row->addWidget(new IconView(AppIcon::ArrowForward, 20_r, AppColors::primary, card));
    return card;
}

}  // namespace

// The first load is only handed to m_firstFrame here; showEvent() sets it going. Both pages must
// exist before the listeners are added, since onUser() and showMemberships() use them.
MyLibrariesScreen::MyLibrariesScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_loader(container.read(imageLoaderProvider)),
      m_firstFrame([this] { spawn(load(), QStringLiteral("MyLibrariesScreen first load")); })
{
    setObjectName(QStringLiteral("myLibrariesScreen"));
    auto* column = bareColumn(this, 0);
    m_topBar = new ReaderTopBar(container, this);
    column->addWidget(m_topBar);
    // In place before any page goes in, so no page is ever shown as a window of its own.
    m_pages = new QStackedLayout;
    column->addLayout(m_pages, 1);
    m_gate
        = new SignInGate(container, AppIcon::LocalLibrary, QStringLiteral("Sign in to see your libraries"),
                         QStringLiteral("Your library memberships and membership cards appear here once you sign in."));
    m_gate->setObjectName(QStringLiteral("myLibrariesSignInGate"));
    m_pages->addWidget(m_gate);
    m_content = buildContent();
    m_pages->addWidget(m_content);

    // Before the listeners below: the screen is usable again by the time they hear
    // that a request ended.
    addBusyOverlay(container, this);
    // Only the answer callback changes m_lastAnswer and the list, so a load that brings no answer
    // leaves the present cards standing.
    m_requestState = container.listen(
        apiMyLibrariesNotifierProvider, this,
        [this](const ApiStatesModel<MyLibrariesResponse>*, const ApiStatesModel<MyLibrariesResponse>& state) {
            reactToRequestState(this, m_container, state, [this](const MyLibrariesResponse& answer) {
                m_lastAnswer = answer;
                showMemberships();
            });
        });
    m_user = container.listen(
        currentUserProvider, this,
        [this](const std::optional<User>* previous, const std::optional<User>& user) { onUser(previous, user); });
    // The listener is there for later changes; the page for the account already present is chosen
    // here. No request is sent yet, as that waits for the first frame.
    const std::optional<User> user = container.read(currentUserProvider);
    m_pages->setCurrentWidget(user ? m_content : static_cast<QWidget*>(m_gate));
}

MyLibrariesScreen::~MyLibrariesScreen() = default;

// Everything but the contents of m_list is built once and stays. The caller puts the returned page
// into the stack, which gives it its parent.
QWidget* MyLibrariesScreen::buildContent()
{
    auto* scrolling = new ScrollingPage;
    scrolling->setObjectName(QStringLiteral("myLibrariesList"));
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(int(16_w), int(16_h), int(16_w), int(24_h));
    // The layout adds no spacing of its own because each gap below differs and is added by hand.
    rows->setSpacing(0);

    auto* title
        = new AppLabel(tr2(QStringLiteral("My Libraries"), QStringLiteral("میری لائبریریاں")),
                       appTextStyle(TypeScale::heading, {.color = AppColors::ink, .fontWeight = QFont::Bold}), column);
    title->setObjectName(QStringLiteral("myLibrariesTitle"));
    rows->addWidget(title);
    rows->addSpacing(int(4_h));
    auto* lead = new AppLabel(tr2(QStringLiteral("Your joined libraries and membership access."),
                                  QStringLiteral("آپ کی شامل کردہ لائبریریاں اور رکنیت کی رسائی۔")),
                              appTextStyle(TypeScale::bodySmall, {.color = AppColors::muted}), column);
    lead->setWordWrap(true);
    rows->addWidget(lead);
    rows->addSpacing(int(18_h));
    // Upper case changes only the English wording; Urdu script has no letter case.
    auto* section
        = new AppLabel(tr2(QStringLiteral("Joined libraries"), QStringLiteral("شامل کردہ لائبریریاں")).toUpper(),
                       appTextStyle(TypeScale::caption,
                                    {.color = AppColors::muted, .fontWeight = QFont::DemiBold, .letterSpacing = 1.2}),
                       column);
    section->setObjectName(QStringLiteral("joinedLibrariesLabel"));
    rows->addWidget(section);
    rows->addSpacing(int(10_h));

    m_list = new CardColumn(int(14_h), column);
    rows->addWidget(m_list);
    rows->addSpacing(int(14_h));
    // Kept outside m_list, so clearing the list leaves it alone: the way to the directory stays
    // while a load runs, after a failed one and under the empty state.
    m_explore = exploreMoreCard(column);
    connect(m_explore, &QAbstractButton::clicked, this,
            guarded("MyLibrariesScreen explore", [this] { push(RouteNames::libraryDirectory); }));
    rows->addWidget(m_explore);
    // Takes the spare height, so a short list stays at the top of the page.
    rows->addStretch(1);

    scrolling->setContent(readableColumn(column));
    // Hands over the task of load() itself, which lasts until the request has ended.
    m_refresh = new AppRefreshIndicator(scrolling->scrollArea(), [this] { return load(); });
    return scrolling;
}

QCoro::Task<void> MyLibrariesScreen::load()
{
    // The one guard for all callers: the first frame, a pull and a change of account can call this
    // without checking for a guest.
    if (!m_container.read(currentUserProvider))
        co_return;
    auto& notifier = m_container.notifier(apiMyLibrariesNotifierProvider);
    // Nothing is returned from here. The listener made in the constructor receives the answer,
    // whoever started the load.
    co_await notifier.apiMyLibraries(MyLibrariesRequest{});
}

QList<MembershipCard*> MyLibrariesScreen::cards() const
{
    // The list holds cards, or the empty state, or nothing, so cards are picked out by type.
    return m_list->cardsOf<MembershipCard>();
}

MessageStateView* MyLibrariesScreen::emptyState() const
{
    // Asks the list itself, so there is no separate flag to keep in step with showMemberships().
    return m_list->firstOf<MessageStateView>();
}

bool MyLibrariesScreen::showsSignInGate() const
{
    return m_pages->currentWidget() == m_gate;
}

void MyLibrariesScreen::showEvent(QShowEvent* event)
{
    // An exception must not pass from an event handler into Qt's event loop, so the whole body
    // runs guarded.
    runGuarded("MyLibrariesScreen::showEvent", [&] {
        QWidget::showEvent(event);
        m_firstFrame.shown(this);
    });
}

// Another account loads its own list; the same account (a renamed one) only shows its
// name on the cards again; signing out shows the gate and sends nothing.
void MyLibrariesScreen::onUser(const std::optional<User>* previous, const std::optional<User>& user)
{
    m_pages->setCurrentWidget(user ? m_content : static_cast<QWidget*>(m_gate));
    if (!user)
        return;
    // A missing previous value or a previous guest counts as another account. Going from id 7 to
    // id 7 with a new name keeps the answer; from 7 to 8, or from guest to 7, drops it and loads.
    const bool anotherAccount = !previous || !*previous || (*previous)->id != user->id;
    // Another account never sees the memberships of the one before, not even while
    // its own load runs or after that load failed.
    if (anotherAccount)
        m_lastAnswer.reset();
    // After a reset this empties the list at once, before the new load starts; otherwise it
    // rebuilds the cards with the present name.
    showMemberships();
    if (anotherAccount)
        spawn(load(), QStringLiteral("MyLibrariesScreen account changed"));
}

// Rebuilds the list from nothing each time, so it can be called after any change to the answer or
// the name without leaving duplicates.
void MyLibrariesScreen::showMemberships()
{
    m_list->clear();
    // No answer yet is different from an answer without memberships: the list stays blank rather
    // than telling the reader that no library was joined.
    if (!m_lastAnswer)
        return;
    // Refers into m_lastAnswer, so nothing in the loop below may reset or replace the answer.
    const QList<Membership>& memberships = m_lastAnswer->data.memberships;
    if (memberships.isEmpty()) {
        auto* empty = m_list->add(new MessageStateView(
            AppIcon::LocalLibrary,
            tr2(QStringLiteral("You haven’t joined a library yet"),
                QStringLiteral("آپ نے ابھی کسی لائبریری میں شمولیت نہیں کی")),
            {.message = tr2(QStringLiteral("Find a library near you and choose a membership plan at the desk."),
                            QStringLiteral("اپنے قریب لائبریری تلاش کریں اور کاؤنٹر پر رکنیت کا پلان منتخب کریں۔")),
             .compact = true},
            m_list));
        empty->setObjectName(QStringLiteral("myLibrariesEmpty"));
        return;
    }
    // The name comes from the account, not from the membership, and is the same on every card.
    // Without one, the card leaves it out of its detail line.
    const std::optional<User> user = m_container.read(currentUserProvider);
    const std::optional<QString> memberName = user ? user->name : std::nullopt;
    for (const Membership& membership : memberships) {
        auto* card = m_list->add(new MembershipCard(m_loader, membership, memberName, m_list));
        // The card is the sender, so it exists whenever this runs. The membership is read from the
        // card's own copy, because the loop's reference points into an answer that a later load
        // may have replaced.
        connect(card, &MembershipCard::browseRequested, this,
                guarded("MyLibrariesScreen browse", [this, card] { openLibrary(card->membership()); }));
        connect(card, &MembershipCard::viewMembershipRequested, this,
                guarded("MyLibrariesScreen view membership", [this, card] { openMembership(card->membership()); }));
        connect(card, &MembershipCard::directionsRequested, this,
                guarded("MyLibrariesScreen directions", [this, card] { openDirections(card->membership()); }));
    }
}

void MyLibrariesScreen::openLibrary(const Membership& membership)
{
    // A library id that is not a whole number opens nothing. The route's argument is the number,
    // not the id as the service wrote it.
    if (const std::optional<qint64> id = wholeNumberOf(membership.library.id))
        push(RouteNames::libraryDetail, QVariant::fromValue(*id));
}

// The name as it is at the tap, not as it was when the card was made.
void MyLibrariesScreen::openMembership(const Membership& membership)
{
    const std::optional<User> user = m_container.read(currentUserProvider);
    // The argument travels in a QVariant, so the page behind this route has to take out this same
    // type.
    const MembershipCardArgs args{.membership = membership, .memberName = user ? user->name : std::nullopt};
    push(RouteNames::membershipCard, QVariant::fromValue(args));
}

void MyLibrariesScreen::openDirections(const Membership& membership)
{
    // Coordinates, map link, name and location are all handed over; the choice between them is
    // left to the links provider.
    const Library& library = membership.library;
    m_container.read(externalLinksProvider)
        ->directions(this, library.latitude, library.longitude, library.mapLink, {library.name, library.location});
}

void MyLibrariesScreen::push(const QString& route, const QVariant& argument)
{
    // Looked up at each push, from where the screen sits at that moment. Without a navigator
    // around it, the tap does nothing.
    if (Navigator* stack = Navigator::of(this))
        stack->pushNamed(route, argument);
}
