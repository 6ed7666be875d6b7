/*
 * Lets a staff member write a title and message, choose one of their libraries and send a
 * notification to its members, with earlier sends listed below the form. The constructor settles
 * the starting library and makes the form a header of the paged list, so both share one scrolling
 * page. The history loads on first show. A click on the send button runs send(), which validates,
 * posts, clears the fields and reloads the history; pickLibrary() changes the target. Both
 * coroutines must check that the screen still exists and is open after each wait before touching
 * it.
 */
#include "views/staff/dashboard/staff_send_notification_screen.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "providers/account_state.h"
#include "providers/staff_state.h"
#include "repository/notifications_repository.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff/dashboard/dashboard_parts.h"
#include "views/staff/dashboard/dashboard_texts.h"
#include "views/staff/common/staff_shared_controls.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/notes.h"
#include "widgets/option_picker.h"
#include "widgets/paged_list_delegate.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paged_list_view.h"
#include "widgets/paint_util.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

// Both limits are applied by the fields' input formatters, before send() trims the text, so spaces
// at the ends count towards them.
constexpr int titleLimit = 120;
constexpr int messageLimit = 500;

QString chooseLibraryText()
{
    return tr2(QStringLiteral("Choose a library"), QStringLiteral("لائبریری منتخب کریں"));
}

TextStyle titleStyle()
{
    return appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::Bold});
}
TextStyle bodyStyle()
{
    return appTextStyle(TypeScale::bodySmall, {.color = AppColors::muted});
}
TextStyle detailStyle()
{
    return appTextStyle(TypeScale::caption, {.color = AppColors::hint});
}

// A sent notification on a white card: title, body and the detail line.
class SentNotificationDelegate : public RecordDelegate<StaffSentNotification>
{
public:
    using RecordDelegate::RecordDelegate;

    // Used by both recordHeight and paintRecord; a change made in only one of them would clip the
    // text or leave a hole in the card.
    static constexpr int padding = 14;
    static constexpr int gap = 10;  // between cards

    // Has to mirror paintRecord: the same parts, styles, wrapping and inner width. With blocks 20,
    // 18 and 16 high the row is 28 + 10 + (24 + 22 + 20) = 104.
    int recordHeight(const StaffSentNotification& record, int width) const override
    {
        // Only the side padding comes off, so a row 360 wide wraps its text at 332, as painting
        // does for a row rectangle of that width.
        const qreal inner = width - 2 * padding;
        qreal height = 2 * padding + gap;
        for (const auto& [text, style] : parts(record)) {
            TextBlock block(text, style, {.wrap = true, .maxLines = 0});
            block.layout(inner);
            // The 4 follows every block, the last one too, so the space under the detail line is
            // 18 rather than 14.
            height += block.size().height() + 4;
        }
        // Rounded up, because block heights can be fractional and rounding down could cut the last
        // line.
        return int(std::ceil(height));
    }

    // Walks down the card with y, starting at the top padding and adding each block's height plus
    // 4, the same steps recordHeight summed.
    void paintRecord(QPainter* painter, const QStyleOptionViewItem& option,
                     const StaffSentNotification& record) const override
    {
        // The painter belongs to the caller, so the pen, brush and antialiasing set here are
        // undone by the restore at the end and don't reach whatever is drawn next.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The space between cards is part of the row, at its bottom: a row 104 high gets a card 94
        // high and leaves 10 unpainted below.
        const QRectF card = QRectF(option.rect).adjusted(0, 0, 0, -gap);
        painter->setPen(QPen(AppColors::outline, 1));
        painter->setBrush(AppColors::surface);
        painter->drawPath(roundedBox(insideStroke(card, 1), 14));
        const qreal inner = card.width() - 2 * padding;
        qreal y = card.top() + padding;
        for (const auto& [text, style] : parts(record)) {
            // Each block spans the card's inner width and aligns its lines itself to the
            // page's start; a text reads in its own direction (an English title keeps
            // its full stop at its end on an Urdu page).
            const Qt::Alignment start = option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
            TextBlock block(text, style,
                            {.wrap = true,
                             .maxLines = 0,
                             .alignment = start | Qt::AlignAbsolute,
                             .direction = naturalDirection(text)});
            block.layout(inner);
            block.draw(*painter, QPointF(card.left() + padding, y));
            y += block.size().height() + 4;
        }
        painter->restore();
    }

