/*
 * Lists the libraries for the reader's area, search text and sort order, and opens the one that is
 * tapped. Area and order live in shared providers and the text in the search field; load() gathers
 * them into one request. The answer does not come back from load() but through the request-state
 * listener, which stores it and has showAnswer() rebuild the list. Labels for area, distance and
 * order are refreshed apart from that by showArea(), so they change before the new answer is in.
 */
#include "views/reader/libraries/library_directory_screen.h"

#include "l10n/app_localizations.h"
#include "providers/area_state.h"
#include "providers/discovery_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/common/busy_overlay.h"
#include "views/common/reader_page.h"
#include "views/common/request_state.h"
#include "views/reader/libraries/library_directory_card.h"
#include "widgets/app_bottom_nav_bar.h"
#include "widgets/app_label.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/card_column.h"
#include "widgets/choice_controls.h"
#include "widgets/headers.h"
#include "widgets/icon_view.h"
#include "widgets/image_loader.h"
#include "widgets/message_state_view.h"
#include "widgets/page_scaffolds.h"
#include "widgets/search_field.h"
#include "widgets/tap_card.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QTimer>

namespace {

// These two strings are compared with, and written to, the shared sort value, which load() sends
// unchanged as the request's sort.
const QString byName = QStringLiteral("name");
const QString byDistance = QStringLiteral("distance");

// The order of the tests matters: a device position wins over a chosen area, and with neither the
// label says all locations.
QString areaLabel(const AreaFilter& filter)
{
    if (filter.hasDevicePosition())
        return tr2(QStringLiteral("Near you"), QStringLiteral("آپ کے قریب"));
    if (filter.area)
        return filter.area->displayName();
    return tr2(QStringLiteral("All locations"), QStringLiteral("تمام مقامات"));
}

QString distanceLabel(qint64 kilometres)
{
    return tr2(QStringLiteral("Distance · %1 km"), QStringLiteral("فاصلہ · %1 کلومیٹر")).arg(kilometres);
}

// 0 and 1 have sentences of their own because the plural wording would not fit them; 2 gives "2
// libraries in this area".
QString countLabel(qint64 total)
{
    if (total == 0)
        return tr2(QStringLiteral("No libraries in this area"), QStringLiteral("اس علاقے میں کوئی لائبریری نہیں"));
    if (total == 1)
        return tr2(QStringLiteral("1 library in this area"), QStringLiteral("اس علاقے میں 1 لائبریری"));
    return tr2(QStringLiteral("%1 libraries in this area"), QStringLiteral("اس علاقے میں %1 لائبریریاں"))
        .arg(Utils::formatCount(total));
}

// Around a centre the reader chooses the order; a city is always listed by name.
QString effectiveSort(const AreaFilter& filter, const QString& chosen)
{
    // With "distance" stored and a city selected this gives "name". The stored choice is not
    // overwritten, so it counts again once there is a centre. It serves the sort button's label.
    return filter.searchesNearby() ? chosen : byName;
}

}  // namespace

