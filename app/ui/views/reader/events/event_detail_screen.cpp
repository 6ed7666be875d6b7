/*
 * Shows one event and sends the reader's registration for it. The screen starts watching the
 * event's provider when it is first shown and builds an EventDetailBody from the loaded value. The
 * body's registration block only emits signals; the screen answers them by opening the sign-in,
 * picking the payment proof or sending the request. The proof and its error live in the screen
 * because a rebuilt body brings a new, empty block. The request runs through a notifier shared
 * between event pages, so m_registering marks a running request as this page's own. A success
 * invalidates the event, and the page then follows the fresh value.
 */
#include "views/reader/events/event_detail_screen.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "providers/membership_activity_state.h"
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
#include "views/common/busy_overlay.h"
#include "views/common/proof_image.h"
#include "views/common/reader_page.h"
#include "views/common/request_state.h"
#include "views/common/service_text.h"
#include "views/reader/events/event_card.h"
#include "views/reader/events/event_registration_block.h"
#include "widgets/app_label.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/detail_parts.h"
#include "widgets/headers.h"
#include "widgets/image_loader.h"
#include "widgets/pictures.h"
#include "widgets/screen_task.h"
#include "widgets/sign_in_gate.h"

#include <QBoxLayout>
#include <QPointer>
#include <QScrollArea>

