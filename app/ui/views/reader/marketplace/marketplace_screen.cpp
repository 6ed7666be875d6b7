/*
 * Lists the books that libraries offer for sale, page by page, with a search, a city and a sort
 * order. m_filters is the shared state: the page loader reads it at each request, and the chips
 * are drawn from it. Search and both pickers copy it, change their part and hand the copy to
 * apply(), which stores it, redraws the chips and restarts the list. Loading starts with the first
 * show, and activating a card pushes the listing's route.
 */
#include "views/reader/marketplace/marketplace_screen.h"

#include "providers/place_options_state.h"
#include "repository/marketplace_repository.h"
#include "route/route_names.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/common/book_card_delegate.h"
#include "views/common/filter_picker.h"
#include "views/common/service_text.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/choice_controls.h"
#include "widgets/headers.h"
#include "widgets/image_loader.h"
#include "widgets/option_picker.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paged_list_view.h"
#include "widgets/screen_task.h"
#include "widgets/search_field.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>

namespace {

// Used by the chip and by the picker's entry for no city, so both read the same.
QString allCitiesText()
{
    return QStringLiteral("All cities");
}

// The library's name and the city, those that are not empty, joined by " · ".
QString placeLine(const MarketplaceListing& record)
{
    // With the name "Central Library" and an empty city the line is just "Central Library", with
    // no dangling separator; with neither it is empty, which listingCard() tests for.
    QStringList parts;
    for (const std::optional<QString>& part : {record.libraryName, record.city}) {
        if (part && !part->isEmpty())
            parts << *part;
    }
    return parts.join(QStringLiteral(" · "));
}

// One listing as a book card: the title, authors, price, where it is sold and its
// condition; its texts are English in every language.
BookCard listingCard(const MarketplaceListing& record)
{
    // A record without an id is marked as one that doesn't open, in agreement with open(), which
    // ignores it.
    BookCard card{
        .cover = record.asBook(), .badge = record.condition.value_or(QString()), .opens = record.id.has_value()};
    card.lines << BookCard::Line{
        record.title.value_or(QString()),
        appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::Bold}), 2};
    if (!record.authors.isEmpty())
        card.lines << BookCard::Line{record.authors.join(QStringLiteral(", ")),
                                     appTextStyle(TypeScale::label, {.color = AppColors::muted}), 1, 2};
    card.lines << BookCard::Line{
        Utils::formatAmount(record.price, record.currency),
        appTextStyle(TypeScale::bodyLarge, {.color = AppColors::primary, .fontWeight = QFont::Bold})};
    // The place is worked out first, so that a listing with neither library nor city doesn't get
    // an empty line.
    if (const QString place = placeLine(record); !place.isEmpty())
        card.lines << BookCard::Line{place, appTextStyle(TypeScale::note, {.color = AppColors::muted})};
    return card;
}

// Puts the facts of the card into one plain text, which the delegate receives next to
// listingCard(). A fact added to one should be considered for the other.
QString listingText(const MarketplaceListing& record)
{
    QStringList parts{record.title.value_or(QString())};
    if (!record.authors.isEmpty())
        parts << record.authors.join(QStringLiteral(", "));
    parts << Utils::formatAmount(record.price, record.currency) << placeLine(record);
    if (record.condition)
        parts << *record.condition;
    // Drops the empty parts before joining. With no title and no place, the text starts at the
    // price and has no doubled commas.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

}  // namespace

// No order and an order not known here both read "Newest", because an empty optional equals
// neither string. A new sort order needs its own case, or the chip and the picker would call it
// "Newest".
QString marketplaceSortLabel(const std::optional<QString>& sort)
{
    if (sort == QStringLiteral("price_low"))
        return QStringLiteral("Price: low to high");
    if (sort == QStringLiteral("price_high"))
        return QStringLiteral("Price: high to low");
    return QStringLiteral("Newest");
}

MarketplaceHowItWorks::MarketplaceHowItWorks(QWidget* parent)
    : InfoNote(QStringLiteral("Sending a request doesn’t reserve or pay for the book. The library reviews requests and "
                              "contacts you if it is still available."),
               {.icon = AppIcon::InfoOutline}, parent)
{
    setObjectName(QStringLiteral("marketplaceHowItWorks"));
    // The direction follows the note's own text and not the app's language, as the sentence is
    // English throughout.
    setLayoutDirection(naturalDirection(text()));
}

