/*
 * Shows library books for sale as a paged list of cards, narrowed by a search text, a city and a
 * sort order. m_filters is the shared state: the search field, pickCity() and pickSort() copy it,
 * change their part and hand the copy to apply(), which stores it, redraws the chips and restarts
 * m_listings. The controller's loader reads m_filters whenever it asks for a page, so the store
 * has to come before the restart. ListingDelegate measures and paints cards through one layOut(),
 * and an activated card goes through open() to the listing's own page.
 */
#include "views/marketplace/marketplace_screen.h"

#include "providers/place_options_state.h"
#include "repository/marketplace_repository.h"
#include "route/route_names.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/headers.h"
#include "widgets/image_loader.h"
#include "widgets/option_picker.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paged_list_delegate.h"
#include "widgets/paged_list_view.h"
#include "widgets/pictures.h"
#include "widgets/screen_task.h"
#include "widgets/search_field.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <cmath>

namespace {

// The city chip and the picker's first entry both take their text from here, so the two stay
// worded alike.
QString allCitiesText() { return QStringLiteral("All cities"); }

// The marketplace's texts are English in every language; a line of them reads left
// to right, set at the start of the page.
std::unique_ptr<TextBlock> textLine(const QString& text, const TextStyle& style, int maxLines, qreal width,
                                    Qt::LayoutDirection page)
{
    // The side comes from the page and the reading direction from the text: on an Urdu page an
    // English title sits at the right edge but still reads left to right. AlignAbsolute keeps left
    // and right as given, where Qt would otherwise swap them in a right-to-left layout.
    const Qt::Alignment start = page == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    auto block = std::make_unique<TextBlock>(text, style,
                                             TextBlock::Options{.wrap = maxLines != 1, .maxLines = maxLines,
                                                                .alignment = start | Qt::AlignAbsolute,
                                                                .direction = naturalDirection(text)});
    // Laid out before it is returned, because layOut() reads the block's size straight away.
    block->layout(qMax<qreal>(1, width));
    return block;
}

// One listing on a white card: the cover, the title, authors, price, where it is
// sold and its condition, and a chevron at the end.
class ListingDelegate : public RecordDelegate<MarketplaceListing>
{
public:
    ListingDelegate(const PagedListController<MarketplaceListing>* controller, std::shared_ptr<ImageLoader> loader,
                    QObject* parent)
        : RecordDelegate(controller, parent), m_loader(std::move(loader))
    {
    }

    // The 12 between cover and text and the 2 added above the pill are written out in both
    // layOut() and paintRecord(), so a change to either has to be made in both places.
    static constexpr qreal padding = 12;
    static constexpr qreal gap = 10;          // between cards
    static constexpr qreal coverWidth = 56;
    static constexpr qreal coverHeight = 80;
    static constexpr qreal chevron = 20;
    static constexpr qreal lineGap = 4;

    // Cover and text stand side by side, so the taller one counts. Text 60 high gives 24 + 80 + 10
    // = 114, text 107 high gives 24 + 107 + 10 = 141. A fraction is rounded up so that the last
    // line is not cut.
    int recordHeight(const MarketplaceListing& record, int width) const override
    {
        // The direction moves lines sideways and leaves their heights alone, so a fixed one will
        // do for measuring.
        const Layout layout = layOut(record, width, Qt::LeftToRight);
        return int(std::ceil(2 * padding + qMax(coverHeight, layout.height) + gap));
    }

    // Works in left-to-right coordinates and mirrors the parts through place(). The lines come
    // from the same layOut() and width as the measured height, so they fit the room recordHeight()
    // reserved.
    void paintRecord(QPainter* painter, const QStyleOptionViewItem& option, const MarketplaceListing& record) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The row includes the space to the next card; taking it off the bottom leaves it
        // unpainted.
        const QRect card = option.rect.adjusted(0, 0, 0, -int(gap));
        QPainterPath shape;
        // Half a pixel inwards puts the 1 wide outline on pixel centres, so it stays sharp and
        // inside the card.
        shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14_r, 14_r);
        painter->fillPath(shape, AppColors::surface);
        // A listing without an id cannot be opened, so it gets neither the hover tint nor the
        // chevron further down.
        const bool hovered = option.state.testFlag(QStyle::State_MouseOver) && record.id;
        if (hovered)
            painter->fillPath(shape, withOpacity(AppColors::primary, 0.04));
        const bool focused = option.state.testFlag(QStyle::State_HasFocus);
        painter->setPen(focused ? QPen(AppColors::primary, 2) : QPen(AppColors::outline, 1));
        painter->drawPath(shape);

