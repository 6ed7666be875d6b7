/*
 * Shows the reader's own event registrations as a scrolling list of cards. The page starts
 * watching the shared list when it is first shown, and each value that arrives is passed to the
 * body widget, which gets a builder for the filled state. Retry and pull to refresh both work by
 * invalidating that shared list, and the new result comes back along the same path. A card works
 * out its status and details from one registration, and the page connects its click to the event's
 * page.
 */
#include "views/reader/events/my_registrations_screen.h"

#include "l10n/app_localizations.h"
#include "providers/membership_activity_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/common/reader_page.h"
#include "widgets/app_label.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/bare_layout.h"
#include "widgets/detail_parts.h"
#include "widgets/headers.h"
#include "widgets/message_state_view.h"
#include "widgets/page_scaffolds.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace {

// A missing value and an empty one come out alike, so callers need to test for emptiness alone.
// The result may well be empty.
QString nonEmpty(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

}  // namespace

// --- RegistrationCard

RegistrationCard::RegistrationCard(const EventRegistration& registration, QWidget* parent)
    : TapCard({.fill = AppColors::surface, .border = AppColors::outline, .radius = 16_r}, QMarginsF(), parent),
      m_registration(registration)
{
    // Title, status and details are worked out before any widget is made, because they are used
    // twice: in the card's label text and in the visible parts.
    setObjectName(QStringLiteral("registrationCard"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const QString title = nonEmpty(registration.eventTitle);
    const std::optional<std::pair<QString, PillTone>> status = statusOf(registration);
    const QString details = detailsOf(registration);
    setLabelText(QStringList{title, status ? status->first : QString(), details}.join(QStringLiteral(", ")));
    // A registration without its event has nowhere to lead.
    setTappable(registration.eventId.has_value());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(14_w), int(12_h), int(14_w), int(12_h));
    column->setSpacing(int(6_h));
    auto* top = new QHBoxLayout;
    top->setSpacing(int(8_w));
    auto* heading = new AppLabel(
        title, appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}), this);
    heading->setObjectName(QStringLiteral("registrationTitle"));
    heading->setWordWrap(true);
    readInOwnDirection(heading);
    top->addWidget(heading, 1);
    // Without a status there is no pill, and the title takes the whole row.
    if (status) {
        auto* pill = new PillBadge(ownReadingOrder(status->first), status->second, {.compact = true}, this);
        pill->setObjectName(QStringLiteral("registrationStatus"));
        top->addWidget(pill, 0, Qt::AlignTop);
    }
    column->addLayout(top);
    if (!details.isEmpty()) {
        auto* line = new AppLabel(details, appTextStyle(TypeScale::bodySmall, {.color = AppColors::muted}), this);
        line->setObjectName(QStringLiteral("registrationDetails"));
        line->setWordWrap(true);
        column->addWidget(line);
    }
    // The card itself is the button. Without this, a click on the title or the pill could end at
    // that child and not reach the card. It has to come after the last child is made, as it covers
    // just those that exist now.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Gives the pill's text and tone, or nothing when the status is missing or empty. Case doesn't
// matter: "APPROVED" becomes "approved" and yields "Approved" in the dark tone.
std::optional<std::pair<QString, PillTone>> RegistrationCard::statusOf(const EventRegistration& registration)
{
    const QString status = nonEmpty(registration.status).toLower();
    if (status.isEmpty())
        return std::nullopt;
    if (status == QLatin1String("approved"))
        return std::pair{QStringLiteral("Approved"), PillTone::Dark};
    if (status == QLatin1String("pending"))
        return std::pair{QStringLiteral("Pending"), PillTone::Amber};
    if (status == QLatin1String("rejected"))
        return std::pair{QStringLiteral("Not approved"), PillTone::Outline};
    if (status == QLatin1String("cancelled"))
        return std::pair{QStringLiteral("Cancelled"), PillTone::Outline};
    // A status not known here is still shown, in lower case and with the neutral outline:
    // "Waitlisted" appears as "waitlisted".
    return std::pair{status, PillTone::Outline};
}

// Joins date, library and price into one line, in that order.
QString RegistrationCard::detailsOf(const EventRegistration& registration)
{
    // A missing amount, zero and a negative one all read as free; an amount of 500 is formatted
    // with its currency.
    const QString price = registration.amount && *registration.amount > 0
        ? Utils::formatAmount(registration.amount, registration.currency)
        : tr2(QStringLiteral("Free"), QStringLiteral("مفت"));
    QStringList parts;
    // Empty parts are left out so that no separator stands alone: with no date text and no library
    // name, a free event's line is just "Free". Each part gets its reading order separately, since
    // Urdu and English may meet in one line.
    for (const QString& part : {Utils::formatDate(registration.startsOn, QStringLiteral("EEE, d MMM yyyy")),
                                nonEmpty(registration.libraryDisplayName), price})
        if (!part.isEmpty())
            parts << ownReadingOrder(part);
    return parts.join(QStringLiteral(" · "));
}

