/*
 * Shows the book catalogue as a paged list under a search field, filter chips and a count line.
 * The search, the chips and the pickers end in apply, which replaces m_filters, redraws the chips
 * and resets the list controller. The controller's page callback reads m_filters, so new filters
 * must be stored before the reset. Its changed signal comes back here to refresh the count and to
 * let a failed search be sent again. Nothing is loaded until the first show event, and
 * m_latestSearch is told the search text before each reset.
 */
#include "views/reader/catalogue/books_screen.h"

#include "repository/catalog_repository.h"
#include "route/route_names.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/reader/catalogue/book_list_tile.h"
#include "views/common/filter_picker.h"
#include "views/common/service_text.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/headers.h"
#include "widgets/image_loader.h"
#include "widgets/message_state_view.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paged_list_view.h"
#include "widgets/search_field.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPointer>

namespace {

// The catalogue's texts are English in every language.
QString titlesText(qint64 count)
{
    // The singular is for exactly one: 1 gives "1 title", 2 gives "2 titles".
    return count == 1 ? QStringLiteral("1 title") : QStringLiteral("%1 titles").arg(Utils::formatCount(count));
}

// The chip starts unselected and without text; the caller or showFilters gives it a label.
AppChoiceChip* chip(const QString& objectName, std::optional<AppIcon> trailing, QWidget* parent)
{
    auto* made = new AppChoiceChip(QString(), false, {.trailingIcon = trailing}, parent);
    made->setObjectName(objectName);
    return made;
}

}  // namespace