        const Qt::LayoutDirection direction = option.direction;
        // Mirrors a rectangle within the card for a right-to-left page: in a card 400 wide
        // starting at 0, the cover at 12 to 68 lands at 332 to 388.
        const auto place = [&](const QRectF& logical) {
            return QRectF(QStyle::visualRect(direction, card, logical.toAlignedRect()));
        };
        BookCover::paint(*painter, place(QRectF(card.left() + padding, card.top() + padding, coverWidth, coverHeight)),
                         record.asBook(), *m_loader, repaintTarget(option));
        const Layout layout = layOut(record, card.width(), direction);
        const qreal left = card.left() + padding + coverWidth + 12;
        qreal y = card.top() + padding;
        for (const auto& block : layout.lines) {
            if (!block.text)
                continue;
            if (y > card.top())
                y += block.gapAbove;
            // The block aligns its text within textWidth by itself, so the full width is mirrored
            // and its top left corner is enough.
            block.text->draw(*painter, place(QRectF(left, y, layout.textWidth, block.height)).topLeft());
            y += block.height;
        }
        if (!layout.condition.isEmpty()) {
            // The same 6 that layOut() counted above the pill; otherwise the pill would not end
            // where the measured height does.
            y += lineGap + 2;
            const PillBadgeOptions options{.compact = true};
            const QSizeF size = PillBadge::sizeFor(layout.condition, options);
            // A pill wider than the text column is held to that width, so it does not run under
            // the chevron.
            PillBadge::paint(*painter, place(QRectF(QPointF(left, y), QSizeF(qMin(size.width(), layout.textWidth), size.height()))),
                             layout.condition, PillTone::Sage, options, direction);
        }
        if (record.id) {
            // QRect::right() is the last pixel inside, hence the 1: a card at 0 and 400 wide has
            // right() 399, and the chevron starts at 400 - 12 - 20 = 368.
            paintIcon(*painter,
                      place(QRectF(card.right() + 1 - padding - chevron, card.center().y() - chevron / 2, chevron, chevron)),
                      AppIcon::ChevronRight, chevron, AppColors::hint, direction);
        }
        painter->restore();
    }

    // Gives the card's content in the order it is painted. A missing title or place goes in as an
    // empty text and is removed at the end, so no stray commas are left.
    QString accessibleText(const MarketplaceListing& record) const override
    {
        QStringList parts{record.title.value_or(QString())};
        if (!record.authors.isEmpty())
            parts << record.authors.join(QStringLiteral(", "));
        parts << Utils::formatAmount(record.price, record.currency) << placeLine(record);
        if (record.condition)
            parts << *record.condition;
        parts.removeAll(QString());
        return parts.join(QStringLiteral(", "));
    }

    // The library's name and the city, those that are not empty, joined by " · ".
    static QString placeLine(const MarketplaceListing& record)
    {
        QStringList parts;
        for (const std::optional<QString>& part : {record.libraryName, record.city}) {
            if (part && !part->isEmpty())
                parts << *part;
        }
        return parts.join(QStringLiteral(" · "));
    }