namespace {

// The proof of payment as the picker prepares it.
constexpr int proofQuality = 85;
constexpr int proofMaxWidth = 2000;

QString text(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

QString joined(QStringList parts, const QString& separator)
{
    // A null and an empty QString compare equal, so both are dropped: "" and "Pakistan" give
    // "Pakistan" with no separator. The list is taken by value, so the caller's stays as it was.
    parts.removeAll(QString());
    return parts.join(separator);
}

QString proofMissingText()
{
    return QStringLiteral("Add your payment proof to register.");
}

}  // namespace

// --- EventDetailBody

EventDetailBody::EventDetailBody(ProviderContainer& container, const Event& event, QWidget* parent)
    : ScrollingPage(parent)
{
    setObjectName(QStringLiteral("eventDetailBody"));
    // The parts are gathered in this plain widget first and handed to the scrolling page in the
    // last step, once the column is complete.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(int(16_w), int(4_h), int(16_w), int(28_h));
    column->setSpacing(int(14_h));

    if (!text(event.imageUrl).isEmpty()) {
        auto* picture = new AppImage(container.read(imageLoaderProvider), event.imageUrl,
                                     {.height = 168_h, .radius = 16_r, .placeholderIcon = AppIcon::Event}, content);
        picture->setObjectName(QStringLiteral("eventPicture"));
        column->addWidget(picture);
    }
    if (const QString price = EventCardTexts::price(event); !price.isEmpty()) {
        // An amount reads in its own direction on an Urdu page; "Free" has its twin.
        auto* pill = new PillBadge(event.freeEntry ? price : ownReadingOrder(price), PillTone::Sage, content);
        pill->setObjectName(QStringLiteral("eventPrice"));
        auto* row = new QHBoxLayout;
        row->addWidget(pill);
        row->addStretch(1);
        column->addLayout(row);
    }
    auto* title = new AppLabel(text(event.title), displayTextStyle(TypeScale::headline), content);
    title->setObjectName(QStringLiteral("eventTitle"));
    title->setWordWrap(true);
    readInOwnDirection(title);
    column->addWidget(title);

    column->addWidget(buildFacts(container, event));
    if (const QString about = text(event.description); !about.isEmpty())
        column->addWidget(serviceTextSection(QStringLiteral("About this event"), about));
    // The sign-in state is read once and not watched here, so the block keeps the case it was
    // built with. After a sign-in it changes only because the event loads again and a new body is
    // built.
    m_registration = new EventRegistrationBlock(event, container.read(currentUserProvider).has_value());
    // "register" is a reserved word in C++, hence the underscore.
    auto* register_ = new DetailSection(QStringLiteral("Register"), m_registration);
    register_->setObjectName(QStringLiteral("registerSection"));
    column->addWidget(register_);
    column->addStretch(1);
    setContent(readableColumn(content));
}

QWidget* EventDetailBody::buildFacts(ProviderContainer& container, const Event& event)
{
    auto* box = new QWidget;
    auto* column = bareColumn(box, int(10_h));
    const bool allDay = event.isAllDay == true;
    // Stays empty when the library's id is not a whole number; the host row then gets no action to
    // run.
    std::function<void()> openLibrary;
    if (const std::optional<qint64> libraryId = wholeNumberOf(event.libraryId)) {
        // The id is copied into the lambda, as the event reference ends with this call. The
        // navigator is looked up at the click because the body is still being constructed here and
        // showValue gives it no parent. The id travels as a qint64 inside the QVariant, so the
        // route has to read that type.
        openLibrary = [this, id = *libraryId] {
            if (Navigator* navigator = Navigator::of(this))
                navigator->pushNamed(RouteNames::libraryDetail, QVariant::fromValue(id));
        };
    }
    auto* host = new DetailRow(QStringLiteral("Hosted by"), event.libraryDisplayName, openLibrary);
    host->setObjectName(QStringLiteral("hostRow"));
    column->addWidget(host);
    // Values may be empty at this point, for example "Ends" for an event without an end date; no
    // row is left out here.
    const QList<std::pair<QString, QString>> rows{{QStringLiteral("Starts"), when(event.startsOn, allDay)},
                                                  {QStringLiteral("Ends"), when(event.endsOn, allDay)},
                                                  {QStringLiteral("Where"), where(event)},
                                                  {QStringLiteral("Entry"), EventCardTexts::price(event)}};
    for (const auto& [label, value] : rows)
        column->addWidget(new DetailRow(label, value));

    // A link made only of spaces does not count, and neither does a single coordinate: a latitude
    // without a longitude and without a link gives no button, and mapsButton() stays null.
    if (!text(event.locationUrl).trimmed().isEmpty() || (event.latitude && event.longitude)) {
        m_maps = new AppButton(QStringLiteral("Open in Maps"), AppButtonStyle::Sage, {.icon = AppIcon::Place}, box);
        m_maps->setObjectName(QStringLiteral("openInMaps"));
        const auto links = container.read(externalLinksProvider);
        // The links and the event are captured by copy, so a click long after buildFacts has
        // returned still has its data.
        connect(m_maps, &QAbstractButton::clicked, this, guarded("EventDetailBody maps", [this, links, event] {
                    links->directions(this, event.latitude, event.longitude, event.locationUrl, {event.location});
                }));
        column->addWidget(m_maps);
    }
    auto* section = new DetailSection(QStringLiteral("Event"), box);
    section->setObjectName(QStringLiteral("eventFacts"));
    return section;
}

QString EventDetailBody::when(const std::optional<QString>& date, bool allDay)
{
    // The day decides whether there is any text at all: returning on an empty one keeps an all-day
    // event without an end date from showing a lone "All day".
    const QString day = Utils::formatDate(date, QStringLiteral("EEE, d MMM yyyy"));
    if (day.isEmpty())
        return {};
    // A text that is not a date shows as it came, without a time.
    return joined({day, allDay ? QStringLiteral("All day") : Utils::formatTime(date)}, QStringLiteral(" · "));
}

QString EventDetailBody::where(const Event& event)
{
    // With "Town Hall", "Lahore" and "Pakistan" the result is "Town Hall · Lahore, Pakistan". When
    // the location equals the joined city and country, as with "Lahore", "Lahore" and no country,
    // it shows once. With all three missing both sides are empty and so is the result.
    const QString location = text(event.location).trimmed();
    const QString place = joined({text(event.city).trimmed(), text(event.country).trimmed()}, QStringLiteral(", "));
    return location == place ? location : joined({location, place}, QStringLiteral(" · "));
}

// --- EventDetailScreen

EventDetailScreen::EventDetailScreen(ProviderContainer& container, qint64 eventId, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_eventId(eventId),
      m_header(new SubPageHeader(QStringLiteral("Event"), this)),
      m_body(new AsyncDetailBody({.icon = AppIcon::Event,
                                  .errorTitle = QStringLiteral("Couldn’t load this event."),
                                  .notFoundTitle = tr2(QStringLiteral("This event is no longer available."),
                                                       QStringLiteral("یہ ایونٹ اب دستیاب نہیں ہے۔")),
                                  .onRetry = [this] { m_container.invalidate(eventDetailProvider(m_eventId)); }},
                                 this))
{
    setObjectName(QStringLiteral("eventDetailScreen"));
    auto* page = bareColumn(this, 0);
    page->addWidget(m_header);
    m_body->setObjectName(QStringLiteral("eventBody"));
    page->addWidget(m_body, 1);
    m_header->takeBackKeysOf(this);
    addBusyOverlay(container, this);
    // Set up at construction, unlike the watch on the event, which waits for showEvent. States of
    // requests from other pages arrive here too, and registrationChanged sorts them out.
    m_registrationState = container.listen(
        apiEventRegistrationNotifierProvider, this,
        [this](const RegistrationState*, const RegistrationState& next) { registrationChanged(next); });
}

void EventDetailScreen::showEvent(QShowEvent* event)
{
    runGuarded("EventDetailScreen::showEvent", [&] {
        QWidget::showEvent(event);
        // The event loads once the page shows; a page made and never shown asks nothing.
        if (m_watching)
            return;
        // showEvent runs again each time the page is shown; the flag is set before subscribing so
        // that the watch is made once.
        m_watching = true;
        m_detail = m_container.watch(eventDetailProvider(m_eventId), this,
                                     [this](const AsyncValue<Event>& value) { showValue(value); });
        // Puts the present state on the page at once, whether loading or already loaded, instead
        // of waiting for the next change to reach the callback.
        showValue(m_container.read(eventDetailProvider(m_eventId)));
    });
}

// Null while the event loads or when it failed, so callers must test the result, as registration()
// and showProof() do.
EventDetailBody* EventDetailScreen::content() const
{
    return m_body->shows() == AsyncDetailBody::Shows::Content ? qobject_cast<EventDetailBody*>(m_body->content())
                                                              : nullptr;
}

EventRegistrationBlock* EventDetailScreen::registration() const
{
    EventDetailBody* body = content();
    return body ? body->registration() : nullptr;
}

// Hands the value to the body along with a builder for the loaded case. The builder makes a whole
// new EventDetailBody, so pointers to an earlier body or block must not be kept across a reload.
void EventDetailScreen::showValue(const AsyncValue<Event>& value)
{
    m_body->setValue(value, [this](const Event& event) -> QWidget* {
        // Kept for registerForEvent, which needs to know whether entry is free. Nothing clears it,
        // so it holds the last loaded event while a reload runs or after one fails.
        m_event = event;
        auto* body = new EventDetailBody(m_container, event);
        new AppRefreshIndicator(body->scrollArea(), [this] { return refresh(); });
        EventRegistrationBlock* block = body->registration();
        connect(block, &EventRegistrationBlock::signInRequested, this, guarded("EventDetailScreen sign in", [this] {
                    // Signed in, the event loads again with the reader's own registration.
                    spawn(SignInGate::signIn(this), QStringLiteral("event sign in"));
                }));
        connect(block, &EventRegistrationBlock::chooseProofRequested, this,
                guarded("EventDetailScreen proof", [this] { spawn(pickProof(), QStringLiteral("event proof")); }));
        connect(block, &EventRegistrationBlock::registerRequested, this,
                guarded("EventDetailScreen register", [this] { registerForEvent(); }));
        // A new block starts without a proof. Without this line a reload would show "Choose image"
        // and no preview while m_proof still held the picture to be sent.
        block->setProof(m_proof, m_proofError);
        return body;
    });
}

// With no block on the page nothing is lost: both values stay in the members and showValue applies
// them to the next block.
void EventDetailScreen::showProof()
{
    if (EventRegistrationBlock* block = registration())
        block->setProof(m_proof, m_proofError);
}

QCoro::Task<void> EventDetailScreen::refresh()
{
    // Taken into locals so that nothing after the suspension needs the screen, which may be closed
    // while the event loads.
    ProviderContainer& container = m_container;
    const qint64 id = m_eventId;
    // Has to come before the future is asked for, or the wait could end at once with the old
    // value.
    container.invalidate(eventDetailProvider(id));
    try {
        co_await container.future(eventDetailProvider(id));
    } catch (...) {
        // The failure shows on the page.
    }
}

QCoro::Task<void> EventDetailScreen::pickProof()
{
    // The reader can leave the page while the picker is open. The QPointer turns null when the
    // screen is deleted, and it is tested first so that isOpen is not called with a dangling
    // pointer.
    const QPointer<EventDetailScreen> self(this);
    const ProofImagePick pick = co_await pickProofImage(proofQuality, proofMaxWidth);
    if (!self || !ScreenTask::isOpen(this))
        co_return;
    switch (pick.outcome) {
    // Cancelling changes nothing: a picture chosen earlier and an error on show both stay.
    case ProofImagePick::Outcome::Cancelled:
        co_return;
    case ProofImagePick::Outcome::Chosen:
        m_proof = pick.path;
        m_proofError.reset();
        break;
    // The earlier picture is dropped as well, so a preview never stands beside the message that
    // the picture cannot be read.
    case ProofImagePick::Outcome::Unreadable:
        m_proof.reset();
        m_proofError = unreadableProofImageText();
        break;
    }
    showProof();
}

// Checks what the event demands before sending. When the proof is missing or can no longer be
// read, it sets the error, shows it in the block and returns without a request, leaving
// m_registering false so that the next click is taken.
void EventDetailScreen::registerForEvent()
{
    // One request at a time: a second click while one runs sends nothing.
    if (!m_event || m_registering || m_container.read(apiEventRegistrationNotifierProvider).state == States::Loading)
        return;
    // Stays empty for a free event, even if a picture was chosen earlier, so a free registration
    // is sent without one.
    std::optional<QString> proof;
    if (!m_event->freeEntry) {
        if (!m_proof) {
            m_proofError = proofMissingText();
            showProof();
            return;
        }
        // The prepared picture lives in a temporary folder that may have been cleared.
        if (!proofImageStillReadable(*m_proof)) {
            m_proof.reset();
            m_proofError = unreadableProofImageText();
            showProof();
            return;
        }
        proof = m_proof;
    }
    // Must be set before the request starts: a QCoro task runs at once up to its first suspension,
    // so a state may be reported within the call, and registrationChanged ignores states while
    // this is false.
    m_registering = true;
    spawn(m_container.notifier(apiEventRegistrationNotifierProvider).apiRegister(m_eventId, proof),
          QStringLiteral("event registration"));
}

void EventDetailScreen::registrationChanged(const RegistrationState& state)
{
    // The request is shared by every event page; each answers only its own.
    if (!m_registering || state.state == States::Loading || state.state == States::Idle)
        return;
    // Cleared for success and failure alike; left set, it would make registerForEvent turn down
    // each later click on this page.
    m_registering = false;
    switch (state.state) {
    case States::Data:
        if (!state.message.trimmed().isEmpty())
            CustomToast::showSnack(this, state.message);
        // The proof is dropped before the event is invalidated, so the body built from the fresh
        // value does not begin with a picture that was already sent.
        m_proof.reset();
        m_proofError.reset();
        showProof();
        // The fresh event carries the reader's new registration status, which replaces the form
        // with the matching pill. The reader's list of registrations is invalidated too, so that
        // it takes in the new entry.
        m_container.invalidate(eventDetailProvider(m_eventId));
        m_container.invalidate(myRegistrationsProvider);
        break;
    case States::Error: {
        // A refusal aimed at the payment_proof field says more than the general message and is
        // shown in its place. get_if gives null when the data holds a registration instead of an
        // exception, and the general message is used. The chosen proof stays, so the reader can
        // try again without picking it anew.
        std::optional<QString> proofRefusal;
        if (state.data)
            if (const auto* failure = std::get_if<DataException>(&*state.data))
                proofRefusal = failure->fieldError(QStringLiteral("payment_proof"));
        showRequestFailure(this, m_container, States::Error, proofRefusal.value_or(state.message));
        break;
    }
    // Other end states keep their own kind, so showRequestFailure can tell them from a plain
    // error.
    default:
        showRequestFailure(this, m_container, state.state, state.message);
        break;
    }
}