// Widgets come first and listeners after them, because the listeners write to the widgets. No
// request is started here; the first one waits for showEvent().
LibraryDirectoryScreen::LibraryDirectoryScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_loader(container.read(imageLoaderProvider)),
      m_header(nullptr)
{
    setObjectName(QStringLiteral("libraryDirectoryScreen"));
    auto* page = bareColumn(this, 0);

    // Made ahead of the header, which takes it as its trailing widget. That is why m_header starts
    // as null and is set in the body.
    auto* filters = new FilterIconButton;
    connect(filters, &QAbstractButton::clicked, this,
            guarded("LibraryDirectoryScreen filters", [this] { openFilters(); }));
    m_header = new SubPageHeader(tr2(QStringLiteral("Library Directory"), QStringLiteral("لائبریری ڈائریکٹری")),
                                 SubPageHeaderOptions{.trailing = filters}, this);
    page->addWidget(m_header);
    m_header->takeBackKeysOf(this);

    auto* scrolling = new ScrollingPage(this);
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(int(16_w), int(4_h), int(16_w), int(24_h));
    rows->setSpacing(int(12_h));

    m_areaRow = new TapCard({.fill = AppColors::surface, .border = AppColors::outline, .radius = 12_r},
                            QMarginsF(12_w, 10_h, 12_w, 10_h), column);
    m_areaRow->setObjectName(QStringLiteral("areaRow"));
    auto* areaLine = bareRow(m_areaRow, int(8_w));
    areaLine->addWidget(new IconView(AppIcon::Place, 20_r, AppColors::primary, m_areaRow));
    m_area = new AppLabel(QString(),
                          appTextStyle(TypeScale::rowTitle, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}),
                          m_areaRow);
    m_area->setObjectName(QStringLiteral("areaLabel"));
    m_area->setMaxLines(1);
    areaLine->addWidget(m_area, 1);
    areaLine->addWidget(new IconView(AppIcon::ExpandMore, 20_r, AppColors::muted, m_areaRow));
    connect(m_areaRow, &QAbstractButton::clicked, this,
            guarded("LibraryDirectoryScreen area", [this] { openFilters(); }));
    rows->addWidget(m_areaRow);

    m_search = new AppSearchField(
        {.hint = tr2(QStringLiteral("Search libraries or areas"), QStringLiteral("لائبریریاں یا علاقے تلاش کریں"))},
        column);
    m_search->setObjectName(QStringLiteral("directorySearch"));
    connect(m_search, &AppSearchField::submitted, this, guarded("LibraryDirectoryScreen search", [this] {
                // Enter again (or held) on the text whose answer is shown or on its way asks nothing.
                if (!m_latestSearch.isLatest(m_search->text().trimmed()))
                    spawn(load(), QStringLiteral("LibraryDirectoryScreen search"));
            }));
    // Clearing asks again without the check made for Enter.
    connect(m_search, &AppSearchField::cleared, this, guarded("LibraryDirectoryScreen clear", [this] {
                spawn(load(), QStringLiteral("LibraryDirectoryScreen clear"));
            }));
    rows->addWidget(m_search);

    // Created without text, like the area label, the count and the sort button; showArea() and
    // showAnswer() fill them in.
    m_distance = new AppChoiceChip(QString(), true, column);
    m_distance->setObjectName(QStringLiteral("distanceChip"));
    connect(m_distance, &QAbstractButton::clicked, this,
            guarded("LibraryDirectoryScreen distance", [this] { openFilters(); }));
    rows->addWidget(m_distance, 0, Qt::AlignLeading);

    auto* countRow = new QHBoxLayout;
    countRow->setSpacing(int(8_w));
    m_count = new AppLabel(QString(), appTextStyle(TypeScale::bodySmall, {.color = AppColors::muted}), column);
    m_count->setObjectName(QStringLiteral("directoryCount"));
    m_count->setMaxLines(1);
    countRow->addWidget(m_count, 1);
    m_sort = new AppButton(QString(), AppButtonStyle::Plain,
                           {.trailingIcon = AppIcon::SwapVert,
                            .height = 34_h,
                            .fontSize = TypeScale::bodySmall,
                            .expand = false,
                            .look = textButtonLook()},
                           column);
    m_sort->setObjectName(QStringLiteral("directorySort"));
    connect(m_sort, &QAbstractButton::clicked, this, guarded("LibraryDirectoryScreen sort", [this] { toggleSort(); }));
    countRow->addWidget(m_sort);
    rows->addLayout(countRow);

    // Holds either cards or the empty message. showAnswer() clears and refills it for each answer.
    m_list = new CardColumn(int(12_h), column);
    rows->addWidget(m_list);
    rows->addStretch(1);

    scrolling->setContent(readableColumn(column));
    page->addWidget(scrolling, 1);
    // The indicator is given the task of load() itself, so pulling down sends the same request as
    // the other ways in.
    m_refresh = new AppRefreshIndicator(scrolling->scrollArea(), [this] { return load(); });
    page->addWidget(new PushedScreenBottomNavBar(container, 0, this));

    // Before the listeners below: the screen is usable again by the time they hear
    // that a request ended.
    addBusyOverlay(container, this);
    // The values passed in are ignored because showArea() and load() read the provider themselves.
    // The label is set first, so the new area shows while its request is under way.
    m_areaSubscription = container.listen(selectedAreaProvider, this, [this](const AreaFilter*, const AreaFilter&) {
        showArea();
        spawn(load(), QStringLiteral("LibraryDirectoryScreen area changed"));
    });
    // Updates the label and sends nothing: toggleSort() starts its own load after it sets the
    // value, and a load here would ask twice.
    m_sortSubscription
        = container.listen(directorySortProvider, this, [this](const QString*, const QString&) { showArea(); });
    m_requestState = container.listen(
        apiLibraryDirectoryNotifierProvider, this,
        [this](const auto*, const ApiStatesModel<LibraryDirectoryResponse>& state) { stateChanged(state); });
    // Fill the widgets from the current values without waiting for a change. With no answer yet,
    // the count stays blank and the list empty.
    showArea();
    showAnswer();
}