private:
    struct Line
    {
        std::unique_ptr<TextBlock> text;
        qreal height = 0;
        qreal gapAbove = lineGap;
    };

    // What layOut() hands to both measuring and painting. The height covers the lines, their gaps
    // and the pill, but not the card's padding or the space between cards. An empty condition
    // means no pill.
    struct Layout
    {
        std::vector<Line> lines;
        QString condition;
        qreal textWidth = 0;
        qreal height = 0;
    };

    static Layout layOut(const MarketplaceListing& record, int width, Qt::LayoutDirection direction)
    {
        Layout layout;
        // A row 400 wide leaves 400 - 24 - 56 - 12 - 20 - 8 = 280 for text. The chevron's room is
        // kept even when none is painted, and a very narrow row still gets 1.
        layout.textWidth = qMax<qreal>(1, width - 2 * padding - coverWidth - 12 - chevron - 8);
        const auto add = [&](const QString& text, const TextStyle& style, int maxLines, qreal gapAbove) {
            Line line;
            line.text = textLine(text, style, maxLines, layout.textWidth, direction);
            line.height = line.text->size().height();
            line.gapAbove = gapAbove;
            // The first line's gap is left out of the height; the title passes 0, which keeps the
            // painted position in step.
            layout.height += (layout.lines.empty() ? 0 : gapAbove) + line.height;
            layout.lines.push_back(std::move(line));
        };
        add(record.title.value_or(QString()), appTextStyle(15_sp, {.color = AppColors::ink, .fontWeight = QFont::Bold}), 2, 0);
        if (!record.authors.isEmpty())
            add(record.authors.join(QStringLiteral(", ")), appTextStyle(13_sp, {.color = AppColors::muted}), 1, 2);
        add(Utils::formatAmount(record.price, record.currency),
            appTextStyle(15_sp, {.color = AppColors::primary, .fontWeight = QFont::Bold}), 1, lineGap);
        if (const QString place = placeLine(record); !place.isEmpty())
            add(place, appTextStyle(12.5_sp, {.color = AppColors::muted}), 1, lineGap);
        layout.condition = record.condition.value_or(QString());
        if (!layout.condition.isEmpty())
            layout.height += lineGap + 2 + PillBadge::sizeFor(layout.condition, {.compact = true}).height();
        return layout;
    }

    std::shared_ptr<ImageLoader> m_loader;
};

}  // namespace

// The text's direction and the side it stands on are set separately, and the vertical alignment is
// kept. The label's text is read at the time of the call, so this has to run after the text is
// set, and again when it changes.
void readInOwnDirection(AppLabel* label)
{
    const bool rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    label->setLayoutDirection(naturalDirection(label->text()));
    label->setAlignment((rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute |
                        (label->alignment() & Qt::AlignVertical_Mask));
}

// An empty optional equals no string, so an unset order falls through to "Newest", as does an
// order not named here.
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
    // The direction is taken from the note's own text, so that it is not inherited from a
    // right-to-left page.
    setLayoutDirection(naturalDirection(text()));
}

