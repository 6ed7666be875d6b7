/*
 * Shows a reader's loans, wishlist or history under tabs, or a sign-in gate when nobody is signed
 * in. The tab and the user live in providers; load() notes both and sends the request, and the
 * answer comes back through onState rather than as load's result. onState stores the answer with
 * the tab and account it was requested for, and render() rebuilds the list from those fields,
 * showing nothing when either no longer matches. A card opens the title's page or a loan sheet,
 * after which the list may be loaded again.
 */
#include "views/reader/my_books/my_books_screen.h"

#include "l10n/app_localizations.h"
#include "providers/discovery_state.h"
#include "providers/membership_activity_state.h"
#include "providers/shell_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/common/busy_overlay.h"
#include "views/common/reader_page.h"
#include "views/common/reader_top_bar.h"
#include "views/common/request_state.h"
#include "views/reader/my_books/loan_card.h"
#include "views/reader/my_books/loan_detail_sheet.h"
#include "views/reader/my_books/my_books_parts.h"
#include "widgets/app_drawer.h"
#include "widgets/app_label.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/app_top_bar.h"
#include "widgets/bare_layout.h"
#include "widgets/card_column.h"
#include "widgets/image_loader.h"
#include "widgets/message_state_view.h"
#include "widgets/notes.h"
#include "widgets/page_scaffolds.h"
#include "widgets/screen_task.h"
#include "widgets/sign_in_gate.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>

namespace {

// The same keys name the segments, the value of myBooksTabProvider and the tab field of the
// request, so a new spelling here also changes what is sent.
const QString borrowedTab = QStringLiteral("borrowed");
const QString wishlistTab = QStringLiteral("wishlist");
const QString historyTab = QStringLiteral("history");

QList<QPair<QString, QString>> tabLabels()
{
    return {{borrowedTab, tr2(QStringLiteral("Borrowed"), QStringLiteral("مستعار"))},
            {wishlistTab, tr2(QStringLiteral("Wishlist"), QStringLiteral("خواہش کی فہرست"))},
            {historyTab, tr2(QStringLiteral("History"), QStringLiteral("تاریخچہ"))}};
}

// Any key other than wishlist and history gets the title for borrowed books.
QString emptyTitle(const QString& tab)
{
    if (tab == wishlistTab)
        return tr2(QStringLiteral("Your wishlist is empty"), QStringLiteral("آپ کی خواہش کی فہرست خالی ہے"));
    if (tab == historyTab)
        return tr2(QStringLiteral("No past loans yet"), QStringLiteral("ابھی تک کوئی سابقہ قرض نہیں"));
    return tr2(QStringLiteral("No books on loan"), QStringLiteral("کوئی کتاب مستعار نہیں"));
}

}  // namespace

// The first load is only prepared here, as a callback held by m_firstFrame; showEvent sets it
// going. The widgets must exist before the listeners are added, because render() uses them without
// checks.
MyBooksScreen::MyBooksScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_loader(container.read(imageLoaderProvider)),
      m_firstFrame([this] { spawn(load(), QStringLiteral("MyBooksScreen first load")); })
{
    setObjectName(QStringLiteral("myBooksScreen"));
    auto* column = bareColumn(this, 0);
    m_topBar = new ReaderTopBar(container, this);
    column->addWidget(m_topBar);

    m_body = new QStackedLayout;
    // English in both languages, each reading in its own direction.
    m_gate = new SignInGate(
        container, AppIcon::MenuBook, ownReadingOrder(QStringLiteral("Sign in to see your books")),
        ownReadingOrder(QStringLiteral("Your loans, due dates and wishlist appear here once you sign in.")), {}, this);
    m_gate->setObjectName(QStringLiteral("myBooksSignInGate"));
    m_body->addWidget(m_gate);
    m_page = new ScrollingPage(this);
    m_page->setObjectName(QStringLiteral("myBooksList"));
    m_page->setContent(readableColumn(buildContent()));
    m_body->addWidget(m_page);
    column->addLayout(m_body, 1);
    // The pull gesture receives load()'s task itself, so it can follow the request to its end; the
    // button and the tabs start the same task detached.
    new AppRefreshIndicator(m_page->scrollArea(), [this] { return load(); });

    // Before the listeners below: the screen is usable again by the time they hear
    // that a request ended.
    addBusyOverlay(container, this);
    m_state = container.listen(apiMyBooksNotifierProvider, this,
                               [this](const auto*, const ApiStatesModel<MyBooksResponse>& state) { onState(state); });
    m_user = container.listen(
        currentUserProvider, this,
        [this](const std::optional<User>* previous, const std::optional<User>& user) { onUser(previous, user); }, true);
    m_tab = container.listen(myBooksTabProvider, this, [this](const QString*, const QString&) { render(); });
    render();
}

MyBooksScreen::~MyBooksScreen() = default;

