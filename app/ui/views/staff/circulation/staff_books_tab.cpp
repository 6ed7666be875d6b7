/*
 * Builds a searchable, filterable list of copies out of the hooks of the list tab it derives from.
 * The search field and the chips filter nothing themselves: they write to two providers, which are
 * read back to mark the chosen chip and to word the empty view. The feed holds the loaded rows,
 * and tiles, taps and the count line look their records up in it by row and tile number. A change
 * of the feed refreshes the count; a change of width or layout moves the floating add button.
 */
#include "views/staff/circulation/staff_books_tab.h"

#include "l10n/app_localizations.h"
#include "models/staff/staff_route_args.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "views/staff/circulation/staff_list_actions.h"
#include "views/staff/common/staff_list_controls.h"
#include "views/staff/common/staff_search_field.h"
#include "views/staff/common/staff_place_controls.h"
#include "widgets/app_label.h"
#include "widgets/image_loader.h"
#include "widgets/message_state_view.h"

#include <QBoxLayout>

namespace {

// The status chips: none is every copy.
const QList<std::optional<QString>>& copyStatuses()
{
    // Built once and kept for the whole run, so the returned reference stays valid. The unset
    // entry stands first and means no filter.
    static const QList<std::optional<QString>> statuses{std::nullopt, QStringLiteral("available"),
                                                        QStringLiteral("on_loan"), QStringLiteral("overdue"),
                                                        QStringLiteral("lost")};
    return statuses;
}

// The last return serves each status without a branch of its own, so an entry added to
// copyStatuses() needs a branch here too.
QString copyStatusLabel(const std::optional<QString>& status)
{
    if (!status)
        return tr2(QStringLiteral("All"), QStringLiteral("سب"));
    if (*status == QLatin1String("available"))
        return tr2(QStringLiteral("Available"), QStringLiteral("دستیاب"));
    if (*status == QLatin1String("on_loan"))
        return tr2(QStringLiteral("On loan"), QStringLiteral("جاری شدہ"));
    if (*status == QLatin1String("overdue"))
        return tr2(QStringLiteral("Overdue"), QStringLiteral("تاخیر شدہ"));
    return tr2(QStringLiteral("Lost"), QStringLiteral("گم شدہ"));
}

}  // namespace

StaffBooksTab::StaffBooksTab(ProviderContainer& container, QWidget* parent)
    : StaffListTab(container, tr2(QStringLiteral("Books"), QStringLiteral("کتابیں")), QMargins(20, 18, 20, 96), parent)
{
    setObjectName(QStringLiteral("staffBooksTab"));
    // Called from this body and not from the base constructor, where a virtual call would not yet
    // reach the overrides of this class.
    start();
}

