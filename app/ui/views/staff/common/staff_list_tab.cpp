/*
 * Builds a staff tab around a painted tile list and rebuilds it when the staff member goes from no
 * library to at least one, or back. start() subscribes to the profile and the window width, then
 * build() makes the header rows and either the invitation or the feed, delegate and list view. The
 * feed drives everything after that: its page state picks the footer, its column count shapes the
 * tiles, and scrolling near the end asks it for more. Selection, model and resize events all end
 * in currentMoved(), where a subclass can follow the current tile.
 */
#include "views/staff/common/staff_list_tab.h"

#include "providers/staff_state.h"
#include "theme/app_colors.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/staff_names.h"
#include "views/staff/common/staff_list_controls.h"
#include "views/staff/common/staff_search_field.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_layout.h"
#include "views/staff/common/staff_shared_controls.h"
#include "widgets/bare_layout.h"
#include "widgets/image_loader.h"
#include "widgets/page_scaffolds.h"

#include <QBoxLayout>
#include <QItemSelectionModel>

StaffListTab::StaffListTab(ProviderContainer& container, const QString& title, const QMargins& margins, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_loader(container.read(imageLoaderProvider)),
      m_title(title),
      m_margins(margins),
      m_body(bareColumn(this))
{
    setAutoFillBackground(true);
    QPalette sand = palette();
    sand.setColor(QPalette::Window, AppColors::sand);
    setPalette(sand);
}

// Kept out of the constructor because build() calls addRows(), makeFeed() and tileSource(), which
// reach the subclass only once its own constructor is running.
void StaffListTab::start()
{
    // A library added or taken away builds the tab again; other profile changes
    // leave it as it is.
    m_profile = m_container.watch(staffProfileProvider, this, [this](const std::optional<StaffProfile>&) { build(); });
    // The width is noted even without a list, so a list built later starts with the right number
    // of columns.
    m_layout = new StaffLayoutWatch(this, [this](bool wide) {
        m_wide = wide;
        if (m_list)
            followLayout(wide);
    });
    // Read before build(), which ends by handing m_wide to followLayout().
    m_wide = isStaffWideLayout(this);
    build();
}

void StaffListTab::build()
{
    const std::optional<StaffProfile> profile = m_container.read(staffProfileProvider);
    const bool hasLibrary = profile && !profile->libraries.isEmpty();
    // m_hasLibrary is empty before the first build, so that call always gets past this test, even
    // for a profile without libraries.
    if (m_hasLibrary == hasLibrary)
        return;
    m_hasLibrary = hasLibrary;
    if (m_content)
        m_content->deleteLater();
    // These are plain pointers into the old content, which is deleted on a later turn; cleared
    // here, list(), tiles() and searchField() return null until the new ones are set.
    m_list = nullptr;
    m_tiles = nullptr;
    m_search = nullptr;
    if (m_feed)
        m_feed->deleteLater();

    auto* top = new QWidget;
    top->setObjectName(QStringLiteral("staffListTop"));
    auto* rows = bareColumn(top, 0);
    rows->addWidget(new StaffTabHeader(m_title, staffRoleLabel(profile), top));
    rows->addSpacing(14);

    if (!hasLibrary) {
        // Only the header and the invitation: no list, and so no request.
        auto* page = new ScrollingPage;
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(m_margins.left(), m_margins.top(), m_margins.right(), 28);
        column->addWidget(top);
        column->addWidget(new StaffNoLibraryView(m_container, content));
        column->addStretch();
        page->setContent(content);
        m_content = page;
        m_body->addWidget(page);
        return;
    }

    if (profile->libraries.size() >= 2) {
        rows->addWidget(new StaffLibrarySwitcher(m_container, false, top), 0, Qt::AlignLeading);
        rows->addSpacing(14);
    }
    // Runs before makeFeed(), so a subclass cannot count on the new feed while it makes its rows.
    addRows(rows);

    m_feed = makeFeed();
    StaffTileDelegate::Source source = tileSource();
    // The closures hold a guarded pointer: should the delegate be asked after the feed is gone, it
    // sees one column and no tiles.
    source.columns = [feed = m_feed] { return feed ? feed->columns() : 1; };
    source.tileCount = [feed = m_feed](qsizetype row) { return feed ? feed->tileCount(row) : 0; };
    m_tiles = new StaffTileDelegate(std::move(source));
    m_list = new PagedListView(
        m_feed, m_tiles,
        staffListViewOptions(
            {.headers = {top},
             .padding = QMarginsF(m_margins.left(), m_margins.top(), m_margins.right(), m_margins.bottom()),
             .footerFor = [this](PagedListFooter state, QWidget* parent) { return makeListFooter(state, parent); }}));
    m_list->setObjectName(QStringLiteral("staffTileList"));
    // Window is the role the constructor's palette made sand, so the list has the same ground as
    // the tab.
    m_list->viewport()->setBackgroundRole(QPalette::Window);
    // The list owns the feed from here on, so deleting the content takes both.
    m_feed->setParent(m_list);
    staffOnScrollNearEnd(m_list, [feed = m_feed] {
        if (feed)
            spawn(feed->loadMore(), QStringLiteral("staff list near end"));
    });
    // A grown last row of two tiles is drawn anew with the rows below it.
    connect(m_feed, &PagedListControllerBase::changed, m_list, [list = m_list] { list->viewport()->update(); });
    connect(m_list, &PagedListView::recordActivated, this,
            guarded("staff list activate", [this](qsizetype row, int action) {
                // An action of 1 or more names a tile and its part. Action 0 names none and opens
                // the current tile; negative values are ignored.
                const std::optional<StaffTileHit> hit = StaffTileHit::fromAction(action);
                if (hit) {
                    m_list->setCurrentItem(hit->tile);
                    activate(row, *hit);
                } else if (action == 0) {
                    activate(row, StaffTileHit{.tile = m_list->currentItem()});
                }
            }));
    m_list->installEventFilter(this);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { currentMoved(); });
    connect(m_list, &PagedListView::currentItemChanged, this, [this] { currentMoved(); });
    connect(m_list->listModel(), &QAbstractItemModel::modelReset, this, [this] { currentMoved(); });
    connect(m_list->listModel(), &QAbstractItemModel::rowsInserted, this, [this] { currentMoved(); });
    m_content = m_list;
    m_body->addWidget(m_list);
    // A new feed starts with one column, so a wide window has to be applied once the list stands.
    followLayout(m_wide);
}

