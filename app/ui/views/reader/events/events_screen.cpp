/*
 * Draws the events tab and keeps it in step with shared filter values and one shared request.
 * Choosing a chip writes to the container, whose listeners redraw the chips, and then a load is
 * spawned that reads the filters back together with the search text. The answer does not return
 * from the load itself: it comes through the request's listener, which stores it and rebuilds the
 * list of cards. The first load waits for the first frame, so that a pending event link can be
 * opened beforehand. Coroutines that resume after a wait check that the screen still exists before
 * they touch it.
 */
#include "views/reader/events/events_screen.h"

#include "l10n/app_localizations.h"
#include "providers/membership_activity_state.h"
#include "providers/place_options_state.h"
#include "providers/shell_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/common/busy_overlay.h"
#include "views/common/filter_picker.h"
#include "views/common/reader_page.h"
#include "views/common/reader_top_bar.h"
#include "views/common/request_state.h"
#include "views/reader/events/event_card.h"
#include "widgets/app_label.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/card_column.h"
#include "widgets/choice_controls.h"
#include "widgets/flow_layout.h"
#include "widgets/image_loader.h"
#include "widgets/message_state_view.h"
#include "widgets/page_scaffolds.h"
#include "widgets/screen_task.h"
#include "widgets/search_field.h"
#include "widgets/sign_in_gate.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>

namespace {

// These values serve three purposes: they go into the request as its filter, they tag each price
// chip, and they start its object name, so "free" gives "freeChip". Changing one changes all
// three.
const QString upcoming = QStringLiteral("upcoming");
const QString freeEntry = QStringLiteral("free");
const QString paid = QStringLiteral("paid");

// The match is exact, and whatever is neither "free" nor "paid" gets the upcoming label.
QString priceLabel(const QString& filter)
{
    if (filter == freeEntry)
        return tr2(QStringLiteral("Free"), QStringLiteral("مفت"));
    if (filter == paid)
        return tr2(QStringLiteral("Paid"), QStringLiteral("فیس والی"));
    return tr2(QStringLiteral("Upcoming"), QStringLiteral("آنے والی"));
}

// A chosen city or library as its chip shows it: its name, else the "no filter" label.
QString choiceLabel(const NamedChoice& choice, const QString& anyLabel)
{
    // A choice can exist with an empty name, as choiceOf makes it for a place that has none. Its
    // chip then falls back to the general label, while its id still goes into the request.
    return choice && !choice->second.isEmpty() ? choice->second : anyLabel;
}

// The id decides whether there is a choice at all. Without one the name is dropped; with an id of
// 7 and no name the result is the pair 7 and an empty string.
NamedChoice choiceOf(std::optional<qint64> id, const std::optional<QString>& name)
{
    if (!id)
        return std::nullopt;
    return std::pair{*id, name.value_or(QString())};
}

// The way back from a stored choice to what the request and the pickers need: no choice gives no
// id.
std::optional<qint64> idOf(const NamedChoice& choice)
{
    return choice ? std::optional<qint64>(choice->first) : std::nullopt;
}

// Each chip starts unselected; showFilters sets the real selection, and for the city and library
// chips the text too.
AppChoiceChip* chip(const QString& label, std::optional<AppIcon> trailing, const QString& objectName, QWidget* parent)
{
    auto* made = new AppChoiceChip(label, false, {.trailingIcon = trailing}, parent);
    made->setObjectName(objectName);
    return made;
}

}  // namespace