// Builds the page without loading anything; showEvent() starts the first request. The order
// counts: m_listings has to exist before the delegate and the list take it, and both chips before
// showFilters() writes to them.
MarketplaceScreen::MarketplaceScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("marketplaceScreen"));
    const auto repository = container.read(marketplaceRepository);
    // Each page is asked for with the filters of the moment; a reset starts over with them.
    m_listings = new PagedListController<MarketplaceListing>(
        [this, repository](qint64 page) { return repository->apiListings(m_filters, page); }, this);

    auto* filtersBox = new QWidget;
    auto* column = new QVBoxLayout(filtersBox);
    column->setContentsMargins(0, int(4_h), 0, int(14_h));
    column->setSpacing(0);
    auto* intro = new AppLabel(QStringLiteral("Library books for sale. Send a request and the library will contact you — "
                                              "ZARVO takes no payment."),
                               appTextStyle(13.5_sp, {.color = AppColors::muted}), filtersBox);
    intro->setWordWrap(true);
    readInOwnDirection(intro);
    column->addWidget(intro);
    column->addSpacing(int(14_h));
    m_search = new AppSearchField({.hint = QStringLiteral("Title, author or ISBN")}, filtersBox);
    m_search->setObjectName(QStringLiteral("marketplaceSearch"));
    m_search->lineEdit()->setAccessibleName(QStringLiteral("Title, author or ISBN"));
    // Starting from a copy of the current filters keeps the city and the order. Submitting the
    // same text again is not filtered out and loads the list anew.
    connect(m_search, &AppSearchField::submitted, this, guarded("marketplace search", [this](const QString& text) {
        MarketplaceFilters next = m_filters;
        next.search = text;
        apply(next);
    }));
    // Clearing takes effect at once, without waiting for a submit.
    connect(m_search, &AppSearchField::cleared, this, guarded("marketplace search cleared", [this] {
        MarketplaceFilters next = m_filters;
        next.search = QString();
        apply(next);
    }));
    column->addWidget(m_search);
    column->addSpacing(int(12_h));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(int(8_w));
    m_cityChip = new AppChoiceChip(allCitiesText(), false, {.trailingIcon = AppIcon::KeyboardArrowDown}, filtersBox);
    m_cityChip->setObjectName(QStringLiteral("cityChip"));
    // The picker is awaited in a coroutine, so the click handler returns while it is still open.
    connect(m_cityChip, &QAbstractButton::clicked, this,
            guarded("marketplace city", [this] { spawn(pickCity(), QStringLiteral("marketplace city")); }));
    // Made without a text; showFilters() fills in the label of the current order before the page
    // shows.
    m_sortChip = new AppChoiceChip(QString(), false, {.trailingIcon = AppIcon::SwapVert}, filtersBox);
    m_sortChip->setObjectName(QStringLiteral("sortChip"));
    connect(m_sortChip, &QAbstractButton::clicked, this,
            guarded("marketplace sort", [this] { spawn(pickSort(), QStringLiteral("marketplace sort")); }));
    chips->addWidget(m_cityChip);
    chips->addWidget(m_sortChip);
    chips->addStretch(1);
    column->addLayout(chips);
    showFilters();

    auto* delegate = new ListingDelegate(m_listings, container.read(imageLoaderProvider), this);
    m_list = new PagedListView(m_listings, delegate,
                               {.emptyIcon = AppIcon::MenuBook,
                                .emptyTitle = QStringLiteral("No books for sale"),
                                .emptyMessage = QStringLiteral("Try another search or city."),
                                .headers = {filtersBox},
                                .padding = QMarginsF(20_w, 4_h, 20_w, 24_h),
                                .maxContentWidth = readableColumnWidth},
                               this);
    m_list->setObjectName(QStringLiteral("marketplaceList"));
    connect(m_list, &PagedListView::recordActivated, this,
            guarded("marketplace listing", [this](qsizetype record, int) { open(record); }));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* header = new SubPageHeader(QStringLiteral("Marketplace"));
    header->takeBackKeysOf(this);
    page->addWidget(header);
    page->addWidget(m_list, 1);
}

void MarketplaceScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first page is asked for once, when the screen first shows.
    if (m_opened)
        return;
    // Set before the load starts, so that another show during it does not start a second one.
    // Later shows keep the list as it is.
    m_opened = true;
    spawn(m_listings->reset(), QStringLiteral("marketplace"));
}

// Storing the filters comes first because both following steps read m_filters. Changing them
// without the reset would add pages of the new filters to those of the old.
void MarketplaceScreen::apply(const MarketplaceFilters& filters)
{
    m_filters = filters;
    showFilters();
    spawn(m_listings->reset(), QStringLiteral("marketplace"));
}

// Brings both chips in line with m_filters. The new texts differ in width, so updateGeometry()
// tells the layout to ask for their sizes again.
void MarketplaceScreen::showFilters()
{
    const QString city = m_filters.cityName.value_or(QString());
    // A chosen city without a name keeps the text "All cities" and is still marked as selected.
    m_cityChip->setText(m_filters.cityId && !city.isEmpty() ? city : allCitiesText());
    m_cityChip->setSelected(m_filters.cityId.has_value());
    m_cityChip->updateGeometry();
    m_sortChip->setText(marketplaceSortLabel(m_filters.sort));
    m_sortChip->updateGeometry();
}

