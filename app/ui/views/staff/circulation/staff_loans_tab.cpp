/*
 * Shows the loans as a paged list of painted tiles, filtered by a status and a search text that
 * live in providers rather than in the tab. The chips and the search field only write to those
 * providers; showChips() rebuilds the chips when the status, the feed or the layout changes. Tiles
 * are addressed by row and position within the row, and loanAt() turns that pair into a loan. A
 * return can be started from a painted tile or from one real button that currentMoved() lays over
 * the current tile, and both paths end in confirmReturn().
 */
#include "views/staff/circulation/staff_loans_tab.h"

#include "l10n/app_localizations.h"
#include "models/staff/staff_route_args.h"
#include "route/route_names.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/tab_round.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff/circulation/staff_copy_actions.h"
#include "views/staff/circulation/staff_copy_sheets.h"
#include "views/staff/circulation/staff_list_actions.h"
#include "views/staff/common/staff_list_controls.h"
#include "views/staff/common/staff_search_field.h"
#include "views/common/staff_sheet.h"
#include "widgets/buttons.h"
#include "widgets/image_loader.h"
#include "widgets/kit_accessible.h"
#include "widgets/message_state_view.h"

#include <QBoxLayout>

namespace {

// The last label serves "active" and also any state not named here, so an unknown state still gets
// a readable chip.
QString loanStateLabel(const QString& state)
{
    if (state == QLatin1String("overdue"))
        return tr2(QStringLiteral("Overdue"), QStringLiteral("تاخیر شدہ"));
    if (state == QLatin1String("return_requested"))
        return tr2(QStringLiteral("Return requests"), QStringLiteral("واپسی کی درخواستیں"));
    if (state == QLatin1String("returned"))
        return tr2(QStringLiteral("Returned"), QStringLiteral("واپس شدہ"));
    return tr2(QStringLiteral("On loan"), QStringLiteral("جاری"));
}

}  // namespace

// A loan without a state becomes an empty string here and offers nothing. A loan that is merely
// "active" offers no return on its tile either; an overdue one does, as long as it has a copy id,
// which confirmReturn() needs, and no return time yet.
bool staffLoanOffersReturn(const StaffLoan& loan)
{
    const QString state = loan.state.value_or(QString());
    return (state == QLatin1String("overdue") || state == QLatin1String("return_requested")) && loan.copyId
        && !loan.returnedAt;
}

StaffLoansTab::StaffLoansTab(ProviderContainer& container, QWidget* parent)
    : StaffListTab(container, tr2(QStringLiteral("Loans"), QStringLiteral("اجرا")), QMargins(20, 18, 20, 28), parent)
{
    setObjectName(QStringLiteral("staffLoansTab"));
    // Called from this constructor because a virtual function called from the base constructor
    // would not reach the overrides of this class.
    start();
}

void StaffLoansTab::addRows(QVBoxLayout* rows)
{
    m_scanRow = new QWidget;
    m_scanRow->setObjectName(QStringLiteral("staffLoansScanTiles"));
    auto* scans = new QHBoxLayout(m_scanRow);
    // The gap of 14 below the tiles belongs to the row itself, so it disappears with the row when
    // layoutChanged() hides it.
    scans->setContentsMargins(0, 0, 0, 14);
    scans->setSpacing(12);
    const QString subtitle
        = tr2(QStringLiteral("Scan the book to start"), QStringLiteral("شروع کرنے کے لیے کتاب اسکین کریں"));
    // Builds a tap handler for one intent. The intent is captured by value because the handler
    // outlives this call.
    const auto scan = [this](StaffScanIntent intent) {
        return [this, intent] {
            push(RouteNames::staffScan,
                 QVariant::fromValue(StaffScanArgs{.mode = StaffScanMode::Copy, .intent = intent}));
        };
    };
    auto* issue = new StaffScanAction(AppIcon::Outbox, tr2(QStringLiteral("Issue"), QStringLiteral("جاری کریں")),
                                      subtitle, scan(StaffScanIntent::Issue), true, m_scanRow);
    issue->setObjectName(QStringLiteral("staffScanIssue"));
    auto* giveBack = new StaffScanAction(AppIcon::Inbox, tr2(QStringLiteral("Return"), QStringLiteral("واپس لیں")),
                                         subtitle, scan(StaffScanIntent::ReturnCopy), false, m_scanRow);
    giveBack->setObjectName(QStringLiteral("staffScanReturn"));
    scans->addWidget(issue, 1);
    scans->addWidget(giveBack, 1);
    rows->addWidget(m_scanRow);

    // The stored search at the time the tab is built.
    auto* search
        = new StaffSearchField(tr2(QStringLiteral("Search member or title"), QStringLiteral("ممبر یا عنوان تلاش کریں")),
                               m_container.read(staffLoansSearchProvider),
                               [this](const QString& text) { m_container.set(staffLoansSearchProvider, text); });
    search->setObjectName(QStringLiteral("staffLoansSearch"));
    setSearchField(search);
    rows->addWidget(search);
    rows->addSpacing(12);

    // The slot has to exist before showChips() runs, which returns at once without one.
    addChipSlot(rows);
    rows->addSpacing(14);
    // Forget the labels of an earlier build, or showChips() could take the row for unchanged and
    // leave the new slot unfilled.
    m_chipLabels.clear();
    showChips();
    m_status = m_container.watch(staffLoansStatusProvider, this, [this](const QString&) { showChips(); });
}