// Builds the widgets first and subscribes last, because the listeners write to the chips and the
// list, which must exist by then. No request is sent here; that waits for start().
EventsScreen::EventsScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_loader(container.read(imageLoaderProvider)),
      m_firstFrame([this] {
          // One turn later still: the shell that holds the tab runs its own first-frame
          // step first (it may leave an event link for this tab to open).
          QTimer::singleShot(0, this,
                             guarded("EventsScreen start", [this] { spawn(start(), QStringLiteral("events start")); }));
      })
{
    setObjectName(QStringLiteral("eventsScreen"));
    auto* page = bareColumn(this, 0);
    m_topBar = new ReaderTopBar(container, this);
    page->addWidget(m_topBar);

    // The top bar sits outside the scrolling page, so it stays in place while title, search,
    // filters and cards scroll together.
    auto* scrolling = new ScrollingPage(this);
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(int(16_w), int(12_h), int(16_w), int(24_h));
    rows->setSpacing(int(12_h));

    auto* header = new QHBoxLayout;
    header->setSpacing(int(12_w));
    auto* title
        = new AppLabel(tr2(QStringLiteral("Events"), QStringLiteral("تقریبات")),
                       appTextStyle(TypeScale::heading, {.color = AppColors::ink, .fontWeight = QFont::Bold}), column);
    title->setObjectName(QStringLiteral("eventsTitle"));
    title->setMaxLines(1);
    header->addWidget(title, 1, Qt::AlignVCenter);
    m_registrations = new AppButton(
        tr2(QStringLiteral("My registrations"), QStringLiteral("میری رجسٹریشنز")), AppButtonStyle::Sage,
        {.trailingIcon = AppIcon::ArrowForward, .height = 38_h, .fontSize = TypeScale::bodySmall, .expand = false},
        column);
    m_registrations->setObjectName(QStringLiteral("myRegistrationsButton"));
    connect(m_registrations, &QAbstractButton::clicked, this,
            guarded("EventsScreen registrations", [this] { openRegistrations(); }));
    header->addWidget(m_registrations, 0, Qt::AlignVCenter);
    rows->addLayout(header);

    const QString hint
        = tr2(QStringLiteral("Search events or libraries"), QStringLiteral("تقریبات یا لائبریریاں تلاش کریں"));
    m_search = new AppSearchField({.hint = hint}, column);
    m_search->setObjectName(QStringLiteral("eventsSearch"));
    m_search->lineEdit()->setAccessibleName(hint);
    // Typing alone loads nothing: Enter and the clear button do.
    connect(m_search, &AppSearchField::submitted, this, guarded("EventsScreen search", [this] {
                // Enter again (or held) on the text whose answer is shown or on its way asks nothing.
                if (!m_latestSearch.isLatest(m_search->text().trimmed()))
                    reload();
            }));
    connect(m_search, &AppSearchField::cleared, this, guarded("EventsScreen search cleared", [this] { reload(); }));
    rows->addWidget(m_search);

    rows->addWidget(buildFilters(column));

    m_list = new CardColumn(int(12_h), column);
    rows->addWidget(m_list);
    rows->addStretch(1);

    scrolling->setContent(readableColumn(column));
    page->addWidget(scrolling, 1);
    // The indicator is handed the load's own task rather than reload(), which returns at once and
    // would give it nothing to wait for.
    m_refresh = new AppRefreshIndicator(scrolling->scrollArea(), [this] { return load(); });

    // Before the listeners below: the screen is usable again by the time they hear
    // that a request ended.
    addBusyOverlay(container, this);
    // One handler serves all three values because showFilters reads each of them afresh, so it
    // doesn't matter which one changed.
    const auto filtersChanged = [this](const auto*, const auto&) { showFilters(); };
    m_price = container.listen(eventsFilterProvider, this, filtersChanged);
    m_city = container.listen(eventsCityProvider, this, filtersChanged);
    m_library = container.listen(eventsLibraryProvider, this, filtersChanged);
    m_requestState
        = container.listen(apiEventsNotifierProvider, this,
                           [this](const auto*, const ApiStatesModel<EventsResponse>& state) { onEventsState(state); });
    // The filters may already hold a choice from an earlier visit, and listening alone would not
    // draw it. So the chips get their first state by hand.
    showFilters();
    showAnswer();
}