// A position outside the loaded items, a listing without an id and a page outside any navigator
// all end here without effect.
void MarketplaceScreen::open(qsizetype record)
{
    if (record < 0 || record >= m_listings->items().size())
        return;
    const std::optional<qint64> id = m_listings->items().at(record).id;
    if (!id)
        return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(RouteNames::marketplaceListing, QVariant::fromValue(*id));
}

// Closing the picker without a choice, or choosing the order already set, leaves the list alone.
QCoro::Task<void> MarketplaceScreen::pickSort()
{
    const QPointer<MarketplaceScreen> self(this);
    const std::optional<QString> current = m_filters.sort;
    const std::optional<QString> picked =
        co_await showOptionPicker(this, [](const QString& sort) { return marketplaceSortLabel(sort); }, sortOrders,
                                  QStringLiteral("Sort by"), current);
    // The screen can be destroyed while the picker is open, so self is tested before anything that
    // uses this.
    if (!self || !picked || !ScreenTask::isOpen(this) || picked == m_filters.sort)
        co_return;
    // Copied after the wait, so a filter applied in the meantime is not undone.
    MarketplaceFilters next = m_filters;
    next.sort = picked;
    apply(next);
}

// Loads the cities, offers them in a picker and applies the choice. The picker works with
// positions rather than cities, so that "All cities" can have one of its own: for ids 7 and 9 the
// options are 0, 1 and 2, and a choice of 2 is the city at index 1, with id 9.
QCoro::Task<void> MarketplaceScreen::pickCity()
{
    const QPointer<MarketplaceScreen> self(this);
    // Held as a local reference because the catch block uses the container even when the screen is
    // gone.
    ProviderContainer& container = m_container;
    // A list that failed to load is asked for again.
    if (container.read(cityOptionsProvider).hasError())
        container.invalidate(cityOptionsProvider);
    try {
        const QList<City> cities = co_await container.future(cityOptionsProvider);
        if (!self || !ScreenTask::isOpen(this))
            co_return;
        // Position 0 is "All cities"; a city is found at its position less one.
        QList<qsizetype> options{0};
        // Without a city filter "All cities" is marked; a filtered city missing from the list
        // leaves nothing marked.
        std::optional<qsizetype> marked = m_filters.cityId ? std::nullopt : std::optional<qsizetype>(0);
        for (qsizetype i = 0; i < cities.size(); ++i) {
            options << i + 1;
            // A city's id can be absent too, and two absent ids compare equal; testing the filter
            // first keeps such a city from being marked.
            if (m_filters.cityId && cities.at(i).id == m_filters.cityId)
                marked = i + 1;
        }
        // Referring to cities is sound across the wait, since the list lives in the coroutine
        // until it ends.
        const auto labelOf = [&cities](qsizetype option) {
            const QString name = option > 0 ? cities.at(option - 1).name.value_or(QString()) : QString();
            return name.isEmpty() ? allCitiesText() : name;
        };
        const std::optional<qsizetype> picked =
            co_await showOptionPicker(this, labelOf, options, QStringLiteral("City"), marked);
        if (!self || !ScreenTask::isOpen(this))
            co_return;
        // Closing the picker is "All cities" too.
        const std::optional<City> city = picked && *picked > 0 ? std::optional<City>(cities.at(*picked - 1)) : std::nullopt;
        // A city without an id counts as no city filter. When the result equals the present
        // filter, nothing is loaded again.
        const std::optional<qint64> cityId = city ? city->id : std::nullopt;
        if (cityId == m_filters.cityId)
            co_return;
        MarketplaceFilters next = m_filters;
        next.cityId = cityId;
        next.cityName = city ? city->name : std::nullopt;
        apply(next);
    } catch (...) {
        // The next try asks the service again.
        container.invalidate(cityOptionsProvider);
        // The list is invalidated in either case, but the message needs a page that is still there
        // to show it.
        if (self && ScreenTask::isOpen(this))
            CustomToast::showSnack(this, QStringLiteral("Couldn’t load this list. Check your connection and try again."), true);
    }
}
