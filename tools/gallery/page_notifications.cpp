// The reader's inbox over canned notifications: read and unread ones of every kind, a
// tile half swiped away, the empty inbox and a guest's prompt.
#include "gallery.h"

#include "providers/shell_state.h"
#include "repository/notifications_repository.h"
#include "toolkit/provider.h"
#include "views/reader/notifications/notifications_screen.h"
#include "widgets/paged_list_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>

namespace {

// readAt is worked out from the creation time: a read notification was read one hour after it
// came, an unread one has no value there. Number 4, created on 16 Dec at 09:05, is thus read at
// 10:05 that day.
AppNotification notification(const QString& id, const QString& type, const QString& title, const QString& body,
                             bool read, const QDateTime& created)
{
    return AppNotification{.id = id,
                           .type = type,
                           .title = title,
                           .body = body,
                           .readAt = read ? std::optional<QDateTime>(created.addSecs(3600)) : std::nullopt,
                           .createdAt = created};
}

// Newest first, from 18 Dec 09:05 back to 12 Dec. The first three are unread and the last three
// read; the third is in Urdu and the sixth has no body.
QList<AppNotification> sampleInbox()
{
    // A fixed moment, not the clock, so that the data is the same on each run. The second item is
    // five hours earlier, at 04:05.
    const QDateTime day(QDate(2026, 12, 18), QTime(9, 5));
    return {
        notification(QStringLiteral("1"), QStringLiteral("loan_overdue"), QStringLiteral("Aag Ka Darya is overdue"),
                     QStringLiteral("It was due on 15 Dec. Return it to Central Library to avoid a larger fine."),
                     false, day),
        notification(QStringLiteral("2"), QStringLiteral("event_reminder"), QStringLiteral("Poetry evening tomorrow"),
                     QStringLiteral("Faiz at dusk, in the reading room of Central Library, 6:30 PM."), false,
                     day.addSecs(-5 * 3600)),
        notification(QStringLiteral("3"), QStringLiteral("custom_message"),
                     QStringLiteral("لائبریری کے اوقات میں تبدیلی"),
                     QStringLiteral("جمعہ کو لائبریری دو بجے بند ہو جائے گی۔"), false, day.addDays(-1)),
        notification(
            QStringLiteral("4"), QStringLiteral("subscription_approved"), QStringLiteral("Membership approved"),
            QStringLiteral("Your Standard plan at East Branch is active until 18 Dec 2027."), true, day.addDays(-2)),
        notification(QStringLiteral("5"), QStringLiteral("book_added"), QStringLiteral("New at Central Library"),
                     QStringLiteral("Basti by Intizar Husain is now on the shelves."), true, day.addDays(-3)),
        notification(QStringLiteral("6"), QStringLiteral("marketplace_request"),
                     QStringLiteral("Someone wants to buy Raja Gidh"), QString(), true, day.addDays(-6)),
    };
}

// Canned pages in place of the service.
class CannedNotifications : public NotificationsRepository
{
public:
    explicit CannedNotifications(QList<AppNotification> items)
        : NotificationsRepository(nullptr),
          m_items(std::move(items))
    { }

    // The page number is ignored and lastPage is 1, so the whole list counts as the only page.
    // m_items is copied, not moved, which leaves it whole for another call.
    QCoro::Task<PageResult<AppNotification>> apiNotifications(qint64) override
    {
        co_return PageResult<AppNotification>{.items = m_items, .lastPage = 1, .total = m_items.size()};
    }

private:
    QList<AppNotification> m_items;
};

// The inbox of a signed-in reader (or a guest's prompt); swiped: the second tile
// dragged part of the way towards its start.
std::function<QWidget*()> inboxPage(QList<AppNotification> items, bool signedIn, QSize size, bool swiped = false)
{
    // Everything is captured by value because this function runs after inboxPage has returned.
    // Widgets are made only inside it: the registrations below are built before main, when there
    // is no QApplication yet.
    return [items, signedIn, size, swiped] {
        auto* window = new QWidget;
        auto* container = new ProviderContainer(nullptr, window);
        // The override and the user go in before the screen is made, so that the screen finds them
        // from its first read.
        container->overrideWith(notificationsRepository, [items](Ref&) -> std::shared_ptr<NotificationsRepository> {
            return std::make_shared<CannedNotifications>(items);
        });
        // For a guest nothing is set, and currentUserProvider keeps its own starting value.
        if (signedIn)
            container->set(currentUserProvider,
                           std::optional<User>(User{.id = QStringLiteral("42"), .name = QStringLiteral("Sara Khan")}));
        auto* screen = new NotificationsScreen(*container);
        if (swiped) {
            const QPointer<NotificationsScreen> shown(screen);
            // The swipe has to wait for a visible list of at least two items, as it asks for the
            // rectangle of record 1. The QPointer turns null if the screen is deleted first, which
            // keeps the condition false.
            whenReady(
                window, [shown] { return shown && shown->isVisible() && shown->notifications()->itemCount() > 1; },
                [shown] {
                    QWidget* viewport = shown->list()->viewport();
                    const QRect tile = shown->list()->recordRect(1);
                    const QPointF start = tile.center();
                    // The start is on the left in a left-to-right layout and on the right in an
                    // Urdu one, hence the sign.
                    const qreal towardsStart = shown->layoutDirection() == Qt::RightToLeft ? 1 : -1;
                    QMouseEvent press(QEvent::MouseButtonPress, start, viewport->mapToGlobal(start), Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier);
                    QApplication::sendEvent(viewport, &press);
                    // Each position is counted from the press: 10, 20 and 30 percent of the width,
                    // or 90, 180 and 270 pixels on a tile 900 wide. No release is sent, so the
                    // drag is left unfinished and the tile stays where it is.
                    for (int step = 1; step <= 3; ++step) {
                        const QPointF at = start + QPointF(towardsStart * tile.width() * 0.1 * step, 0);
                        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                                         Qt::NoModifier);
                        QApplication::sendEvent(viewport, &move);
                    }
                });
        }
        return sandWindow(window, screen, size);
    };
}

const GalleryRegistration inbox{QStringLiteral("reader-inbox"), inboxPage(sampleInbox(), true, QSize(1000, 860))};
const GalleryRegistration inboxNarrow{QStringLiteral("reader-inbox-480"),
                                      inboxPage(sampleInbox(), true, QSize(480, 820))};
const GalleryRegistration inboxSwiped{QStringLiteral("reader-inbox-swiped"),
                                      inboxPage(sampleInbox(), true, QSize(1000, 560), true)};
const GalleryRegistration inboxEmpty{QStringLiteral("reader-inbox-empty"), inboxPage({}, true, QSize(1000, 600))};
const GalleryRegistration inboxGuest{QStringLiteral("reader-inbox-guest"), inboxPage({}, false, QSize(1000, 760))};

}  // namespace