// Makes the wrapping row of chips: three prices, city, library and clear. The chips are stored in
// members because showFilters updates them later.
QWidget* EventsScreen::buildFilters(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("eventsFilters"));
    auto* flow = new FlowLayout(int(8_w), int(8_h), box);
    flow->setContentsMargins(0, 0, 0, 0);
    // The handler below captures the filter by value, since the loop's reference is gone long
    // before a click arrives.
    for (const QString& filter : {upcoming, freeEntry, paid}) {
        auto* price = chip(priceLabel(filter), std::nullopt, filter + QStringLiteral("Chip"), box);
        // This tag is how priceChip and showFilters find out which filter a chip stands for; the
        // label can't serve, as it depends on the language.
        price->setProperty("priceFilter", filter);
        connect(price, &QAbstractButton::clicked, this,
                guarded("EventsScreen price", [this, filter] { selectPrice(filter); }));
        flow->addWidget(price);
        m_priceChips << price;
    }
    // The text stays empty until showFilters fills in the chosen name or the general label.
    m_cityChip = chip(QString(), AppIcon::KeyboardArrowDown, QStringLiteral("cityChip"), box);
    connect(m_cityChip, &QAbstractButton::clicked, this,
            guarded("EventsScreen city", [this] { spawn(pickCity(), QStringLiteral("events city")); }));
    flow->addWidget(m_cityChip);
    m_libraryChip = chip(QString(), AppIcon::KeyboardArrowDown, QStringLiteral("libraryChip"), box);
    connect(m_libraryChip, &QAbstractButton::clicked, this,
            guarded("EventsScreen library", [this] { spawn(pickLibrary(), QStringLiteral("events library")); }));
    flow->addWidget(m_libraryChip);
    m_clearChip = chip(QStringLiteral("Clear"), AppIcon::Close, QStringLiteral("clearPlaceChip"), box);
    connect(m_clearChip, &QAbstractButton::clicked, this, guarded("EventsScreen clear", [this] { clearPlace(); }));
    flow->addWidget(m_clearChip);
    return box;
}

// Returns null for a filter that no chip carries, so a caller with a text of its own has to check.
AppChoiceChip* EventsScreen::priceChip(const QString& filter) const
{
    for (AppChoiceChip* price : m_priceChips)
        if (price->property("priceFilter").toString() == filter)
            return price;
    return nullptr;
}

AppChoiceChip* EventsScreen::clearChip() const
{
    // Asks whether the chip would show if its parent did. A plain isVisible() would be false while
    // the whole screen is hidden, even with a city chosen.
    return m_clearChip->isVisibleTo(m_clearChip->parentWidget()) ? m_clearChip : nullptr;
}

MessageStateView* EventsScreen::emptyState() const
{
    // Looks in the list itself instead of at the answer, so it reports what is drawn. showAnswer
    // adds this view just for an answer without events.
    return m_list->firstOf<MessageStateView>();
}

QList<EventCard*> EventsScreen::cards() const
{
    return m_list->cardsOf<EventCard>();
}

// Qt sends this each time the tab comes back into view; m_firstFrame decides when the start step
// given to it in the constructor runs.
void EventsScreen::showEvent(QShowEvent* event)
{
    runGuarded("EventsScreen::showEvent", [&] {
        QWidget::showEvent(event);
        m_firstFrame.shown(this);
    });
}

QCoro::Task<void> EventsScreen::start()
{
    // The shell's own step may have replaced the whole stack (a staff user): a link
    // then stays pending for the page that comes next.
    if (!ScreenTask::isOpen(this))
        co_return;
    // A link of another kind, or an event link without an id, is left pending and untouched.
    const std::optional<DeepLinkTarget> link = m_container.read(pendingDeepLinkProvider);
    if (link && link->kind == DeepLinkKind::Event && link->id) {
        // Cleared before the page is pushed, so that nothing that runs during the push finds the
        // same link and opens the event a second time.
        m_container.set(pendingDeepLinkProvider, std::nullopt);
        if (Navigator* stack = Navigator::of(this))
            stack->pushNamed(RouteNames::eventDetail, QVariant::fromValue(*link->id));
    }
    // The list loads in any case, also below the event's page.
    co_await load();
}

