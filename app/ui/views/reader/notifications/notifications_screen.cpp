/*
 * Shows a signed-in reader's notifications as a paged list and lets them be opened, deleted or all
 * marked read. The subscription to the current user drives it: showUser picks the prompt or the
 * list, and resets the controller when the account differs from the one shown. Taps and swipes
 * arrive as record positions; they change the controller's items first and tell the repository
 * afterwards, while marking all read waits for the service before it touches the items. The
 * controller's changed signal leads back to showMarkAll, so the button follows the items. After a
 * co_await the screen may be gone, so the coroutines check a QPointer before they use a member
 * again.
 */
#include "views/reader/notifications/notifications_screen.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "providers/discovery_state.h"
#include "providers/shell_state.h"
#include "repository/notifications_repository.h"
#include "route/account_sync.h"
#include "route/push_route.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/reader/notifications/notification_tile.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paged_list_view.h"
#include "widgets/screen_task.h"
#include "widgets/sign_in_gate.h"

#include <QBoxLayout>
#include <QStackedWidget>

#include <algorithm>

namespace {

// Counts the unread notifications again for every bell that shows them.
void refreshBellOf(const QPointer<ProviderContainer>& container)
{
    // Null once the container is destroyed, which may happen while a request is still running;
    // then there is no count left to refresh.
    if (container)
        container->invalidate(unreadNotificationsCountProvider);
}

// A free function with its arguments by value, so the request needs nothing of the screen: the
// repository is kept alive by its shared pointer, and the container is watched by a QPointer.
QCoro::Task<void> markReadInBackground(std::shared_ptr<NotificationsRepository> repository,
                                       QPointer<ProviderContainer> container, QString id)
{
    // A DataException ends here; another kind of exception leaves through the task to whoever
    // spawned it.
    try {
        co_await repository->apiMarkRead(id);
    } catch (const DataException&) {
        // The tile stays read; the next load shows what the service kept.
        co_return;
    }
    // Reached only after the service accepted the change, so a refused one causes no new count.
    refreshBellOf(container);
}

// Holds the shared pointer in the coroutine's own frame, so the object lives until its refresh has
// finished.
QCoro::Task<void> refreshAccount(std::shared_ptr<AccountSync> sync)
{
    co_await sync->refresh(true);
}

}  // namespace

NotificationsScreen::NotificationsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_repository(container.read(notificationsRepository))
{
    setObjectName(QStringLiteral("notificationsScreen"));
    // The page loader captures the repository and not the screen, so loading a page reads no
    // member of this class.
    m_notifications = new PagedListController<AppNotification>(
        [repository = m_repository](qint64 page) { return repository->apiNotifications(page); }, this);

    m_markAll = new AppButton(tr2(QStringLiteral("Mark all read"), QStringLiteral("سب پڑھی ہوئی کریں")),
                              AppButtonStyle::Plain,
                              {.height = 36_h, .fontSize = TypeScale::body, .expand = false, .look = textButtonLook()});
    m_markAll->setObjectName(QStringLiteral("markAllRead"));
    // A click handler cannot wait for a coroutine, so the task is handed to spawn under a name of
    // its own.
    connect(m_markAll, &QAbstractButton::clicked, this, guarded("notifications mark all", [this] {
                spawn(markAllRead(), QStringLiteral("notifications mark all"));
            }));
    auto* header
        = new SubPageHeader(tr2(QStringLiteral("Notifications"), QStringLiteral("اطلاعات")), {.trailing = m_markAll});
    header->takeBackKeysOf(this);

    // The prompt's texts are English in both languages.
    m_gate = new SignInGate(
        container, AppIcon::NotificationsNone, QStringLiteral("Sign in to see your notifications"),
        QStringLiteral("Loan reminders, membership updates and library messages appear here once you sign in."),
        [this] {
            // Looked up when the prompt calls back, not now, while the screen is still being
            // built.
            if (Navigator* navigator = Navigator::of(this))
                navigator->maybePop();
        });
    m_gate->setObjectName(QStringLiteral("notificationsSignIn"));
    // Centred as they are, read left to right on an Urdu page too.
    for (const QString& name : {QStringLiteral("title"), QStringLiteral("message")}) {
        // The labels are found by object name inside the prompt; a name that finds nothing is
        // passed over.
        if (auto* label = m_gate->findChild<AppLabel*>(name))
            label->setLayoutDirection(naturalDirection(label->text()));
    }

    // The list and its tile delegate are given the same controller, so the handlers below change
    // the screen by editing m_notifications alone.
    m_list = new PagedListView(
        m_notifications, new NotificationTile(m_notifications, this),
        {.emptyIcon = AppIcon::NotificationsNone,
         .emptyTitle = tr2(QStringLiteral("No notifications yet"), QStringLiteral("ابھی کوئی اطلاع نہیں")),
         .emptyMessage = tr2(QStringLiteral("Loan updates, events and messages from your library will show here."),
                             QStringLiteral("کتابوں، ایونٹس اور آپ کی لائبریری کے پیغامات یہاں نظر آئیں گے۔")),
         .padding = QMarginsF(16_w, 8_h, 16_w, 24_h),
         .maxContentWidth = readableColumnWidth,
         .swipeToDismiss = true});
    m_list->setObjectName(QStringLiteral("notificationsList"));
    m_list->setAccessibleName(tr2(QStringLiteral("Notifications"), QStringLiteral("اطلاعات")));
    connect(m_list, &PagedListView::recordActivated, this,
            guarded("notifications open", [this](qsizetype record, int) { open(record); }));
    connect(m_list, &PagedListView::recordDismissed, this, guarded("notifications delete", [this](qsizetype record) {
                spawn(remove(record), QStringLiteral("notifications delete"));
            }));
    // Keeps the button in step with the items, so open and remove need not call showMarkAll
    // themselves.
    connect(m_notifications, &PagedListControllerBase::changed, this,
            guarded("notifications changed", [this] { showMarkAll(); }));

    // A stack starts on the page added first, so the prompt is current until showUser has decided.
    m_body = new QStackedWidget;
    m_body->addWidget(m_gate);
    m_body->addWidget(m_list);

    auto* page = bareColumn(this, 0);
    page->addWidget(header);
    page->addWidget(m_body, 1);

    // Comes last because showUser uses the stack, the list, the button and the controller, which
    // must all exist before the callback can run.
    m_user = container.listen(
        currentUserProvider, this,
        [this](const std::optional<User>*, const std::optional<User>& user) { showUser(user); }, true);
}