void StaffListTab::followLayout(bool wide)
{
    if (m_feed)
        m_feed->setColumns(wide ? 2 : 1);
    layoutChanged(wide);
}

QWidget* staffListFooter(ProviderContainer& container, StaffTileFeed* feed, PagedListFooter state, QWidget* parent,
                         const std::function<void()>& retry, const std::function<QWidget*(QWidget*)>& emptyView)
{
    // The feed is a guarded pointer in the tab and may be null by now; the list still gets a
    // widget.
    if (!feed)
        return new QWidget(parent);
    const bool hasRows = feed->itemCount() > 0;
    // The footer's button may outlive the feed, so the callback checks a guarded pointer.
    const auto loadMore = [feed = QPointer<PagedListControllerBase>(feed)] {
        if (feed)
            spawn(feed->loadMore(), QStringLiteral("staff list load more"));
    };
    switch (state) {
    case PagedListFooter::Loading:
        if (!hasRows)
            return new StaffListLoading(parent);
        return new StaffLoadMoreFooter(feed->page(), feed->lastPage(), true, false, loadMore, parent);
    case PagedListFooter::Error:
        // failure() belongs to the first page. When a later page fails the rows stay, and the
        // load-more footer offers the retry instead.
        if (!hasRows)
            return new StaffLoadError(container, feed->failure(), retry, parent);
        return new StaffLoadMoreFooter(feed->page(), feed->lastPage(), false, true, loadMore, parent);
    case PagedListFooter::Empty:
        return emptyView(parent);
    case PagedListFooter::None:
    case PagedListFooter::End:
        break;
    }
    return new StaffLoadMoreFooter(feed->page(), feed->lastPage(), false, false, loadMore, parent);
}

QWidget* StaffListTab::makeListFooter(PagedListFooter state, QWidget* parent)
{
    return staffListFooter(
        m_container, m_feed, state, parent, [this] { refresh(); },
        [this](QWidget* parent) { return emptyView(parent); });
}

void StaffListTab::refresh()
{
    if (m_feed)
        spawn(m_feed->reset(), QStringLiteral("staff list refresh"));
}

// Must run before replaceChips(), which adds to the layout made here without checking for the
// slot.
void StaffListTab::addChipSlot(QVBoxLayout* rows)
{
    m_chipSlot = new QWidget;
    bareColumn(m_chipSlot);
    rows->addWidget(m_chipSlot);
}

void StaffListTab::replaceChips(QWidget* chips)
{
    // The old row may hold the chip whose click got here: it goes on the next turn.
    if (m_chips) {
        // Hidden at once, or the old and new chips would both show until the deletion runs.
        m_chips->hide();
        m_chips->deleteLater();
    }
    m_chips = chips;
    m_chipSlot->layout()->addWidget(chips);
}

void StaffListTab::push(const QString& route, const QVariant& arguments)
{
    // Without a Navigator above the tab the push does nothing.
    if (Navigator* stack = Navigator::of(this))
        stack->pushNamed(route, arguments);
}

bool StaffListTab::eventFilter(QObject* watched, QEvent* event)
{
    // The view lays its rows out when it handles the resize: after this filter.
    if (watched == m_list && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(
            this, [this] { currentMoved(); }, Qt::QueuedConnection);
    // The resize is only observed; passing it on lets the list handle it.
    return QWidget::eventFilter(watched, event);
}