BooksScreen::BooksScreen(ProviderContainer& container, const BooksArgs& args, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_filters{.libraryId = args.libraryId, .libraryName = args.libraryName}
{
    setObjectName(QStringLiteral("booksScreen"));
    const auto repository = container.read(catalogRepository);
    // Each page is asked for with the filters of the moment; a reset starts over with them.
    m_books = new PagedListController<Book>(
        [this, repository](qint64 page) { return repository->apiBooks(m_filters, page); }, this);
    // A search whose first page failed goes out again on Enter.
    connect(m_books, &PagedListControllerBase::changed, this, [this] {
        // An error while rows are listed does not count: the text stays remembered, and Enter on
        // it still sends nothing.
        if (m_books->errorText() && m_books->itemCount() == 0)
            m_latestSearch.forget();
    });

    auto* filtersBox = new QWidget;
    auto* column = new QVBoxLayout(filtersBox);
    column->setContentsMargins(0, int(4_h), 0, int(10_h));
    column->setSpacing(0);
    const QString hint = QStringLiteral("Title, author, ISBN or publisher");
    m_search = new AppSearchField({.hint = hint}, filtersBox);
    m_search->setObjectName(QStringLiteral("booksSearch"));
    m_search->lineEdit()->setAccessibleName(hint);
    connect(m_search, &AppSearchField::submitted, this, guarded("books search", [this](const QString& text) {
                // Enter again (or held) on the text whose answer is shown or on its way asks nothing.
                if (!m_latestSearch.isLatest(text))
                    apply(BookFilterChange{.search = text});
            }));
    connect(m_search, &AppSearchField::cleared, this,
            guarded("books search cleared", [this] { apply(BookFilterChange{.search = QString()}); }));
    column->addWidget(m_search);
    column->addSpacing(int(12_h));

    auto* chips = new QHBoxLayout;
    chips->setSpacing(int(8_w));
    m_libraryChip = chip(QStringLiteral("libraryChip"), AppIcon::Close, filtersBox);
    connect(m_libraryChip, &QAbstractButton::clicked, this,
            guarded("books library", [this] { apply(BookFilterChange{.clearLibrary = true}); }));
    m_availableChip = chip(QStringLiteral("availableChip"), std::nullopt, filtersBox);
    m_availableChip->setText(QStringLiteral("Available now"));
    // The new state is taken from m_filters, not from the chip, so the filters stay the one source
    // and showFilters brings the chip in line.
    connect(m_availableChip, &QAbstractButton::clicked, this,
            guarded("books available", [this] { apply(BookFilterChange{.availableOnly = !m_filters.availableOnly}); }));
    m_categoryChip = chip(QStringLiteral("categoryChip"), AppIcon::KeyboardArrowDown, filtersBox);
    // The picker is a coroutine that waits for the reader, so the click only starts it and
    // returns.
    connect(m_categoryChip, &QAbstractButton::clicked, this,
            guarded("books category", [this] { spawn(pickCategory(), QStringLiteral("books category")); }));
    m_languageChip = chip(QStringLiteral("languageChip"), AppIcon::KeyboardArrowDown, filtersBox);
    connect(m_languageChip, &QAbstractButton::clicked, this,
            guarded("books language", [this] { spawn(pickLanguage(), QStringLiteral("books language")); }));
    m_clear = new AppButton(QStringLiteral("Clear"), AppButtonStyle::Plain,
                            {.height = 34_h, .fontSize = TypeScale::body, .expand = false, .look = textButtonLook()},
                            filtersBox);
    m_clear->setObjectName(QStringLiteral("clearFilters"));
    // A fresh filter set that carries over the search text alone, so this also drops the library
    // the screen was opened with.
    connect(m_clear, &QAbstractButton::clicked, this,
            guarded("books clear", [this] { apply(BookFilters{.search = m_filters.search}); }));
    for (QWidget* control :
         {static_cast<QWidget*>(m_libraryChip), static_cast<QWidget*>(m_availableChip),
          static_cast<QWidget*>(m_categoryChip), static_cast<QWidget*>(m_languageChip), static_cast<QWidget*>(m_clear)})
        chips->addWidget(control);
    chips->addStretch(1);
    column->addLayout(chips);

    m_count = new AppLabel(QString(), appTextStyle(TypeScale::label, {.color = AppColors::muted}), filtersBox);
    m_count->setObjectName(QStringLiteral("booksCount"));
    m_count->setContentsMargins(0, int(12_h), 0, 0);
    m_count->hide();
    column->addWidget(m_count);
    // Needs the chips and the Clear button to exist already; it gives them their first texts and
    // shows the library chip if the arguments named a library.
    showFilters();

    m_list = new PagedListView(m_books, new BookListTile(m_books, container.read(imageLoaderProvider), this),
                               {.emptyIcon = AppIcon::MenuBook,
                                .emptyTitle = QStringLiteral("No books found"),
                                .headers = {filtersBox},
                                .padding = QMarginsF(20_w, 4_h, 20_w, 24_h),
                                .maxContentWidth = readableColumnWidth,
                                .footerFor = [this](PagedListFooter state, QWidget* parent) -> QWidget* {
                                    // Only the empty state gets a view from this screen; for every
                                    // other footer state the callback returns null.
                                    return state == PagedListFooter::Empty ? emptyView(parent) : nullptr;
                                }},
                               this);
    m_list->setObjectName(QStringLiteral("booksList"));
    connect(m_list, &PagedListView::recordActivated, this,
            guarded("books open", [this](qsizetype record, int) { open(record); }));
    connect(m_books, &PagedListControllerBase::changed, this, guarded("books count", [this] { showCount(); }));

    auto* page = bareColumn(this, 0);
    auto* header = new SubPageHeader(QStringLiteral("Books"));
    header->takeBackKeysOf(this);
    page->addWidget(header);
    page->addWidget(m_list, 1);
}

void BooksScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first page is asked for once, when the screen first shows.
    if (m_opened)
        return;
    // Set before the load starts, because Qt sends a show event each time the screen is shown
    // again, and coming back must not throw away the loaded pages.
    m_opened = true;
    m_latestSearch.begin(m_filters.search);
    spawn(m_books->reset(), QStringLiteral("books"));
}

// Changes one part of the filters and keeps the rest: turning on "Available now" leaves a chosen
// category in place.
void BooksScreen::apply(const BookFilterChange& change)
{
    apply(m_filters.copyWith(change));
}

void BooksScreen::apply(const BookFilters& filters)
{
    // The order matters. The page callback reads m_filters when it asks for a page, so the new set
    // has to be in place before reset. The search text is noted before reset too: if a failure
    // were reported first, noting the text afterwards would undo the forget in the constructor's
    // handler and block a retry with Enter.
    m_filters = filters;
    showFilters();
    m_latestSearch.begin(m_filters.search);
    spawn(m_books->reset(), QStringLiteral("books"));
}

// The search text is left out on purpose of what counts here, since the Clear button shown by this
// result keeps the search and would have nothing to clear.
bool BooksScreen::narrowed() const
{
    return m_filters.category || m_filters.language || m_filters.libraryId || m_filters.availableOnly;
}