// Takes its filters from the container and not from arguments, so a caller must store a new choice
// before calling. The result is not returned; onEventsState receives it.
QCoro::Task<void> EventsScreen::load()
{
    // All four values are read before the wait, so a filter changed while the request runs does
    // not alter it.
    EventsRequest request{.cityId = idOf(m_container.read(eventsCityProvider)),
                          .libraryId = idOf(m_container.read(eventsLibraryProvider)),
                          .filter = m_container.read(eventsFilterProvider),
                          .searchText = m_search->text().trimmed()};
    // Noted before the request goes out, which lets the Enter handler recognise a repeat while the
    // answer is still on its way. onEventsState takes the note back on failure.
    m_latestSearch.begin(m_search->text().trimmed());
    auto& notifier = m_container.notifier(apiEventsNotifierProvider);
    co_await notifier.apiEvents(std::move(request));
}

// For handlers that can't wait: the load runs on by itself and its result arrives through the
// listener.
void EventsScreen::reload()
{
    spawn(load(), QStringLiteral("events load"));
}

// Tapping the chip that is already chosen sends no request. Otherwise the value is set first,
// since load() reads it from the container.
void EventsScreen::selectPrice(const QString& filter)
{
    if (m_container.read(eventsFilterProvider) == filter)
        return;
    m_container.set(eventsFilterProvider, filter);
    reload();
}

QCoro::Task<void> EventsScreen::pickCity()
{
    // The picker can stay open for long, and the screen may be destroyed meanwhile. This pointer
    // turns null then and is checked before any member is used.
    const QPointer<EventsScreen> self(this);
    // The two layers mean different things. No outer value: the picker closed without a choice,
    // and nothing changes. An outer value with an empty inner one: "All cities", which clears the
    // city. Both filled: that city is stored.
    const std::optional<std::optional<City>> picked
        = co_await pickListFilter<City>(this, m_container, cityOptionsProvider,
                                        {.title = QStringLiteral("City"),
                                         .anyLabel = QStringLiteral("All cities"),
                                         .labelOf = [](const City& city) { return city.name.value_or(QString()); },
                                         .idOf = [](const City& city) { return city.id; },
                                         .current = idOf(m_container.read(eventsCityProvider))});
    if (!self || !picked)
        co_return;
    const std::optional<City>& city = *picked;
    // Another city's libraries are others: the library goes with the old city.
    m_container.set(eventsCityProvider, city ? choiceOf(city->id, city->name) : std::nullopt);
    // Both values are settled before the single reload, so no request pairs the new city with the
    // old library.
    m_container.set(eventsLibraryProvider, std::nullopt);
    reload();
}

QCoro::Task<void> EventsScreen::pickLibrary()
{
    const QPointer<EventsScreen> self(this);
    // The options offered depend on the chosen city; without one the provider is asked with no id.
    const std::optional<qint64> cityId = idOf(m_container.read(eventsCityProvider));
    const std::optional<std::optional<Library>> picked = co_await pickListFilter<Library>(
        this, m_container, libraryOptionsProvider(cityId),
        {.title = QStringLiteral("Library"),
         .anyLabel = QStringLiteral("All libraries"),
         .labelOf = [](const Library& library) { return library.name.value_or(QString()); },
         .idOf = [](const Library& library) { return wholeNumberOf(library.id); },
         .current = idOf(m_container.read(eventsLibraryProvider))});
    if (!self || !picked)
        co_return;
    // A library whose id is not a number cannot be asked for: it counts as none.
    const std::optional<Library>& library = *picked;
    // As with the city, an empty inner value means "All libraries" and clears the choice. A
    // library without a usable id ends the same way, because choiceOf drops the name when the id
    // is missing.
    m_container.set(eventsLibraryProvider,
                    library ? choiceOf(wholeNumberOf(library->id), library->name) : std::nullopt);
    reload();
}