void StaffBooksTab::addRows(QVBoxLayout* rows)
{
    // The wrapper carries the 14 below the hero as its own margin, so hiding m_heroRow on a wide
    // window takes the gap away with it.
    m_heroRow = new QWidget;
    auto* heroColumn = new QVBoxLayout(m_heroRow);
    heroColumn->setContentsMargins(0, 0, 0, 14);
    m_hero = new StaffScanHero(
        tr2(QStringLiteral("Scan a book"), QStringLiteral("کتاب اسکین کریں")),
        tr2(QStringLiteral("Issue, return or find a book by its label."),
            QStringLiteral("لیبل سے کتاب جاری کریں، واپس لیں یا تلاش کریں۔")),
        [this] { push(RouteNames::staffScan, QVariant::fromValue(StaffScanArgs{})); }, m_heroRow);
    m_hero->setObjectName(QStringLiteral("staffScanHero"));
    heroColumn->addWidget(m_hero);
    rows->addWidget(m_heroRow);

    // The field is given the text the provider already holds, so a tab made while a search is in
    // force shows that search.
    auto* search = new StaffSearchField(tr2(QStringLiteral("Search title, author, ISBN or barcode"),
                                            QStringLiteral("عنوان، مصنف، آئی ایس بی این یا بارکوڈ تلاش کریں")),
                                        m_container.read(staffCopiesSearchProvider), [this](const QString& text) {
                                            m_container.set(staffCopiesSearchProvider, text);
                                        });
    search->setObjectName(QStringLiteral("staffBooksSearch"));
    setSearchField(search);
    rows->addWidget(search);
    rows->addSpacing(12);

    // The slot has to come before showChips(), which does nothing without one. The row is filled
    // once here and again whenever the watched status calls back.
    addChipSlot(rows);
    showChips();
    m_status
        = m_container.watch(staffCopiesStatusProvider, this, [this](const std::optional<QString>&) { showChips(); });

    m_count = new AppLabel(QString(),
                           appTextStyle(TypeScale::label, {.color = AppColors::muted, .fontWeight = QFont::DemiBold}));
    m_count->setObjectName(QStringLiteral("staffBooksCount"));
    m_count->setContentsMargins(2, 14, 2, 0);
    // Hidden until showCount() finds a page with records, since it has no text before that.
    m_count->hide();
    rows->addWidget(m_count);
    rows->addSpacing(12);

    // A child of the tab and not of the rows, so it can float over the list. The test keeps a
    // second run from making a second button.
    if (!m_addBook) {
        m_addBook = new StaffAddBookButton(
            tr2(QStringLiteral("Add book"), QStringLiteral("کتاب شامل کریں")),
            [this] { push(RouteNames::staffAddCopy); }, this);
    }
}

StaffTileFeed* StaffBooksTab::makeFeed()
{
    // feed() casts the stored feed to StaffCopiesFeed without a check, so this is the type that
    // has to be made here.
    auto* feed = new StaffCopiesFeed(m_container, staffCopiesProvider);
    connect(feed, &PagedListControllerBase::changed, this, [this] { showCount(); });
    return feed;
}

StaffTileDelegate::Source StaffBooksTab::tileSource()
{
    // Looks the record up afresh on each call, because rows can change between two paints. Out of
    // range gives null: in a row of three records, tile 3 fails as 3 >= 3.
    const auto copyAt = [this](qsizetype row, int tile) -> const StaffCopy* {
        const StaffCopiesFeed* list = feed();
        if (!list || row < 0 || row >= list->rows().size() || tile >= list->rows()[row].records.size())
            return nullptr;
        // For use within the one call; the pointer does not keep the record alive when the rows
        // change.
        return &list->rows()[row].records[tile];
    };
    return {
        .tileHeight =
            [copyAt](qsizetype row, int tile, int width) {
                const StaffCopy* copy = copyAt(row, tile);
                // A tile without a record takes no height, and the two functions below draw
                // nothing and say nothing for it.
                return copy ? StaffCopyTileLook::height(*copy, width) : 0;
            },
        .paintTile =
            [this, copyAt](QPainter& painter, const QRect& rect, qsizetype row, int tile,
                           const QStyleOptionViewItem& option, bool focused) {
                if (const StaffCopy* copy = copyAt(row, tile))
                    StaffCopyTileLook::paint(painter, rect, *copy, option.direction, *m_loader,
                                             PagedListDelegate::repaintTarget(option), focused);
            },
        .tileText =
            [copyAt](qsizetype row, int tile) {
                const StaffCopy* copy = copyAt(row, tile);
                return copy ? StaffCopyTileLook::accessibleText(*copy) : QString();
            },
    };
}