QWidget* MyBooksScreen::buildContent()
{
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(int(16_w), int(12_h), int(16_w), int(28_h));
    rows->setSpacing(int(14_h));

    auto* heading = new QHBoxLayout;
    heading->setSpacing(int(8_w));
    auto* title = new AppLabel(tr2(QStringLiteral("My Books"), QStringLiteral("میری کتابیں")),
                               displayTextStyle(TypeScale::headlineLarge), content);
    title->setObjectName(QStringLiteral("myBooksTitle"));
    heading->addWidget(title, 1);
    m_refresh
        = new CircleIconButton(AppIcon::Refresh, tr2(QStringLiteral("Refresh"), QStringLiteral("تازہ کریں")), content);
    m_refresh->setObjectName(QStringLiteral("myBooksRefresh"));
    connect(m_refresh, &QAbstractButton::clicked, this,
            guarded("MyBooksScreen refresh", [this] { refreshFromButton(); }));
    heading->addWidget(m_refresh, 0, Qt::AlignVCenter);
    rows->addLayout(heading);

    m_summary = new LoanSummaryCard(content);
    rows->addWidget(m_summary);
    // Starts on the tab held by the provider, not on a fixed one, so the thumb stands in the right
    // place without a slide.
    m_tabs = new MyBooksTabs(tabLabels(), m_container.read(myBooksTabProvider), content);
    connect(m_tabs, &MyBooksTabs::chosen, this,
            guarded("MyBooksScreen tab", [this](const QString& key) { selectTab(key); }));
    rows->addWidget(m_tabs);

    m_list = new CardColumn(int(12_h), content);
    rows->addWidget(m_list);
    // Takes up the spare height, so a short list stays at the top.
    rows->addStretch(1);
    return content;
}

QList<LoanCard*> MyBooksScreen::cards() const
{
    return m_list->cardsOf<LoanCard>();
}

// There is one only after an answer without items for the current tab and account.
MessageStateView* MyBooksScreen::emptyState() const
{
    return m_list->firstOf<MessageStateView>();
}

// Present only on the borrowed tab, and only when it has at least one loan.
InfoNote* MyBooksScreen::returnNote() const
{
    return m_list->firstOf<InfoNote>();
}

bool MyBooksScreen::showsGate() const
{
    return m_body->currentWidget() == m_gate;
}

// Empty when nobody is signed in and also when the account has no id; render() shows no list in
// either case.
std::optional<QString> MyBooksScreen::userId() const
{
    const std::optional<User> user = m_container.read(currentUserProvider);
    return user ? user->id : std::nullopt;
}

void MyBooksScreen::showEvent(QShowEvent* event)
{
    runGuarded("MyBooksScreen::showEvent", [&] {
        QWidget::showEvent(event);
        m_firstFrame.shown(this);
    });
}

// Requests the list of the current tab, whatever started it: first frame, tab, button, pull or
// return from a page. Without a user it ends without a request.
QCoro::Task<void> MyBooksScreen::load()
{
    const std::optional<User> user = m_container.read(currentUserProvider);
    if (!user)
        co_return;
    // Must be written before the request goes out, because onState copies both fields when the
    // answer arrives, and by then the providers may hold another tab or user.
    m_requestedTab = m_container.read(myBooksTabProvider);
    m_requestedUser = user->id;
    MyBooksRequest request{.tab = m_requestedTab};
    co_await m_container.notifier(apiMyBooksNotifierProvider).apiMyBooks(std::move(request));
}

void MyBooksScreen::onState(const ApiStatesModel<MyBooksResponse>& state)
{
    reactToRequestState(this, m_container, state, [this](const MyBooksResponse& answer) {
        m_lastAnswer = answer;
        m_answerTab = m_requestedTab;
        m_answerUser = m_requestedUser;
        // Only a borrowed answer that carries a summary changes the counts. Another tab's answer
        // leaves them alone, so a card showing 3, 1 and 0 keeps those figures while the reader
        // looks at the history. The counts have their own account field because they can be older
        // than the last answer.
        if (m_answerTab == borrowedTab && answer.data.summary) {
            m_loanCounts = answer.data.summary;
            m_countsUser = m_requestedUser;
        }
        render();
    });
}

void MyBooksScreen::onUser(const std::optional<User>* previous, const std::optional<User>& user)
{
    m_body->setCurrentWidget(user ? static_cast<QWidget*>(m_page) : m_gate);
    // Takes away the former account's cards and counts at once, as neither matches the new id,
    // before any new list arrives. A change that keeps the same id, such as other details of the
    // user, loads nothing below; nor does signing out.
    render();
    // The first list comes after the first frame; later, each other account loads its own.
    if (previous && user && (!*previous || (*previous)->id != user->id))
        spawn(load(), QStringLiteral("MyBooksScreen account changed"));
}