NotificationsScreen::~NotificationsScreen() = default;

// Each account that signs in gets its own list, loaded anew; a guest gets the prompt.
void NotificationsScreen::showUser(const std::optional<User>& user)
{
    // The two pages have different pointer types, so one is cast to give the choice a common type.
    m_body->setCurrentWidget(user ? static_cast<QWidget*>(m_list) : m_gate);
    if (!user) {
        // Forgetting the account makes even the same one count as another at its next sign-in, so
        // its list is loaded again.
        m_shownUserId.reset();
        showMarkAll();
        return;
    }
    // The outer optional says whether an account is shown, the inner one is its id, which may be
    // missing. From nobody to "7" loads the list, a changed user that is still "7" keeps it, and
    // "7" to "9" loads again.
    const bool another = !m_shownUserId || *m_shownUserId != user->id;
    m_shownUserId = user->id;
    // Must follow the assignment above, since the button's visibility is read from m_shownUserId.
    showMarkAll();
    if (another)
        spawn(m_notifications->reset(), QStringLiteral("notifications"));
}

// Shown while someone is signed in; it does something only while a loaded one is unread.
void NotificationsScreen::showMarkAll()
{
    const auto& items = m_notifications->items();
    const bool anyUnread
        = std::any_of(items.cbegin(), items.cend(), [](const AppNotification& item) { return item.isUnread(); });
    // While the request runs the items are still unread, so the flag is what keeps the button off.
    const bool enabled = anyUnread && !m_markingAll;
    m_markAll->setVisible(m_shownUserId.has_value());
    m_markAll->setEnabled(enabled);
    // Teal while it has something to mark, grey otherwise.
    AppButtonLook look = textButtonLook();
    // The look is built afresh on each call, so the grey of an earlier call is not carried over.
    if (!enabled)
        look.foreground = AppColors::hint;
    m_markAll->setLook(look);
}