// --- MyRegistrationsScreen

MyRegistrationsScreen::MyRegistrationsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_header(new SubPageHeader(QStringLiteral("My registrations"), this)),
      m_body(new AsyncDetailBody({.icon = AppIcon::Event,
                                  .errorTitle = QStringLiteral("Couldn’t load your registrations."),
                                  .notFoundTitle = QStringLiteral("Couldn’t load your registrations."),
                                  .onRetry = [this] { m_container.invalidate(myRegistrationsProvider); }},
                                 this))
{
    // The header stays above the body, which takes the remaining height. Nothing is requested yet;
    // that begins in showEvent.
    setObjectName(QStringLiteral("myRegistrationsScreen"));
    auto* page = bareColumn(this, 0);
    page->addWidget(m_header);
    m_body->setObjectName(QStringLiteral("registrationsBody"));
    page->addWidget(m_body, 1);
    m_header->takeBackKeysOf(this);
}

void MyRegistrationsScreen::showEvent(QShowEvent* event)
{
    runGuarded("MyRegistrationsScreen::showEvent", [&] {
        QWidget::showEvent(event);
        // Showing the page again must not subscribe a second time, so the flag lets the rest run
        // once.
        if (m_watching)
            return;
        m_watching = true;
        m_registrations
            = m_container.watch(myRegistrationsProvider, this,
                                [this](const AsyncValue<QList<EventRegistration>>& value) { showValue(value); });
        // Draws the present state, such as loading or an already loaded list, without waiting for
        // the next change.
        showValue(m_container.read(myRegistrationsProvider));
    });
}

// While the body has no content, as before the first list, the result is an empty list and not an
// error.
QList<RegistrationCard*> MyRegistrationsScreen::cards() const
{
    return m_body->content() ? m_body->content()->findChildren<RegistrationCard*>() : QList<RegistrationCard*>();
}

void MyRegistrationsScreen::showValue(const AsyncValue<QList<EventRegistration>>& value)
{
    // The builder is passed along rather than called here, so the body decides from the value
    // whether a list is to be built or another state shown.
    m_body->setValue(value, [this](const QList<EventRegistration>& registrations) { return buildList(registrations); });
}

// Builds a complete new page for each call and returns it without a parent; the body receives it.
// Since cards are not updated in place, pointers to them should not be kept across values.
QWidget* MyRegistrationsScreen::buildList(const QList<EventRegistration>& registrations)
{
    auto* scrolling = new ScrollingPage;
    scrolling->setObjectName(QStringLiteral("registrationsList"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(int(16_w), int(8_h), int(16_w), int(28_h));
    column->setSpacing(int(12_h));
    if (registrations.isEmpty()) {
        auto* empty
            = new MessageStateView(AppIcon::Event, QStringLiteral("No event registrations yet"),
                                   {.message = QStringLiteral("Events you register for appear here.")}, content);
        empty->setObjectName(QStringLiteral("noRegistrations"));
        column->addWidget(empty);
    }
    for (const EventRegistration& registration : registrations) {
        auto* card = new RegistrationCard(registration, content);
        // Matches the card's own rule: without an event id it is not tappable and gets no handler.
        // The id is copied into the handler because neither the loop's reference nor this local
        // lasts until the click.
        if (const std::optional<qint64> id = registration.eventId) {
            connect(card, &QAbstractButton::clicked, this, guarded("MyRegistrationsScreen card", [this, id = *id] {
                        if (Navigator* navigator = Navigator::of(this))
                            navigator->pushNamed(RouteNames::eventDetail, QVariant::fromValue(id));
                    }));
        }
        column->addWidget(card);
    }
    // Takes up the spare height, so that a few cards stay at the top instead of spreading out.
    column->addStretch(1);
    scrolling->setContent(readableColumn(content));
    // Each built page has its own scroll area, so each needs its own indicator.
    new AppRefreshIndicator(scrolling->scrollArea(), [this] { return refresh(); });
    return scrolling;
}

QCoro::Task<void> MyRegistrationsScreen::refresh()
{
    // Taken as a local so that the code below does not go through the screen, which may be closed
    // while the load runs.
    ProviderContainer& container = m_container;
    // Invalidated before the future is asked for, so that the wait is for a new load and not for
    // the result already held.
    container.invalidate(myRegistrationsProvider);
    // Catching here lets the task end normally after a failed load, so the refresh indicator that
    // waits on it gets no exception.
    try {
        co_await container.future(myRegistrationsProvider);
    } catch (...) {
        // The failure shows on the page.
    }
}