// Clears both places and then loads once. The price filter and the search text stay as they are.
void EventsScreen::clearPlace()
{
    m_container.set(eventsCityProvider, std::nullopt);
    m_container.set(eventsLibraryProvider, std::nullopt);
    reload();
}

void EventsScreen::onEventsState(const ApiStatesModel<EventsResponse>& state)
{
    // After a failure the same text must be allowed again. If it still counted as the latest
    // search, pressing Enter to retry would do nothing.
    if (state.state == States::Error || state.state == States::SessionExpired)
        m_latestSearch.forget();
    // The stored answer changes in this callback alone, so the cards already shown survive a
    // request that brings no new one.
    reactToRequestState(this, m_container, state, [this](const EventsResponse& answer) {
        m_answer = answer;
        showAnswer();
    });
}

// Redraws all chips from the container and is safe to repeat, as it reads no chip's earlier state.
// It sends no request.
void EventsScreen::showFilters()
{
    const QString filter = m_container.read(eventsFilterProvider);
    for (AppChoiceChip* price : std::as_const(m_priceChips))
        price->setSelected(price->property("priceFilter").toString() == filter);
    const NamedChoice city = m_container.read(eventsCityProvider);
    const NamedChoice library = m_container.read(eventsLibraryProvider);
    m_cityChip->setText(choiceLabel(city, QStringLiteral("All cities")));
    m_cityChip->setSelected(city.has_value());
    m_libraryChip->setText(choiceLabel(library, QStringLiteral("All libraries")));
    m_libraryChip->setSelected(library.has_value());
    // Either choice is enough: a library without a city still needs a way to be cleared.
    m_clearChip->setVisible(city || library);
    // These two chips change their text, so the spoken name must follow, and the layout must learn
    // the new width: "All cities" and a long city name need different room.
    for (AppChoiceChip* place : {m_cityChip, m_libraryChip}) {
        place->setAccessibleName(place->text());
        place->updateGeometry();
    }
}

// Rebuilds the list from the stored answer. Clearing first keeps a second call from adding the
// same cards again.
void EventsScreen::showAnswer()
{
    m_list->clear();
    // Before the first answer nothing stands below the filters.
    if (!m_answer)
        return;
    if (m_answer->data.events.isEmpty()) {
        auto* empty = m_list->add(new MessageStateView(
            AppIcon::Event, tr2(QStringLiteral("No events found"), QStringLiteral("کوئی تقریب نہیں ملی")),
            {.message = tr2(QStringLiteral("Try another filter or search for a different library."),
                            QStringLiteral("کوئی اور فلٹر آزمائیں یا کسی اور لائبریری کو تلاش کریں۔")),
             .compact = true},
            m_list));
        empty->setObjectName(QStringLiteral("eventsEmpty"));
        return;
    }
    for (const Event& event : std::as_const(m_answer->data.events)) {
        // The click handler may hold the bare pointer, because the connection ends when the card
        // is destroyed.
        auto* card = m_list->add(new EventCard(m_loader, event, m_list));
        connect(card, &QAbstractButton::clicked, this,
                guarded("EventsScreen card", [this, card] { openEvent(card->shownEvent()); }));
    }
}

// An event whose id is not a whole number can't be passed to the detail route, so its card does
// nothing when clicked.
void EventsScreen::openEvent(const Event& event)
{
    const std::optional<qint64> id = wholeNumberOf(event.eventId);
    if (!id)
        return;
    if (Navigator* stack = Navigator::of(this))
        stack->pushNamed(RouteNames::eventDetail, QVariant::fromValue(*id));
}

void EventsScreen::openRegistrations()
{
    // A guest signs in first and lands on the list after.
    if (!m_container.read(currentUserProvider)) {
        // The target route goes along with the sign-in, so nothing is pushed here and the handler
        // must return.
        spawn(SignInGate::signIn(this, RouteNames::myRegistrations), QStringLiteral("events sign in"));
        return;
    }
    if (Navigator* stack = Navigator::of(this))
        stack->pushNamed(RouteNames::myRegistrations);
}