void NotificationsScreen::open(qsizetype record)
{
    // A position outside the loaded items is ignored; at() and the indexing below need a valid
    // one.
    if (record < 0 || record >= m_notifications->itemCount())
        return;
    // A copy, because the item in the list is replaced below while this one is still needed for
    // its id and its target.
    const AppNotification notification = m_notifications->items().at(record);
    if (notification.isUnread()) {
        // Read at once on screen; the service hears of it in the background.
        const QDateTime now = Clock::now();
        m_notifications->editItems([&](QList<AppNotification>& items) { items[record] = notification.copyWith(now); });
        spawn(markReadInBackground(m_repository, &m_container, notification.id), QStringLiteral("notification read"));
    }
    // The refresh is spawned and not awaited, so opening the target does not wait for it.
    if (notification.isPlatformPlan()) {
        // Staff access may have come or gone with it.
        spawn(refreshAccount(m_container.read(accountSyncProvider)), QStringLiteral("notification account"));
    }
    const std::optional<User> user = m_container.read(currentUserProvider);
    // Without a signed-in user the target is resolved as for someone who is not staff.
    const PushRoute target = PushRoute::resolve(notification, user && user->isStaff());
    // A target that is the inbox itself would only stack a second inbox on this one, so the tap
    // ends here.
    if (target.route == RouteNames::notifications || !ScreenTask::isOpen(this))
        return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(target.route, target.arguments);
}

QCoro::Task<void> NotificationsScreen::remove(qsizetype record)
{
    if (record < 0 || record >= m_notifications->itemCount())
        co_return;
    // The item and the list's generation are noted before the removal: one to put back, the other
    // to tell whether the list was reloaded in between.
    const AppNotification notification = m_notifications->items().at(record);
    const quint64 generation = m_notifications->generation();
    m_notifications->editItems([record](QList<AppNotification>& items) { items.removeAt(record); });

    // Taken before the wait, as the screen may be destroyed during it; locals live on in the
    // coroutine's frame, members do not.
    const QPointer<NotificationsScreen> self(this);
    const QPointer<ProviderContainer> container(&m_container);
    const auto repository = m_repository;
    std::optional<QString> failure;
    try {
        co_await repository->apiDelete(notification.id);
    } catch (const DataException& exception) {
        failure = exception.toString();
    }
    if (!failure) {
        // Deleting a read one leaves the unread count as it was. This goes through the container,
        // so it works after the screen has closed.
        if (notification.isUnread())
            refreshBellOf(container);
        if (self && ScreenTask::isOpen(self))
            CustomToast::showSnack(self,
                                   tr2(QStringLiteral("Notification deleted"), QStringLiteral("اطلاع حذف کر دی گئی")));
        co_return;
    }
    if (!self || !ScreenTask::isOpen(self))
        co_return;
    // Back where it was, unless the list was loaded anew meanwhile (it then shows what
    // the service holds).
    if (m_notifications->generation() == generation) {
        // The list may have become shorter meanwhile: an item taken from position 5 of a list that
        // now holds 3 goes in at 3, its end.
        m_notifications->editItems(
            [&](QList<AppNotification>& items) { items.insert(qMin(record, items.size()), notification); });
    }
    CustomToast::showSnack(this, *failure, true);
}

QCoro::Task<void> NotificationsScreen::markAllRead()
{
    // The method is public, so the disabled button alone would not keep a second request from
    // starting.
    if (m_markingAll)
        co_return;
    m_markingAll = true;
    // Called by hand because the flag is no part of the items, so setting it does not raise their
    // changed signal.
    showMarkAll();
    const QPointer<NotificationsScreen> self(this);
    const QPointer<ProviderContainer> container(&m_container);
    const auto repository = m_repository;
    std::optional<QString> failure;
    try {
        co_await repository->apiMarkAllRead();
    } catch (const DataException& exception) {
        failure = exception.toString();
    }
    // Stands before the check of the screen, because bells elsewhere need the new count even when
    // this screen is gone.
    if (!failure)
        refreshBellOf(container);
    if (!self)
        co_return;
    // Reset after success and failure alike, and before the return for a closed screen; otherwise
    // the button would stay disabled.
    m_markingAll = false;
    showMarkAll();
    if (!ScreenTask::isOpen(this))
        co_return;
    if (failure) {
        CustomToast::showSnack(this, *failure, true);
        co_return;
    }
    const QDateTime now = Clock::now();
    // Works on the items as they are now, including those loaded during the request. Items already
    // read keep the time they had.
    m_notifications->editItems([&now](QList<AppNotification>& items) {
        for (AppNotification& item : items) {
            if (item.isUnread())
                item = item.copyWith(now);
        }
    });
    CustomToast::showSnack(
        this,
        tr2(QStringLiteral("All notifications marked as read"), QStringLiteral("تمام اطلاعات پڑھی ہوئی کر دی گئیں")));
}