QCoro::Task<void> LibraryDirectoryScreen::load()
{
    // Taken once, so that position, radius and city in the request all come from the same area.
    const AreaFilter area = m_container.read(selectedAreaProvider);
    const bool nearby = area.searchesNearby();
    // Coordinates go along just for a search around a centre and are left unset otherwise. Radius
    // and city id are passed on as the filter holds them.
    LibraryDirectoryRequest request{.latitude = nearby ? area.centerLatitude() : std::nullopt,
                                    .longitude = nearby ? area.centerLongitude() : std::nullopt,
                                    .radiusKm = area.distanceKm,
                                    .cityId = area.cityId(),
                                    .searchText = m_search->text().trimmed(),
                                    .sort = m_container.read(directorySortProvider)};
    // Noted before the request starts, so Enter pressed while it is on its way is already
    // recognised as a repeat. The text is trimmed here as in the submit handler, which makes
    // "city" and "city " the same search.
    m_latestSearch.begin(m_search->text().trimmed());
    auto& notifier = m_container.notifier(apiLibraryDirectoryNotifierProvider);
    // Nothing follows the wait, so the coroutine does not touch the screen after it resumes;
    // stateChanged() receives the outcome.
    co_await notifier.apiLibraryDirectory(std::move(request));
}

QString LibraryDirectoryScreen::areaText() const
{
    return m_area->text();
}

AppChoiceChip* LibraryDirectoryScreen::distanceChip() const
{
    // Asks whether the chip would be visible if the screen were, so the result is right even
    // before the screen is first shown. Null means the area is not searched around a centre.
    return m_distance->isVisibleTo(const_cast<LibraryDirectoryScreen*>(this)) ? m_distance : nullptr;
}

QString LibraryDirectoryScreen::countText() const
{
    return m_count->text();
}

MessageStateView* LibraryDirectoryScreen::emptyState() const
{
    return m_list->firstOf<MessageStateView>();
}

QList<LibraryDirectoryCard*> LibraryDirectoryScreen::cards() const
{
    return m_list->cardsOf<LibraryDirectoryCard>();
}

// A show queues the first load and does not start it. The flag is set when the queued call runs,
// so a page hidden before then has not used up its first load.
void LibraryDirectoryScreen::showEvent(QShowEvent* event)
{
    runGuarded("LibraryDirectoryScreen::showEvent", [&] {
        QWidget::showEvent(event);
        if (m_firstLoadDone)
            return;
        // After the first frame the page really draws: one covered by another page at
        // once waits until it is shown again.
        QTimer::singleShot(0, this, guarded("LibraryDirectoryScreen first load", [this] {
                               // Several shows can queue several calls before one runs; the first
                               // to find the page visible loads, and the rest stop here. If the
                               // page is hidden the flag stays false and the next show tries
                               // again.
                               if (m_firstLoadDone || !isVisible())
                                   return;
                               m_firstLoadDone = true;
                               spawn(load(), QStringLiteral("LibraryDirectoryScreen first load"));
                           }));
    });
}

void LibraryDirectoryScreen::stateChanged(const ApiStatesModel<LibraryDirectoryResponse>& state)
{
    // A failed search is forgotten so that Enter on the same text sends it again; otherwise the
    // submit handler would take it for one already answered. This is done before the failure is
    // reacted to.
    if (state.state == States::Error || state.state == States::SessionExpired)
        m_latestSearch.forget();
    reactToRequestState(this, m_container, state, [this](const LibraryDirectoryResponse& answer) {
        // The one place where the answer is replaced. A failed request does not clear it, so the
        // earlier cards stay on the page.
        m_answer = answer;
        showAnswer();
    });
}