void MyBooksScreen::selectTab(const QString& key)
{
    if (key == m_container.read(myBooksTabProvider))
        return;
    // Must come before load(), which reads the tab from the provider. The change also reaches the
    // listener, whose render() moves the thumb and empties the list, since the stored answer is
    // for the old tab. Only one answer is kept, so going back to a tab requests it again.
    m_container.set(myBooksTabProvider, key);
    spawn(load(), QStringLiteral("MyBooksScreen tab"));
}

void MyBooksScreen::refreshFromButton()
{
    // A second click of a double click finds the first request still running.
    if (m_container.read(apiMyBooksNotifierProvider).state == States::Loading)
        return;
    spawn(load(), QStringLiteral("MyBooksScreen refresh"));
}

// Rebuilds everything that depends on the tab, the account and the last answer. It sends no
// request, so it can be called after any change.
void MyBooksScreen::render()
{
    const QString tab = m_container.read(myBooksTabProvider);
    const std::optional<QString> user = userId();
    // Returns early when the tab is unchanged, so repeated renders do not restart the slide.
    m_tabs->setSelected(tab);
    // Counts that belong to another account are withheld, and the card then shows zeros.
    m_summary->setSummary(m_countsUser == user ? m_loanCounts : std::nullopt);
    // Cleared before the checks below, so that cards of an old tab or account do not stay when
    // there is nothing to put in their place.
    m_list->clear();
    // Only an answer for this tab and this account is shown.
    if (!m_lastAnswer || m_answerTab != tab || m_answerUser != user || !user)
        return;
    // Refers into m_lastAnswer, which must not be replaced while the cards are being built.
    const QList<Loan>& items = m_lastAnswer->data.items;
    if (items.isEmpty()) {
        MessageStateViewOptions options{
            .message = tr2(QStringLiteral("Borrow a physical copy at your library desk and it will appear here."),
                           QStringLiteral("اپنی لائبریری کے کاؤنٹر سے کتاب لیں، وہ یہاں نظر آئے گی۔")),
            .compact = true};
        // The history shows its message alone; the other two tabs also lead to the books page.
        if (tab != historyTab) {
            options.actionLabel = QStringLiteral("Browse books");
            options.onAction = [this] {
                if (Navigator* stack = Navigator::of(this))
                    stack->pushNamed(RouteNames::books);
            };
        }
        auto* empty = m_list->add(new MessageStateView(AppIcon::MenuBook, emptyTitle(tab), options, m_list));
        empty->setObjectName(QStringLiteral("myBooksEmpty"));
        return;
    }
    for (const Loan& loan : items) {
        auto* card = m_list->add(new LoanCard(m_loader, loan, m_list));
        // The loan is read from the card at the moment of the click. The connection ends with the
        // card, so clearing the list leaves no handler holding a dead pointer.
        connect(card, &LoanCard::openRequested, this,
                guarded("MyBooksScreen card", [this, card] { open(card->loan()); }));
    }
    // Added after the last card; an empty borrowed list has already returned above and gets no
    // note.
    if (tab == borrowedTab) {
        auto* note = m_list->add(new InfoNote(tr2(QStringLiteral("Return books at the lending library."),
                                                  QStringLiteral("کتابیں اسی لائبریری میں واپس کریں جہاں سے لی تھیں۔")),
                                              {.centered = true, .outlined = true}, m_list));
        note->setObjectName(QStringLiteral("myBooksReturnNote"));
    }
}

// The reference needs to last only for this call: both tasks take their data by value, because a
// later render() can delete the card while they are still waiting. A wishlist entry without a
// book, or whose book has no id, passes on an empty string.
void MyBooksScreen::open(const Loan& loan)
{
    if (loan.isWishlist)
        spawn(openTitle(loan.book ? loan.book->id.value_or(QString()) : QString()),
              QStringLiteral("MyBooksScreen title"));
    else
        spawn(openLoan(loan), QStringLiteral("MyBooksScreen loan"));
}

QCoro::Task<void> MyBooksScreen::openTitle(QString bookId)
{
    // The screen can be destroyed while the task waits. The pointer then becomes null, and it is
    // tested before anything touches this.
    const QPointer<MyBooksScreen> self(this);
    Navigator* stack = Navigator::of(this);
    if (!stack)
        co_return;
    co_await stack->pushNamed(RouteNames::bookDetail, bookId);
    if (!self || !ScreenTask::isOpen(this))
        co_return;
    // No result is read from the title's page, so the list is loaded again whatever happened
    // there.
    co_await load();
}

QCoro::Task<void> MyBooksScreen::openLoan(Loan loan)
{
    const QPointer<MyBooksScreen> self(this);
    const std::optional<bool> changed = co_await LoanDetailSheet::show(this, m_container, std::move(loan));
    // The order matters: self is tested first, since isOpen needs a living screen. A sheet closed
    // without a successful action returns none, which counts as false, so the list is loaded again
    // only after a real change.
    if (!self || !ScreenTask::isOpen(this) || !changed.value_or(false))
        co_return;
    co_await load();
}