MarketplaceScreen::MarketplaceScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container)
{
    setObjectName(QStringLiteral("marketplaceScreen"));
    // The page loader captures this by value, so it stays usable for later pages after the
    // constructor has returned.
    const auto repository = container.read(marketplaceRepository);
    // Each page is asked for with the filters of the moment; a reset starts over with them.
    m_listings = new PagedListController<MarketplaceListing>(
        [this, repository](qint64 page) { return repository->apiListings(m_filters, page); }, this);
    // A search whose first page failed goes out again on Enter.
    connect(m_listings, &PagedListControllerBase::changed, this, [this] {
        // Forgetting the text lets the same search be submitted again. A later page that fails
        // leaves items in the list, so then the search still counts as answered and Enter stays
        // without effect.
        if (m_listings->errorText() && m_listings->itemCount() == 0)
            m_latestSearch.forget();
    });

    // Made without a parent because it is handed to the list as a header further down.
    auto* filtersBox = new QWidget;
    auto* column = new QVBoxLayout(filtersBox);
    column->setContentsMargins(0, int(4_h), 0, int(14_h));
    column->setSpacing(0);
    auto* intro
        = new AppLabel(QStringLiteral("Library books for sale. Send a request and the library will contact you — "
                                      "ZARVO takes no payment."),
                       appTextStyle(TypeScale::bodySmall, {.color = AppColors::muted}), filtersBox);
    intro->setWordWrap(true);
    readInOwnDirection(intro);
    column->addWidget(intro);
    column->addSpacing(int(14_h));
    m_search = new AppSearchField({.hint = QStringLiteral("Title, author or ISBN")}, filtersBox);
    m_search->setObjectName(QStringLiteral("marketplaceSearch"));
    m_search->lineEdit()->setAccessibleName(QStringLiteral("Title, author or ISBN"));
    connect(m_search, &AppSearchField::submitted, this, guarded("marketplace search", [this](const QString& text) {
                // Enter again (or held) on the text whose answer is shown or on its way asks nothing.
                if (m_latestSearch.isLatest(text))
                    return;
                // Starting from a copy of the current filters keeps the chosen city and order
                // while only the text changes.
                MarketplaceFilters next = m_filters;
                next.search = text;
                apply(next);
            }));
    // Clearing skips the latest-text test and reloads each time.
    connect(m_search, &AppSearchField::cleared, this, guarded("marketplace search cleared", [this] {
                MarketplaceFilters next = m_filters;
                next.search = QString();
                apply(next);
            }));
    column->addWidget(m_search);
    column->addSpacing(int(12_h));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(int(8_w));
    // The chips start with provisional texts; showFilters() gives both their real ones and must
    // run after both exist.
    m_cityChip = new AppChoiceChip(allCitiesText(), false, {.trailingIcon = AppIcon::KeyboardArrowDown}, filtersBox);
    m_cityChip->setObjectName(QStringLiteral("cityChip"));
    connect(m_cityChip, &QAbstractButton::clicked, this,
            guarded("marketplace city", [this] { spawn(pickCity(), QStringLiteral("marketplace city")); }));
    m_sortChip = new AppChoiceChip(QString(), false, {.trailingIcon = AppIcon::SwapVert}, filtersBox);
    m_sortChip->setObjectName(QStringLiteral("sortChip"));
    connect(m_sortChip, &QAbstractButton::clicked, this,
            guarded("marketplace sort", [this] { spawn(pickSort(), QStringLiteral("marketplace sort")); }));
    chips->addWidget(m_cityChip);
    chips->addWidget(m_sortChip);
    chips->addStretch(1);
    column->addLayout(chips);
    showFilters();

    // The delegate works on the controller's records, so m_listings has to be created before it.
    // The two functions supply a card's look and its plain text.
    auto* delegate = new BookCardDelegate<MarketplaceListing>(m_listings, container.read(imageLoaderProvider),
                                                              &listingCard, &listingText, this);
    m_list = new PagedListView(m_listings, delegate,
                               {.emptyIcon = AppIcon::MenuBook,
                                .emptyTitle = QStringLiteral("No books for sale"),
                                .emptyMessage = QStringLiteral("Try another search or city."),
                                .headers = {filtersBox},
                                .padding = QMarginsF(20_w, 4_h, 20_w, 24_h),
                                .maxContentWidth = readableColumnWidth},
                               this);
    m_list->setObjectName(QStringLiteral("marketplaceList"));
    // The signal passes a position in the list, not a listing id; open() does the translation.
    connect(m_list, &PagedListView::recordActivated, this,
            guarded("marketplace listing", [this](qsizetype record, int) { open(record); }));

    auto* page = bareColumn(this, 0);
    auto* header = new SubPageHeader(QStringLiteral("Marketplace"));
    header->takeBackKeysOf(this);
    page->addWidget(header);
    page->addWidget(m_list, 1);
}