// Reads the shared values and takes no arguments, so the constructor and both listeners can call
// it alike.
void LibraryDirectoryScreen::showArea()
{
    const AreaFilter area = m_container.read(selectedAreaProvider);
    m_area->setText(areaLabel(area));
    // The row's text sits in a child label, so the row needs the same text as its own accessible
    // name.
    m_areaRow->setAccessibleName(m_area->text());
    // A radius has a meaning just around a centre, so the chip goes away for a city or for all
    // locations.
    m_distance->setVisible(area.searchesNearby());
    m_distance->setText(distanceLabel(area.distanceKm));
    m_distance->setAccessibleName(m_distance->text());
    // The new text can need another width, for example going from 5 to 100 km, so the layout is
    // told to measure the chip again.
    m_distance->updateGeometry();
    const QString order = effectiveSort(area, m_container.read(directorySortProvider));
    m_sort->setLabel(order == byName ? tr2(QStringLiteral("Name"), QStringLiteral("نام"))
                                     : tr2(QStringLiteral("Distance"), QStringLiteral("فاصلہ")));
}

void LibraryDirectoryScreen::showAnswer()
{
    // The count uses the answer's total, while the choice between cards and the empty message
    // below looks at the list itself.
    m_count->setText(m_answer ? countLabel(m_answer->data.total()) : QString());
    // Cleared before the early returns, so cards of an earlier answer cannot remain beside the
    // empty message.
    m_list->clear();
    if (!m_answer)
        return;
    if (m_answer->data.libraries.isEmpty()) {
        auto* empty = m_list->add(new MessageStateView(
            AppIcon::LocalLibrary,
            tr2(QStringLiteral("No libraries match"), QStringLiteral("کوئی لائبریری مماثل نہیں")),
            {.message = tr2(QStringLiteral("Try a larger distance, another library type or a different area."),
                            QStringLiteral("زیادہ فاصلہ، کوئی اور قسم یا کوئی دوسرا علاقہ آزمائیں۔")),
             .actionLabel = tr2(QStringLiteral("Change filters"), QStringLiteral("فلٹرز تبدیل کریں")),
             .onAction = [this] { openFilters(); },
             .compact = true},
            m_list));
        empty->setObjectName(QStringLiteral("directoryEmpty"));
        return;
    }
    // Iterating over a const view keeps the shared list from being copied by the loop.
    for (const Library& library : std::as_const(m_answer->data.libraries)) {
        auto* card = m_list->add(new LibraryDirectoryCard(m_loader, library, m_list));
        // Captures the card and not the loop's library: a later answer replaces the list that
        // reference points into, while the card has its own copy.
        connect(card, &QAbstractButton::clicked, this,
                guarded("LibraryDirectoryScreen card", [this, card] { open(card->library()); }));
    }
}

void LibraryDirectoryScreen::toggleSort()
{
    // Without a centre the order is always by name and there is nothing to toggle. The tap leads
    // to the filters, where an area can be chosen.
    if (!m_container.read(selectedAreaProvider).searchesNearby()) {
        openFilters();
        return;
    }
    const QString chosen = m_container.read(directorySortProvider);
    // "name" becomes "distance", and whatever else is stored becomes "name". Setting the value
    // also updates the button's label through the sort listener.
    m_container.set(directorySortProvider, chosen == byName ? byDistance : byName);
    // Must come after the value is set, because load() reads the order from the provider.
    spawn(load(), QStringLiteral("LibraryDirectoryScreen sort"));
}

// Shared by the header's filter button, the area row, the distance chip, the empty message and,
// without a centre, the sort button.
void LibraryDirectoryScreen::openFilters()
{
    // The new area arrives through the shared value; the page's result is not used.
    if (Navigator* stack = Navigator::of(this))
        stack->pushNamed(RouteNames::areaSelection);
}

void LibraryDirectoryScreen::open(const Library& library)
{
    // A library whose id is not a whole number cannot be opened, and tapping its card then does
    // nothing.
    const std::optional<qint64> id = wholeNumberOf(library.id);
    if (!id)
        return;
    // The id travels as a plain number, and the detail page loads its own bundle from it instead
    // of reusing this list's data.
    if (Navigator* stack = Navigator::of(this))
        stack->pushNamed(RouteNames::libraryDetail, QVariant::fromValue(*id));
}