    // Built from the same parts as the drawing, so a record without a body is read as title and
    // detail line alone.
    QString accessibleText(const StaffSentNotification& record) const override
    {
        QStringList texts;
        for (const auto& part : parts(record))
            texts << part.first;
        return texts.join(QStringLiteral(". "));
    }

private:
    // The one source of a card's content and order for measuring, painting and accessibility. An
    // empty body is left out altogether, so it takes neither a line nor the 4 after it; the title
    // and the detail line are always present.
    static QList<QPair<QString, TextStyle>> parts(const StaffSentNotification& record)
    {
        QList<QPair<QString, TextStyle>> list{{record.title, titleStyle()}};
        if (!record.body.isEmpty())
            list.append({record.body, bodyStyle()});
        list.append({sentNotificationDetail(record), detailStyle()});
        return list;
    }
};

}  // namespace

QString sentToText(qint64 recipients)
{
    // The singular is a separate text because the other one is a pattern with a %1 to fill; 0
    // recipients goes through the pattern too.
    if (recipients == 1)
        return tr2(QStringLiteral("Sent to 1 member"), QStringLiteral("1 ممبر کو بھیج دیا گیا"));
    return tr2(QStringLiteral("Sent to %1 members"), QStringLiteral("%1 ممبرز کو بھیج دیا گیا")).arg(recipients);
}

// Joins library name, recipient count and local send time. A missing or empty name and a missing
// time are skipped before joining, so no separator is left dangling.
QString sentNotificationDetail(const StaffSentNotification& notification)
{
    QStringList parts;
    if (notification.libraryName && !notification.libraryName->isEmpty())
        parts << *notification.libraryName;
    parts << countedText(notification.recipientsCount,
                         tr2(QStringLiteral("1 recipient"), QStringLiteral("1 وصول کنندہ")),
                         tr2(QStringLiteral(" recipients"), QStringLiteral(" وصول کنندگان")));
    if (notification.sentAt)
        parts << serviceDate(notification.sentAt->toLocalTime(), QStringLiteral("d MMM yyyy · h:mm a"));
    if (loc().isUrdu()) {
        // Each part in its own isolate: in an Urdu line an English library name, the
        // count and the time would otherwise run into one another ("AM" far from its hour).
        // The mark ahead makes the line read right to left whatever its first part is.
        for (QString& part : parts)
            part = QChar(0x2068) + part + QChar(0x2069);
        return QChar(0x200F) + parts.join(QStringLiteral(" · "));
    }
    return parts.join(QStringLiteral(" · "));
}