void BooksScreen::showFilters()
{
    const QString library = m_filters.libraryName.value_or(QString());
    // A library can be known by id alone; the chip then reads "Library", as its visibility depends
    // on the id and not on the name.
    m_libraryChip->setText(library.isEmpty() ? QStringLiteral("Library") : library);
    // The chip is visible only while a library filter is set, so it has no unselected look to
    // show.
    m_libraryChip->setSelected(true);
    m_libraryChip->setVisible(m_filters.libraryId.has_value());
    m_availableChip->setSelected(m_filters.availableOnly);
    m_categoryChip->setText(m_filters.category ? m_filters.category->name : QStringLiteral("Category"));
    m_categoryChip->setSelected(m_filters.category.has_value());
    m_languageChip->setText(m_filters.language ? m_filters.language->name : QStringLiteral("Language"));
    m_languageChip->setSelected(m_filters.language.has_value());
    m_clear->setVisible(narrowed());
    // These three chips change their text with the filters, so the accessible name has to follow
    // and the layout has to measure them again. "Available now" keeps one text and needs neither.
    for (QWidget* control : {static_cast<QWidget*>(m_libraryChip), static_cast<QWidget*>(m_categoryChip),
                             static_cast<QWidget*>(m_languageChip)}) {
        control->setAccessibleName(static_cast<QAbstractButton*>(control)->text());
        control->updateGeometry();
    }
}

void BooksScreen::showCount()
{
    // The service's total, once the first page is in and while there are titles.
    const bool shown = m_books->page() > 0 && m_books->itemCount() > 0;
    // When there is nothing to count the old text stays in the label, which is hidden below.
    if (shown) {
        m_count->setText(titlesText(m_books->total()));
        readInOwnDirection(m_count);
    }
    // isVisibleTo asks whether the label itself was hidden, whatever the state of the screen.
    // isVisible would be false for a label that is merely inside a hidden screen, and the
    // comparison would then be wrong.
    if (m_count->isVisibleTo(m_count->parentWidget()) != shown)
        m_count->setVisible(shown);
}

QWidget* BooksScreen::emptyView(QWidget* parent) const
{
    // The untrimmed text: a search of blanks still counts as a search here.
    const bool searched = !m_filters.search.isEmpty() || narrowed();
    // The advice to change the search or the filters appears only when there is something to
    // change; an unfiltered catalogue with no books gets the title alone.
    auto* view = new MessageStateView(
        AppIcon::MenuBook, QStringLiteral("No books found"),
        {.message = searched ? QStringLiteral("Try another search or clear the filters.") : QString(), .compact = true},
        parent);
    view->setObjectName(QStringLiteral("pagedListEmpty"));
    return view;
}

void BooksScreen::open(qsizetype record)
{
    // The index comes from the list view, so it is checked against the controller's present items
    // before at(), which requires a valid index.
    if (record < 0 || record >= m_books->items().size())
        return;
    const std::optional<QString> id = m_books->items().at(record).id;
    // A book without an id has no page to open; BookListTile marks its card as not opening by the
    // same test.
    if (!id)
        return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->pushNamed(RouteNames::bookDetail, QVariant(*id));
}

QCoro::Task<void> BooksScreen::pickCategory()
{
    return pick(bookCategoriesProvider, QStringLiteral("Category"), m_filters.category,
                [](const std::optional<CatalogOption>& category) { return BookFilterChange{.category = category}; });
}

QCoro::Task<void> BooksScreen::pickLanguage()
{
    return pick(bookLanguagesProvider, QStringLiteral("Language"), m_filters.language,
                [](const std::optional<CatalogOption>& language) { return BookFilterChange{.language = language}; });
}

// The title, the current choice and changeTo are taken by value, so the coroutine keeps its own
// copies while it waits; changeTo is still needed after the wait, when the caller's lambda is
// gone.
QCoro::Task<void> BooksScreen::pick(const FutureProvider<QList<CatalogOption>>& provider, QString title,
                                    std::optional<CatalogOption> current,
                                    std::function<BookFilterChange(const std::optional<CatalogOption>&)> changeTo)
{
    // The screen can be destroyed while the picker is open. This guarded pointer turns null then,
    // and is tested before any member is touched again.
    const QPointer<BooksScreen> self(this);
    ListFilterPick<CatalogOption> pick{.title = std::move(title),
                                       .anyLabel = QStringLiteral("Any"),
                                       .labelOf = [](const CatalogOption& option) { return option.name; },
                                       .idOf
                                       = [](const CatalogOption& option) { return std::optional<qint64>(option.id); },
                                       .current = current ? std::optional<qint64>(current->id) : std::nullopt};
    // Two levels of optional: an empty outer one leaves the filters alone and loads nothing, while
    // a filled outer one with an empty inner one is applied as a change to no choice.
    const std::optional<std::optional<CatalogOption>> picked
        = co_await pickListFilter<CatalogOption>(this, m_container, provider, std::move(pick));
    if (self && picked)
        apply(changeTo(*picked));
}