QWidget* StaffBooksTab::emptyView(QWidget* parent)
{
    // The search is trimmed first, so a text of blanks alone counts as no search and leads to the
    // "No books yet" view.
    const bool filtered = m_container.read(staffCopiesStatusProvider).has_value()
        || !m_container.read(staffCopiesSearchProvider).trimmed().isEmpty();
    MessageStateView* view;
    if (filtered) {
        view = new MessageStateView(AppIcon::MenuBook,
                                    tr2(QStringLiteral("No books match."), QStringLiteral("کوئی کتاب نہیں ملی۔")),
                                    {.compact = true}, parent);
    } else {
        view = new MessageStateView(
            AppIcon::MenuBook, tr2(QStringLiteral("No books yet"), QStringLiteral("ابھی کوئی کتاب نہیں")),
            {.message
             = tr2(QStringLiteral("Add your first book with its ISBN, or import a list on the website."),
                   QStringLiteral("اپنی پہلی کتاب آئی ایس بی این سے شامل کریں، یا ویب سائٹ پر فہرست درآمد کریں۔")),
             .actionLabel = tr2(QStringLiteral("Add book"), QStringLiteral("کتاب شامل کریں")),
             .onAction = [this] { push(RouteNames::staffAddCopy); },
             .compact = true},
            parent);
    }
    view->setObjectName(QStringLiteral("staffBooksEmpty"));
    return view;
}

// A tap can arrive for a row that has gone since it was drawn, so the bounds are tested again
// before the record is read.
void StaffBooksTab::activate(qsizetype row, StaffTileHit hit)
{
    const StaffCopiesFeed* list = feed();
    if (!list || row < 0 || row >= list->rows().size() || hit.tile >= list->rows()[row].records.size())
        return;
    // The whole record travels with its id, which lets the copy page show content before its own
    // load has finished.
    const StaffCopy copy = list->rows()[row].records[hit.tile];
    push(RouteNames::staffCopy, QVariant::fromValue(StaffCopyArgs{.copyId = copy.id, .copy = copy}));
}

void StaffBooksTab::layoutChanged(bool wide)
{
    // Null until addRows() has run.
    if (m_heroRow)
        m_heroRow->setVisible(!wide);
    showCount();
    placeAddBook();
}

void StaffBooksTab::resizeEvent(QResizeEvent* event)
{
    StaffListTab::resizeEvent(event);
    // The button belongs to no layout, so nothing else moves it when the tab changes size.
    placeAddBook();
}

void StaffBooksTab::showChips()
{
    if (!hasChipSlot())
        return;
    // The row is made anew instead of updated. A tap sets the provider, its watcher calls this
    // method, and the new row marks the new status.
    StaffFilterChipRow* chips = makeStaffFilterChips<std::optional<QString>>(
        copyStatuses(), m_container.read(staffCopiesStatusProvider), copyStatusLabel, {},
        [this](const std::optional<QString>& status) { m_container.set(staffCopiesStatusProvider, status); });
    chips->setObjectName(QStringLiteral("staffBooksChips"));
    replaceChips(chips);
}

void StaffBooksTab::showCount()
{
    const StaffCopiesFeed* list = feed();
    if (!m_count || !list)
        return;
    const std::optional<StaffPage<StaffCopy>>& page = list->shownPage();
    const bool shown = page && !page->items.isEmpty();
    // The number is the page's total, not the count of its items. Without items the line is hidden
    // and its old text does not matter.
    if (shown)
        m_count->setText(staffBookCount(int(page->total)));
    m_count->setVisible(shown);
}

// The round button stands 20 from the end edge and 18 from the bottom, over the list,
// on narrow windows of a staff member with a library.
void StaffBooksTab::placeAddBook()
{
    if (!m_addBook)
        return;
    // Without a list there is nothing to add to, so the button is hidden as on a wide window.
    const bool shown = !isWide() && list();
    m_addBook->setVisible(shown);
    if (!shown)
        return;
    const QSize size = m_addBook->size();
    // The button's box holds its shadow: 6 beside the circle and 8 under it.
    const int end = 20 - 6;
    // In a tab 400 wide a box of 68 starts at 400 - 14 - 68 = 318 and ends at 386; the circle
    // inside ends 6 earlier, at 380, which is 20 from the edge. From right to left the box starts
    // at 14.
    const int x = layoutDirection() == Qt::RightToLeft ? end : width() - end - size.width();
    m_addBook->move(x, height() - (18 - 8) - size.height());
    // Widgets made after the button would otherwise lie over it.
    m_addBook->raise();
}