StaffSendNotificationScreen::StaffSendNotificationScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_request(this, {})
{
    setObjectName(QStringLiteral("staffSendNotification"));
    // Read once: the list of libraries is fixed for the life of the screen. Without a user or a
    // staff record it stays empty, and send() then stops at the library check.
    const std::optional<User> user = container.read(currentUserProvider);
    if (user && user->staff)
        m_libraries = user->staff->libraries;
    // One library is the choice; otherwise the library the staff area works in, as
    // it is now.
    if (m_libraries.size() == 1) {
        m_library = m_libraries.first();
    } else if (const std::optional<qint64> selected = container.read(selectedStaffLibraryIdProvider)) {
        // A selected id that isn't among the user's libraries matches nothing and leaves m_library
        // empty, so a library must be picked before sending.
        for (const StaffLibrary& library : m_libraries) {
            if (library.id == *selected)
                m_library = library;
        }
    }

    auto notifications = container.read(notificationsRepository);
    // The lambda holds its own copy of the repository handle, since it runs for each page long
    // after this constructor has returned.
    m_history = new PagedListController<StaffSentNotification>(
        [notifications](qint64 page) { return notifications->apiStaffHistory(page); }, this);

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("staffSendNotificationForm"));
    auto* column = bareColumn(form, 0);
    column->setContentsMargins(0, 8, 0, 8);
    column->addWidget(new InfoNote(
        tr2(QStringLiteral(
                "Members and active subscribers of the library get a push notification and an in-app message."),
            QStringLiteral("لائبریری کے ممبرز اور فعال سبسکرائبرز کو پش نوٹیفکیشن اور ایپ میں پیغام ملے گا۔")),
        {.icon = AppIcon::InfoOutline}));
    column->addSpacing(18);
    column->addWidget(
        new AppLabel(tr2(QStringLiteral("Library"), QStringLiteral("لائبریری")),
                     appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), form));
    column->addSpacing(8);
    m_chooser = new StaffLibraryBox(false, form);
    m_chooser->setObjectName(QStringLiteral("libraryChooser"));
    // With one library or none there is nothing to choose between, so the picker is offered only
    // from two up.
    m_chooser->setChoosable(m_libraries.size() >= 2);
    // Needs both m_chooser and the starting m_library, so it can't move above either.
    showLibrary();
    m_chooser->setAccessibleName(tr2(QStringLiteral("Library"), QStringLiteral("لائبریری")));
    connect(m_chooser, &QAbstractButton::clicked, this,
            guarded("choose library", [this] { spawn(pickLibrary(), QStringLiteral("choose library")); }));
    column->addWidget(m_chooser, 0, Qt::AlignLeading);
    m_libraryErrorLabel = new AppLabel(QString(), appTextStyle(TypeScale::note, {.color = AppColors::errorText}), form);
    m_libraryErrorLabel->setObjectName(QStringLiteral("libraryError"));
    m_libraryErrorLabel->setWordWrap(true);
    m_libraryErrorLabel->hide();
    column->addSpacing(4);
    column->addWidget(m_libraryErrorLabel);
    column->addSpacing(14);

    // Makes a validator around its own copy of the message. Text is trimmed before the test, so a
    // title of three spaces counts as empty; no value means the field is valid.
    const auto required = [](const QString& message) {
        return [message](const QString& text) -> std::optional<QString> {
            return text.trimmed().isEmpty() ? std::optional<QString>(message) : std::nullopt;
        };
    };
    m_title = new AppTextField(
        {.label = tr2(QStringLiteral("Title"), QStringLiteral("عنوان")),
         .hint = tr2(QStringLiteral("e.g. Library closed on Friday"), QStringLiteral("مثلاً جمعہ کو لائبریری بند ہے")),
         .validator = required(tr2(QStringLiteral("Enter a title"), QStringLiteral("عنوان لکھیں"))),
         .textInputAction = TextInputAction::Next,
         .textCapitalization = TextCapitalization::Sentences,
         .inputFormatters = {InputFormatters::lengthLimit(titleLimit)},
         .required = true},
        form);
    m_title->setObjectName(QStringLiteral("notificationTitle"));
    column->addWidget(m_title);
    column->addSpacing(14);
    m_message = new AppTextField(
        {.label = tr2(QStringLiteral("Message"), QStringLiteral("پیغام")),
         .hint = tr2(QStringLiteral("What members should know"), QStringLiteral("ممبرز کو کیا بتانا ہے")),
         .validator = required(tr2(QStringLiteral("Enter a message"), QStringLiteral("پیغام لکھیں"))),
         .keyboardType = KeyboardType::Multiline,
         .textCapitalization = TextCapitalization::Sentences,
         .inputFormatters = {InputFormatters::lengthLimit(messageLimit)},
         .maxLines = 5,
         .required = true},
        form);
    m_message->setObjectName(QStringLiteral("notificationMessage"));
    column->addWidget(m_message);
    // send() validates through m_form, so a field not added here would be sent unchecked.
    m_form.add(m_title);
    m_form.add(m_message);
    column->addSpacing(18);
    m_send = new AppButton(tr2(QStringLiteral("Send now"), QStringLiteral("ابھی بھیجیں")), AppButtonStyle::Primary,
                           AppButtonOptions{.icon = AppIcon::Send}, form);
    m_send->setObjectName(QStringLiteral("sendNow"));
    connect(m_send, &QAbstractButton::clicked, this,
            guarded("send notification", [this] { spawn(send(), QStringLiteral("send notification")); }));
    column->addWidget(m_send);
    column->addSpacing(24);
    column->addWidget(new AppLabel(tr2(QStringLiteral("Sent notifications"), QStringLiteral("بھیجی گئی اطلاعات")),
                                   displayTextStyle(TypeScale::sectionTitle), form));
    column->addSpacing(4);

    auto* delegate = new SentNotificationDelegate(m_history, this);
    // The form goes in as a header, which puts it above the rows within the list; only the page
    // header stands outside, added to the page layout before it.
    m_list = new PagedListView(
        m_history, delegate,
        {.emptyIcon = AppIcon::Send,
         .emptyTitle = tr2(QStringLiteral("Nothing sent yet"), QStringLiteral("ابھی کچھ نہیں بھیجا گیا")),
         .headers = {form},
         .padding = QMarginsF(pageRowInset, 4_h, pageRowInset, 24_h)},
        this);
    m_list->setObjectName(QStringLiteral("sentHistory"));
    auto* page = bareColumn(this, 0);
    page->addWidget(new SubPageHeader(tr2(QStringLiteral("Send notification"), QStringLiteral("اطلاع بھیجیں"))));
    page->addWidget(m_list, 1);
}

void StaffSendNotificationScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The history is asked for when the screen first shows.
    if (m_opened)
        return;
    m_opened = true;
    spawn(m_history->reset(), QStringLiteral("sent notifications"));
}