void MarketplaceScreen::showEvent(QShowEvent* event)
{
    // The base handler runs on each show; the rest runs once, so returning from a listing keeps
    // the loaded pages and does not ask again.
    QWidget::showEvent(event);
    // The first page is asked for once, when the screen first shows.
    if (m_opened)
        return;
    m_opened = true;
    // Marks the starting text as asked for before the request goes out, so Enter on an unchanged
    // field doesn't repeat the first load.
    m_latestSearch.begin(m_filters.search);
    spawn(m_listings->reset(), QStringLiteral("marketplace"));
}

// The one way filters change after construction. They must be stored before the reset, since the
// loader reads m_filters when it asks for the page. Text typed but not submitted is not part of
// them, so picking a city reloads with the last submitted search.
void MarketplaceScreen::apply(const MarketplaceFilters& filters)
{
    m_filters = filters;
    showFilters();
    // Noted for city and order changes too: the text is unchanged, but its answer is on its way
    // again, so Enter on it should not send another request.
    m_latestSearch.begin(m_filters.search);
    spawn(m_listings->reset(), QStringLiteral("marketplace"));
}

void MarketplaceScreen::showFilters()
{
    const QString city = m_filters.cityName.value_or(QString());
    // The city's name is shown only when both id and name are there; the selected look depends on
    // the id alone, which is what narrows the list.
    m_cityChip->setText(m_filters.cityId && !city.isEmpty() ? city : allCitiesText());
    m_cityChip->setSelected(m_filters.cityId.has_value());
    // The new text may be wider or narrower, so the layout is told to ask for the chip's size
    // again.
    m_cityChip->updateGeometry();
    m_sortChip->setText(marketplaceSortLabel(m_filters.sort));
    m_sortChip->updateGeometry();
}

void MarketplaceScreen::open(qsizetype record)
{
    // The position comes from the view and is checked against the records held now, which a reset
    // may have replaced.
    if (record < 0 || record >= m_listings->items().size())
        return;
    const std::optional<qint64> id = m_listings->items().at(record).id;
    if (!id)
        return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(RouteNames::marketplaceListing, QVariant::fromValue(*id));
}

QCoro::Task<void> MarketplaceScreen::pickSort()
{
    // The screen can be destroyed while the picker is open, which would leave this dangling after
    // the await. The guarded pointer becomes null in that case.
    const QPointer<MarketplaceScreen> self(this);
    const std::optional<QString> current = m_filters.sort;
    const std::optional<QString> picked = co_await showOptionPicker(
        this, [](const QString& sort) { return marketplaceSortLabel(sort); }, sortOrders, QStringLiteral("Sort by"),
        current);
    // The order matters: self is tested before anything touches a member. An empty result means
    // nothing was picked. The comparison uses the order in force now, so picking it again doesn't
    // reload, while picking one when none was set does.
    if (!self || !picked || !ScreenTask::isOpen(this) || picked == m_filters.sort)
        co_return;
    // Copied after the await, so a filter changed while the picker was open is kept.
    MarketplaceFilters next = m_filters;
    next.sort = picked;
    apply(next);
}

QCoro::Task<void> MarketplaceScreen::pickCity()
{
    const QPointer<MarketplaceScreen> self(this);
    // The nested optional tells two cases apart: an empty outer one means the picker gave no
    // choice and nothing changes, while an empty inner one means "All cities" was chosen and the
    // city filter is removed.
    const std::optional<std::optional<City>> picked
        = co_await pickListFilter<City>(this, m_container, cityOptionsProvider,
                                        {.title = QStringLiteral("City"),
                                         .anyLabel = allCitiesText(),
                                         .labelOf = [](const City& city) { return city.name.value_or(QString()); },
                                         .idOf = [](const City& city) { return city.id; },
                                         .current = m_filters.cityId});
    if (!self || !picked)
        co_return;
    const std::optional<City>& city = *picked;
    MarketplaceFilters next = m_filters;
    // Id and name are replaced together, so the chip can't show the name of an earlier city. City
    // 7, "Lahore" sets both; "All cities" empties both.
    next.cityId = city ? city->id : std::nullopt;
    next.cityName = city ? city->name : std::nullopt;
    apply(next);
}