StaffTileFeed* StaffLoansTab::makeFeed()
{
    auto* feed = new StaffLoansFeed(m_container, staffLoansProvider);
    // A changed feed can bring new counts for the chips and put another loan, or none, under the
    // current position, so both the chips and the button are brought up to date.
    connect(feed, &PagedListControllerBase::changed, this, [this] {
        showChips();
        currentMoved();
    });
    // The button is made once and kept when another feed is made. It has no parent yet;
    // currentMoved() puts it into the list's viewport.
    if (!m_confirm) {
        m_confirm
            = new AppButton(tr2(QStringLiteral("Confirm return"), QStringLiteral("واپسی کی تصدیق کریں")),
                            AppButtonStyle::Outline, AppButtonOptions{.height = 40_h, .fontSize = TypeScale::body});
        m_confirm->setObjectName(QStringLiteral("staffConfirmReturn"));
        connect(m_confirm, &QAbstractButton::clicked, this, guarded("staff loans confirm return", [this] {
                    if (!list() || !tiles())
                        return;
                    // The loan is looked up at the time of the click, since this one button serves
                    // whichever tile is current.
                    const qsizetype row = list()->listModel()->recordOf(list()->currentIndex().row());
                    if (const StaffLoan* loan = loanAt(row, list()->currentItem()))
                        spawn(confirmReturn(*loan), QStringLiteral("staff loans confirm return"));
                }));
    }
    return feed;
}

// Answers null for any position outside the feed. In a two-column list whose last row holds one
// loan, tile 1 of that row is null. The row is checked before it is used as an index. The pointer
// leads into the feed's own rows, so don't keep it across anything that may change them.
const StaffLoan* StaffLoansTab::loanAt(qsizetype row, int tile) const
{
    const StaffLoansFeed* list = feed();
    if (!list || row < 0 || row >= list->rows().size() || tile < 0 || tile >= list->rows()[row].records.size())
        return nullptr;
    return &list->rows()[row].records[tile];
}

// The callbacks hold no loans, only this, and look the position up on each call. A position that
// no longer exists gets height 0, no painting, an empty text and no return.
StaffTileDelegate::Source StaffLoansTab::tileSource()
{
    return {
        .tileHeight =
            [this](qsizetype row, int tile, int width) {
                const StaffLoan* loan = loanAt(row, tile);
                // Height and painting are given the same staffLoanOffersReturn() answer, so the
                // tile has room for the button exactly when it is drawn.
                return loan ? StaffLoanTileLook::height(*loan, width, staffLoanOffersReturn(*loan)) : 0;
            },
        .paintTile =
            [this](QPainter& painter, const QRect& rect, qsizetype row, int tile, const QStyleOptionViewItem& option,
                   bool focused) {
                if (const StaffLoan* loan = loanAt(row, tile))
                    StaffLoanTileLook::paint(painter, rect, *loan, staffLoanOffersReturn(*loan), option.direction,
                                             *m_loader, PagedListDelegate::repaintTarget(option), focused);
            },
        .tileText =
            [this](qsizetype row, int tile) {
                const StaffLoan* loan = loanAt(row, tile);
                return loan ? StaffLoanTileLook::accessibleText(*loan) : QString();
            },
        .offersReturn =
            [this](qsizetype row, int tile) {
                const StaffLoan* loan = loanAt(row, tile);
                return loan && staffLoanOffersReturn(*loan);
            },
    };
}