// Offers the libraries with the current one marked and takes over the answer. Closing the picker
// without a choice leaves the earlier library in place.
QCoro::Task<void> StaffSendNotificationScreen::pickLibrary()
{
    const QPointer<StaffSendNotificationScreen> self(this);
    const std::optional<StaffLibrary> picked = co_await showOptionPicker(
        this,
        [](const StaffLibrary& library) {
            // A library without a name is listed by its id, such as "#7", so that its entry isn't
            // blank.
            const QString name = library.name.value_or(QString());
            return name.isEmpty() ? QStringLiteral("#%1").arg(library.id) : name;
        },
        m_libraries, chooseLibraryText(), m_library);
    // The screen may have been destroyed while the picker was open, so self is tested first; only
    // then may this be used.
    if (!self || !ScreenTask::isOpen(this) || !picked)
        co_return;
    m_library = picked;
    showLibrary();
}

// The box keeps its own label, so this has to follow every change of m_library.
void StaffSendNotificationScreen::showLibrary()
{
    const QString name = m_library ? m_library->name.value_or(QString()) : QString();
    m_chooser->setLabel(name.isEmpty() ? chooseLibraryText() : name, name.isEmpty());
}

// Shared by the check before sending and the service's answer about library_id. No value clears
// the text, hides the label and takes the error state off the box.
void StaffSendNotificationScreen::setLibraryError(const std::optional<QString>& error)
{
    m_libraryError = error;
    m_chooser->setError(error.has_value());
    m_libraryErrorLabel->setText(error.value_or(QString()));
    m_libraryErrorLabel->setVisible(error.has_value());
}

// Keeps the flag that send() tests and the button's look together; change them only through here.
void StaffSendNotificationScreen::setSending(bool sending)
{
    m_sending = sending;
    m_send->setEnabled(!sending);
    m_send->setLabel(sending ? tr2(QStringLiteral("Sending…"), QStringLiteral("بھیجا جا رہا ہے…"))
                             : tr2(QStringLiteral("Send now"), QStringLiteral("ابھی بھیجیں")));
    m_send->setIcon(sending ? std::nullopt : std::optional<AppIcon>(AppIcon::Send));
}

// Order matters: the checks come first, then the busy state, then copies of the input, then the
// request. A failure leaves the fields as typed and makes the button usable again.
QCoro::Task<void> StaffSendNotificationScreen::send()
{
    // Nothing is awaited between this test and setSending(true), so two clicks handled one after
    // the other on the GUI thread can't both get through.
    if (m_sending)
        co_return;
    setLibraryError(m_library ? std::nullopt
                              : std::optional<QString>(tr2(QStringLiteral("Choose a library first"),
                                                           QStringLiteral("پہلے لائبریری منتخب کریں"))));
    // Validated before the library is tested, so a missing library and an empty title show their
    // errors in the same attempt.
    const bool fieldsValid = m_form.validate();
    if (!fieldsValid || !m_library)
        co_return;
    // Focus is dropped only when it lies inside this screen; a focused widget elsewhere keeps it.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    setSending(true);

    const QPointer<StaffSendNotificationScreen> self(this);
    // Title, message and library id are copied before the wait, so the request doesn't depend on
    // what the fields or the library box hold later.
    const QString title = m_title->text().trimmed();
    const QString body = m_message->text().trimmed();
    const qint64 libraryId = m_library->id;
    const auto notifications = m_container.read(notificationsRepository);
    std::optional<StaffSentNotification> sent;
    try {
        // The body comes before the title here, and both are strings, so swapping them would still
        // compile. If this throws, sent stays empty and the success steps below are skipped.
        sent = co_await m_request.run(notifications->apiStaffSend(body, libraryId, title));
    } catch (const DataException& failure) {
        if (self && ScreenTask::isOpen(this)) {
            // A complaint about the library is shown at its box, where it can be put right; any
            // other failure becomes an error toast.
            if (const std::optional<QString> libraryMessage = failure.fieldError(QStringLiteral("library_id")))
                setLibraryError(libraryMessage);
            else
                CustomToast::showSnack(this, failure.toString(), true);
        }
    } catch (...) {
        // Anything else reads as a failure too: the typed text stays for another try.
        if (self && ScreenTask::isOpen(this))
            CustomToast::showSnack(this, describeException(std::current_exception()), true);
    }
    if (!self || !ScreenTask::isOpen(this))
        co_return;
    if (sent) {
        // Cleared only after a successful send; the chosen library is kept for the next
        // notification.
        m_title->setText(QString());
        m_message->setText(QString());
        CustomToast::showSnack(this, sentToText(sent->recipientsCount));
        // Sending ends once the history's first page is in (or has failed).
        auto* history = m_history;
        co_await history->reset();
        // The reload was another wait, so the screen has to be checked again before the button is
        // touched.
        if (!self || !ScreenTask::isOpen(this))
            co_return;
    }
    setSending(false);
}