QWidget* StaffLoansTab::emptyView(QWidget* parent)
{
    const QString state = m_container.read(staffLoansStatusProvider);
    // The default title stands for "active" and for any status without a title of its own.
    QString title = tr2(QStringLiteral("No books are on loan."), QStringLiteral("کوئی کتاب جاری نہیں۔"));
    if (state == QLatin1String("overdue"))
        title = tr2(QStringLiteral("Nothing is overdue."), QStringLiteral("کچھ بھی تاخیر شدہ نہیں۔"));
    else if (state == QLatin1String("return_requested"))
        title = tr2(QStringLiteral("No return requests."), QStringLiteral("واپسی کی کوئی درخواست نہیں۔"));
    else if (state == QLatin1String("returned"))
        title = tr2(QStringLiteral("No returns yet."), QStringLiteral("ابھی کوئی واپسی نہیں۔"));
    auto* view = new MessageStateView(AppIcon::Bookmarks, title, {.compact = true}, parent);
    view->setObjectName(QStringLiteral("staffLoansEmpty"));
    return view;
}

void StaffLoansTab::activate(qsizetype row, StaffTileHit hit)
{
    const StaffLoan* loan = loanAt(row, hit.tile);
    if (!loan)
        return;
    // A hit on the button ends here even if the loan no longer offers a return, so it never opens
    // the copy's page instead.
    if (hit.part == StaffTileHit::ConfirmReturn) {
        if (staffLoanOffersReturn(*loan))
            spawn(confirmReturn(*loan), QStringLiteral("staff loans confirm return"));
        return;
    }
    // A loan without a copy id has no page to open.
    if (loan->copyId)
        push(RouteNames::staffCopy, QVariant::fromValue(StaffCopyArgs{.copyId = *loan->copyId}));
}

// The loan is taken by value: the coroutine is suspended while a sheet is open, and the feed may
// replace its rows in the meantime.
QCoro::Task<void> StaffLoansTab::confirmReturn(StaffLoan loan)
{
    if (!loan.copyId)
        co_return;
    // The sheet works on a copy, so one is put together from what the loan knows. Its id is the
    // copy's; the loan's own id is passed to the sheet separately.
    StaffCopy copy{.id = *loan.copyId,
                   .title = loan.title,
                   .authors = loan.authors,
                   .coverUrl = loan.coverUrl,
                   .libraryName = loan.libraryName,
                   .shelfName = loan.shelfName,
                   .activeLoan
                   = StaffCopyLoan{.borrower = loan.borrower, .dueAt = loan.dueAt, .isOverdue = loan.isOverdue},
                   .canIssue = false,
                   .canReturn = true};
    // The tab may be destroyed while the sheet is open, so this must not be used after the wait
    // until self has been checked.
    const QPointer<StaffLoansTab> self(this);
    // The sheet records the return against the loan and refreshes the lists itself.
    const QVariant answer = co_await showStaffSheet(
        this, std::make_unique<StaffReturnSheet>(m_container, copy, std::optional<qint64>(loan.id)));
    // A dismissed sheet gives no StaffCopy, and then no confirmation is shown.
    if (!self || answer.metaType() != QMetaType::fromType<StaffCopy>())
        co_return;
    const StaffCopy returned = answer.value<StaffCopy>();
    // The title follows the status in the answered copy, not the condition picked in the sheet.
    const QString title = returned.status == QStringLiteral("lost")
        ? tr2(QStringLiteral("Return recorded · marked Lost"), QStringLiteral("واپسی درج · گم شدہ"))
        : tr2(QStringLiteral("Return confirmed"), QStringLiteral("واپسی کی تصدیق ہو گئی"));
    co_await showStaffDoneSheet(this, returned.location(), StaffScanIntent::ReturnCopy, title);
}

void StaffLoansTab::layoutChanged(bool wide)
{
    // The scan tiles are for narrow windows only. The row is null until addRows() has run.
    if (m_scanRow)
        m_scanRow->setVisible(!wide);
    // The layout can change the columns and with them the place of the current tile, so the button
    // is placed again.
    showChips();
    currentMoved();
}

// The real "Confirm return" stands over the drawn one of the current loan, so the
// keyboard (Tab from the list) and assistive technology reach it.
void StaffLoansTab::currentMoved()
{
    if (!m_confirm)
        return;
    PagedListView* view = list();
    if (!view || !tiles()) {
        m_confirm->hide();
        return;
    }
    // The tile rectangles are used unchanged as the button's geometry, so its parent must be the
    // viewport of the list now shown. Changing the parent hides a widget, which is why show()
    // comes at the end; the place in the Tab order is set again only when the parent changes.
    if (m_confirm->parentWidget() != view->viewport()) {
        m_confirm->setParent(view->viewport());
        takeTurnAfterHolder(m_confirm);
    }
    const qsizetype row = view->listModel()->recordOf(view->currentIndex().row());
    const int tile = view->currentItem();
    const StaffLoan* loan = loanAt(row, tile);
    if (!loan || !staffLoanOffersReturn(*loan)) {
        m_confirm->hide();
        return;
    }
    // One rectangle per column, laid out for the reading direction; tile 1 takes the second.
    // value() gives an empty rectangle instead of failing when the tile is out of range.
    const QList<QRect> rects = staffTileRects(view->recordRect(row), feed()->columns(), view->layoutDirection());
    m_confirm->setGeometry(StaffLoanTileLook::confirmReturnRect(rects.value(tile)));
    // The name includes the loan's title, because the same button stands for a different loan each
    // time the current tile moves.
    m_confirm->setAccessibleName(accessibleActionName(
        tr2(QStringLiteral("Confirm return"), QStringLiteral("واپسی کی تصدیق کریں")), loan->title.value_or(QString())));
    m_confirm->show();
}

void StaffLoansTab::showChips()
{
    if (!hasChipSlot())
        return;
    const QString current = m_container.read(staffLoansStatusProvider);
    const StaffLoansFeed* list = feed();
    // Until a page has arrived the counts are empty, so the chips show no numbers.
    const QMap<QString, qint64> counts = list && list->shownPage() ? list->shownPage()->stats : QMap<QString, qint64>();
    QList<QString> states;
    for (const QString& state : {QStringLiteral("active"), QStringLiteral("overdue"),
                                 QStringLiteral("return_requested"), QStringLiteral("returned")}) {
        // Return requests get a chip only when there are some, or when that filter is selected, so
        // the selected chip does not vanish once its count drops to 0. With active 12, overdue 3
        // and return_requested 0 while "active" is selected, the chips are active, overdue and
        // returned.
        if (state == QLatin1String("return_requested") && state != current && counts.value(state) < 1)
            continue;
        states << state;
    }
    const auto countOf = [counts](const QString& state) -> std::optional<qint64> {
        // Returned loans are shown without a number even if the page counts them. A state missing
        // from the counts also gets none, rather than a misleading 0.
        if (state == QLatin1String("returned") || !counts.contains(state))
            return std::nullopt;
        return counts.value(state);
    };
    QStringList labels;
    for (const QString& state : states)
        labels << staffFilterChipLabel(loanStateLabel(state), countOf(state));
    // A stored status that matches no chip leaves the row without a selection.
    const std::optional<int> selected
        = states.contains(current) ? std::optional<int>(int(states.indexOf(current))) : std::nullopt;
    // The same chips stay: a rebuild would lose the row's scroll and the focus.
    if (chips() && labels == m_chipLabels && selected == m_chipSelected)
        return;
    // Remembered for the comparison above: labels contain the counts, so a changed number is
    // enough to rebuild the row.
    m_chipLabels = labels;
    m_chipSelected = selected;
    // A click only stores the status. The watch set up in addRows() then calls showChips(), which
    // marks the new selection.
    StaffFilterChipRow* chips
        = makeStaffFilterChips<QString>(states, current, loanStateLabel, countOf, [this](const QString& state) {
              m_container.set(staffLoansStatusProvider, state);
          });
    chips->setObjectName(QStringLiteral("staffLoansChips"));
    replaceChips(chips);
}
