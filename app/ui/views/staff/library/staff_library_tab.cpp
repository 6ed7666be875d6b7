/*
 * Shows the libraries of a staff member as a scrolling list of drawn cards. StaffLibraryRows
 * follows the libraries' provider and cuts its answer into rows, which the tab gives to a
 * PagedListView together with a tile delegate. The delegate asks StaffLibraryCard::heightFor for a
 * tile's height and then paints a StaffLibraryCard into it, so the measure and the card's
 * constructor must agree on sizes, margins and text styles. A new staff profile rebuilds the whole
 * list, while new libraries or another window width only regroup the rows. Activating a card or
 * the create button pushes a route on the navigator.
 */
#include "views/staff/library/staff_library_tab.h"

#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/staff_names.h"
#include "utils/utils.h"
#include "views/staff/common/staff_list_feed.h"
#include "views/staff/common/staff_list_tab.h"
#include "views/staff/common/staff_list_tiles.h"
#include "views/staff/common/staff_membership_pieces.h"
#include "views/staff/common/staff_search_field.h"
#include "views/staff/library/staff_library_parts.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_layout.h"
#include "views/staff/common/staff_shared_controls.h"
#include "widgets/app_label.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/drawn_widgets.h"
#include "widgets/focus_ring.h"
#include "widgets/icon_view.h"
#include "widgets/image_loader.h"
#include "widgets/library_labels.h"
#include "widgets/paged_list_view.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QGuiApplication>
#include <QBoxLayout>
#include <QLocale>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace {

QString trimmedOf(const std::optional<QString>& value)
{
    return value.value_or(QString()).trimmed();
}

// The card's sizes, shared by the card and its measure.
constexpr qreal cardPadding = 1;
// These are design sizes. The card and heightFor both pass them through ScreenUtil::r, so a new
// size belongs here and not in one of the two.
constexpr qreal logoSize = 52;
constexpr qreal chevronSize = 22;
constexpr qreal pinSize = 15;
constexpr qreal statIconSize = 16;
constexpr int libraryGap = 12;

TextStyle nameStyle()
{
    return appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold});
}
TextStyle addressStyle()
{
    return appTextStyle(TypeScale::label, {.color = AppColors::muted});
}
// The ink is a parameter because a count may be highlighted. It has no effect on the height, so
// heightFor can measure with the primary colour alone.
TextStyle statValueStyle(const QColor& ink)
{
    return appTextStyle(TypeScale::cardTitle, {.color = ink, .fontWeight = QFont::ExtraBold});
}
TextStyle statCaptionStyle()
{
    return appTextStyle(TypeScale::caption, {.color = AppColors::muted});
}

// The spacing of the tab's and the card's columns, which they leave to the style.
int columnSpacing()
{
    // A style may answer -1 for this metric when it has no single spacing value. The floor of 0
    // keeps that from shrinking the heights that are added up from it.
    return qMax(0, QApplication::style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
}

// "Rooms", "Racks" and "Books", in the card's order.
QStringList statCaptions()
{
    // The order is fixed: the card and libraryText pair entries 0, 1 and 2 with the counts of
    // rooms, shelves and copies.
    return {tr2("Rooms", "کمرے"), tr2("Racks", "ریک"), tr2("Books", "کتابیں")};
}

// The scaled margins are cut to whole pixels here, once for both the card and its measure, so
// rounding cannot set them apart.
QMargins topMargins()
{
    return QMargins(int(14_w), int(14_h), int(12_w), int(12_h));
}
QMargins statsMargins()
{
    return QMargins(int(8_w), int(10_h), int(8_w), int(12_h));
}

}  // namespace

// Joins the location with the city and country. "North wing", "Lahore" and "Pakistan" give "North
// wing · Lahore, Pakistan". A location that already reads "Lahore, Pakistan" is left out so that
// the place is not said twice, and with nothing filled in the result is empty, which the card
// takes as a sign to make no address line.
QString staffLibraryCardAddress(const StaffManagedLibrary& library)
{
    QStringList place;
    for (const std::optional<QString>& part : {library.city, library.country}) {
        if (part && !part->isEmpty())
            place << *part;
    }
    const QString placeText = place.join(QStringLiteral(", "));
    const QString location = trimmedOf(library.location);
    QStringList line;
    if (!location.isEmpty() && location != placeText)
        line << location;
    if (!placeText.isEmpty())
        line << placeText;
    return line.join(QStringLiteral(" · "));
}

// --- StaffLibraryStat

StaffLibraryStat::StaffLibraryStat(AppIcon icon, qint64 value, const QString& caption, bool highlight, QWidget* parent)
    : QWidget(parent),
      m_valueText(Utils::formatCount(value)),
      m_ink(highlight && value > 0 ? AppColors::gold : AppColors::primary)
{
    // The colours were settled above: gold needs both the highlight and a count over zero, so a
    // highlighted 0 keeps the primary colour like its neighbours.
    setObjectName(QStringLiteral("libraryStat"));
    setAccessibleName(caption + QStringLiteral(": ") + m_valueText);
    auto* column = bareColumn(this);
    column->setSpacing(int(2_h));
    auto* line = bareRow();
    line->setSpacing(int(5_w));
    // This stretch and the one after the number share the spare width, which keeps the icon and
    // the number together in the middle of the column.
    line->addStretch(1);
    line->addWidget(new IconView(icon, ScreenUtil::r(statIconSize), m_ink, this), 0, Qt::AlignVCenter);
    auto* number = new AppLabel(m_valueText, statValueStyle(m_ink), this);
    number->setObjectName(QStringLiteral("statValue"));
    line->addWidget(number, 0, Qt::AlignVCenter);
    line->addStretch(1);
    column->addLayout(line);
    auto* label = new AppLabel(caption, statCaptionStyle(), this);
    label->setObjectName(QStringLiteral("statCaption"));
    // One line is also what heightFor allows for a caption. A second line here would not fit in
    // the measured height.
    label->setMaxLines(1);
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
}

// --- StaffLibraryCard

StaffLibraryCard::StaffLibraryCard(std::shared_ptr<ImageLoader> loader, const StaffManagedLibrary& library,
                                   std::function<void()> onTap, QWidget* parent)
    : StaffCard(nullptr, std::move(onTap), cardPadding, AppColors::surface, parent),
      m_libraryId(library.id)
{
    setObjectName(QStringLiteral("libraryCard"));
    const QString name = library.name.value_or(QString());
    setAccessibleName(name);

    // The content sits in a widget of its own inside the card. The layouts below and their spacing
    // are what heightFor adds up by hand, so a change to either has to be repeated in the other.
    auto* body = new QWidget(this);
    auto* column = bareColumn(body);
    auto* top = bareRow();
    top->setContentsMargins(topMargins());
    top->setSpacing(int(12_w));
    // The loader is moved away here, so it cannot be used further down in this constructor.
    top->addWidget(new LibraryLogo(std::move(loader), name, library.imageUrl, ScreenUtil::r(logoSize), false, body), 0,
                   Qt::AlignTop);

    auto* middle = bareColumn();
    middle->setSpacing(int(6_h));
    auto* title = new AppLabel(name, nameStyle(), body);
    title->setObjectName(QStringLiteral("libraryName"));
    title->setWordWrap(true);
    title->setMaxLines(2);
    // The name follows the direction of its own text and not that of the window. heightFor passes
    // naturalDirection for the same reason, since the wrapping is measured with it.
    readInOwnDirection(title);
    middle->addWidget(title);
    middle->addLayout(libraryBadgeRow(library, body));
    const QString address = staffLibraryCardAddress(library);
    // Without an address neither the row nor its pin is made and m_address is not set, so the
    // spacing above the row goes too. heightFor skips the same gap.
    if (!address.isEmpty()) {
        auto* row = bareRow();
        row->setSpacing(int(4_w));
        m_address = new AppLabel(address, addressStyle(), body);
        m_address->setObjectName(QStringLiteral("libraryAddress"));
        m_address->setWordWrap(true);
        m_address->setMaxLines(2);
        readInOwnDirection(m_address);
        auto* pin = new IconView(AppIcon::Place, ScreenUtil::r(pinSize), AppColors::muted, body);
        // The address can take two lines; the pin stays level with the first one instead of the
        // middle of the block.
        pin->centreOnFirstLineOf(m_address);
        row->addWidget(pin);
        row->addWidget(m_address, 1);
        middle->addLayout(row);
    }
    // Takes up spare height below the texts, so they stay at the top when the logo is taller than
    // they are or the card is given more room than it needs.
    middle->addStretch(1);
    top->addLayout(middle, 1);
    top->addWidget(new IconView(AppIcon::ChevronRight, ScreenUtil::r(chevronSize), AppColors::hint, body), 0,
                   Qt::AlignVCenter);
    // The stretch factor gives extra card height to this upper part, which leaves the counts at
    // the bottom edge.
    column->addLayout(top, 1);

    column->addWidget(new ThinRule(Qt::Horizontal, body));
    auto* stats = bareRow();
    stats->setContentsMargins(statsMargins());
    stats->setSpacing(int(6_w));
    const QStringList captions = statCaptions();
    // The three counts share one stretch factor, so the width is divided evenly between them. Only
    // the copies ask for the highlight.
    stats->addWidget(new StaffLibraryStat(AppIcon::MeetingRoom, library.roomsCount, captions[0], false, body), 1);
    stats->addWidget(new ThinRule(Qt::Vertical, body));
    stats->addWidget(new StaffLibraryStat(AppIcon::ViewAgenda, library.shelvesCount, captions[1], false, body), 1);
    stats->addWidget(new ThinRule(Qt::Vertical, body));
    stats->addWidget(new StaffLibraryStat(AppIcon::LibraryBooks, library.copiesCount, captions[2], true, body), 1);
    column->addLayout(stats);
    layout()->addWidget(body);
}

// Works out the height the constructor's layouts would take at this width, without making a
// widget, so the list can measure many tiles cheaply.
int StaffLibraryCard::heightFor(const StaffManagedLibrary& library, int width)
{
    // The top row gives the logo and the chevron their sizes and the texts between
    // them the rest; the name and the address wrap there.
    const int inset = qRound(cardPadding);
    const QMargins top = topMargins();
    const int logo = int(std::ceil(ScreenUtil::r(logoSize)));
    const int chevron = int(std::ceil(ScreenUtil::r(chevronSize)));
    const int between = int(12_w);
    // With scaling at 1 and a width of 400 this is 400 - 2 - 14 - 12 - 52 - 22 - 24 = 274 pixels
    // for the texts. The address has 274 - 15 - 4 = 255 of them, because the pin and its gap stand
    // beside it.
    const int texts = width - 2 * inset - top.left() - top.right() - logo - chevron - 2 * between;
    const int gap = int(6_h);
    const QString name = library.name.value_or(QString());
    int middle
        = AppLabel::heightAt(name, nameStyle(), StaffMeasure::labelOptions(true, naturalDirection(name), 2), texts)
        + gap + libraryBadgeRowHeight(library);
    const QString address = staffLibraryCardAddress(library);
    if (!address.isEmpty()) {
        const int pin = int(std::ceil(ScreenUtil::r(pinSize)));
        const int line = AppLabel::heightAt(address, addressStyle(),
                                            StaffMeasure::labelOptions(true, naturalDirection(address), 2),
                                            texts - pin - int(4_w));
        // The pin can be taller than a single line of small text, so the taller of the two counts.
        middle += gap + qMax(pin, line);
    }
    // The row is as tall as its tallest part. With a logo of 52, a chevron of 22 and texts of 70,
    // at scale 1, that is 14 + 70 + 12 = 96.
    const int upper = top.top() + std::max({logo, middle, chevron}) + top.bottom();

    // The counts: one line of icon and number over a one-line caption.
    const TextBlock::Options oneLine = StaffMeasure::labelOptions(false, QGuiApplication::layoutDirection(), 1);
    // The height of a single line does not depend on which digits it holds, so one "0" stands in
    // for the three numbers.
    const int value
        = qMax(int(std::ceil(ScreenUtil::r(statIconSize))),
               AppLabel::naturalSize(QStringLiteral("0"), statValueStyle(AppColors::primary), oneLine).height());
    int caption = 0;
    // The captions change with the language and stand side by side, so the tallest of them
    // decides.
    for (const QString& text : statCaptions())
        caption = qMax(caption, AppLabel::naturalSize(text, statCaptionStyle(), oneLine).height());
    const QMargins stats = statsMargins();
    const int lower = stats.top() + value + int(2_h) + caption + stats.bottom();

    // The rule between them, with the column's spacing on both sides.
    return 2 * inset + upper + 2 * columnSpacing() + 1 + lower;
}

QString StaffLibraryCard::shownAddress() const
{
    return m_address ? m_address->text() : QString();
}

// Searches the card's whole widget tree, since the counts are children of the inner body and not
// of the card itself.
QList<StaffLibraryStat*> StaffLibraryCard::stats() const
{
    return findChildren<StaffLibraryStat*>();
}

// --- StaffLibraryRows

// The libraries of the list in rows of one card, or two side by side on wide windows
// when there are two or more. It follows the libraries' provider; a reload keeps the
// list or the failure in view until its answer comes.
class StaffLibraryRows : public StaffTileFeed
{
public:
    StaffLibraryRows(ProviderContainer& container, QObject* parent) : StaffTileFeed(parent), m_container(container)
    {
        m_subscription
            = container.watch(staffLibrariesProvider, this,
                              [this](const AsyncValue<QList<StaffManagedLibrary>>& value) { follow(value); });
        // The present value is taken at once, so the rows are already filled, loading or failed
        // when the tab builds its list.
        follow(container.read(staffLibrariesProvider));
    }

    qsizetype itemCount() const override { return m_rows.size(); }
    // A lone library gets the full width even in a wide window. The wanted number is kept, so a
    // second library arriving later brings the two columns back.
    int columns() const override { return m_libraries.size() >= 2 ? m_wanted : 1; }
    void setColumns(int columns) override
    {
        // A number below 1 is refused because regroup steps through the libraries by it, and a
        // step of 0 would never end. An unchanged number returns early and so sends no needless
        // signal.
        if (columns < 1 || columns == m_wanted)
            return;
        m_wanted = columns;
        ++m_generation;
        regroup();
        Q_EMIT changed();
    }
    int tileCount(qsizetype row) const override
    {
        return row >= 0 && row < m_rows.size() ? int(m_rows[row].records.size()) : 0;
    }
    std::exception_ptr failure() const override { return m_failure; }

    // The pointer leads into m_rows, which regroup clears, so it is good only until the next
    // change of libraries or columns. A row or tile out of range gives null, and callers test for
    // that.
    const StaffManagedLibrary* library(qsizetype row, int tile) const
    {
        if (row < 0 || row >= m_rows.size() || tile < 0 || tile >= m_rows[row].records.size())
            return nullptr;
        return &m_rows[row].records[tile];
    }
    QList<StaffManagedLibrary> row(qsizetype row) const
    {
        return row >= 0 && row < m_rows.size() ? m_rows[row].records : QList<StaffManagedLibrary>();
    }

    // The whole list comes in one answer.
    QCoro::Task<void> loadMore() override { co_return; }
    // Drops the provider's answer and waits for a new one, which reaches the rows through follow.
    // The task therefore ends normally even when the load fails, and no member is touched after
    // the wait.
    QCoro::Task<void> reset() override
    {
        ProviderContainer& container = m_container;
        container.invalidate(staffLibrariesProvider);
        try {
            co_await container.future(staffLibrariesProvider);
        } catch (...) {
            // The list shows the failure itself.
        }
    }

private:
    void follow(const AsyncValue<QList<StaffManagedLibrary>>& value)
    {
        // While a refresh runs, what is on screen stays. The first value is let through even so,
        // because there is nothing yet to keep.
        if (value.isRefreshing() && m_followed)
            return;
        m_followed = true;
        ++m_generation;
        // The earlier outcome is wiped first, so each of the three branches below sets just what
        // differs: a failure, a load under way, or a list.
        m_libraries.clear();
        m_failure = nullptr;
        m_errorText.reset();
        m_loading = false;
        m_loaded = true;
        // A failure counts as loaded with no libraries. An error seen while a new load is already
        // running is not taken as the outcome.
        if (value.hasError() && !value.isLoading()) {
            m_failure = value.error();
            // Set but empty: the text is present as a sign of failure, while the exception itself
            // is kept in m_failure.
            m_errorText = QString();
        } else if (!value.hasValue() || (value.isLoading() && !value.isRefreshing())) {
            m_loading = true;
            m_loaded = false;
        } else {
            m_libraries = *value.value();
        }
        // The provider answers with the whole list, so there is one page once it is loaded and the
        // total is simply the list's size.
        m_page = m_loaded ? 1 : 0;
        m_total = m_libraries.size();
        // The rows must be rebuilt before the signal, because listeners read them as soon as it is
        // sent.
        regroup();
        Q_EMIT changed();
    }

    void regroup()
    {
        m_rows.clear();
        const int count = columns();
        // Five libraries in two columns give rows starting at 0, 2 and 4. The last holds a single
        // library, since mid stops at the end of the list.
        for (qsizetype at = 0; at < m_libraries.size(); at += count)
            m_rows.append(StaffTileRow<StaffManagedLibrary>{at, m_libraries.mid(at, count)});
    }

    ProviderContainer& m_container;
    Subscription m_subscription;
    QList<StaffManagedLibrary> m_libraries;
    QList<StaffTileRow<StaffManagedLibrary>> m_rows;
    std::exception_ptr m_failure;
    // The number of columns the window has room for, which columns() may lower to 1.
    int m_wanted = 1;
    bool m_followed = false;
};

namespace {

// The cards the list draws, with the current one ringed while the list has the focus.
class DrawnLibraryCards
{
public:
    explicit DrawnLibraryCards(std::shared_ptr<ImageLoader> loader)
        : m_cards([loader = std::move(loader)](const StaffManagedLibrary& library) {
              // Drawn only: a click reaches the list, which opens the library.
              return std::make_unique<StaffLibraryCard>(loader, library, std::function<void()>());
          })
    { }

    void paint(QPainter& painter, const QRect& tile, const StaffManagedLibrary& library, Qt::LayoutDirection direction,
               bool focused)
    {
        m_cards.paint(painter, tile, library, direction);
        // The ring is painted after the card so that it lies on top of it.
        if (focused)
            FocusRing::paint(painter, {QRectF(tile), 14_r});
    }

private:
    DrawnWidgets<StaffManagedLibrary, StaffLibraryCard> m_cards;
};

// The card in words, for the delegate's tile text, because a drawn card has no labels of its own
// in the widget tree.
QString libraryText(const StaffManagedLibrary& library)
{
    QStringList parts{library.name.value_or(QString()), LibraryLabels::type(library.type)};
    if (!library.isActive())
        parts << library.status.value_or(QString());
    const QStringList captions = statCaptions();
    parts << staffLibraryCardAddress(library)
          << captions[0] + QStringLiteral(": ") + Utils::formatCount(library.roomsCount)
          << captions[1] + QStringLiteral(": ") + Utils::formatCount(library.shelvesCount)
          << captions[2] + QStringLiteral(": ") + Utils::formatCount(library.copiesCount);
    // Takes out what was missing, such as a name or an address, so that no two commas follow each
    // other. The counts stay even at zero, since their captions make them non-empty.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

}  // namespace

// --- StaffLibraryTab

StaffLibraryTab::StaffLibraryTab(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_loader(container.read(imageLoaderProvider)),
      m_rows(new StaffLibraryRows(container, this))
{
    setObjectName(QStringLiteral("staffLibraryTab"));
    setAutoFillBackground(true);
    QPalette sand = palette();
    sand.setColor(QPalette::Window, AppColors::sand);
    setPalette(sand);
    bareColumn(this);

    // The columns are set before the list exists, so its first layout already has the right rows.
    // The watch below covers later changes of width.
    m_rows->setColumns(isStaffWideLayout(this) ? 2 : 1);
    new StaffLayoutWatch(this, [this](bool wide) { m_rows->setColumns(wide ? 2 : 1); });
    // A logo arrived: the cards on screen are drawn again.
    connect(m_loader.get(), &ImageLoader::finished, this, [this] {
        if (m_list)
            m_list->viewport()->update();
    });
    // The role in the header and the right to create a library both come from the profile, so a
    // change of it rebuilds the list.
    m_profile = container.watch(staffProfileProvider, this, [this](const auto&) { rebuild(); });
    rebuild();
}

// A parent deletes its children in the order they were added, which would take the rows, made in
// the constructor, before the lists. Deleting the lists here turns that order round.
StaffLibraryTab::~StaffLibraryTab()
{
    // The lists read the rows until they go, one given up on a rebuild among them.
    qDeleteAll(findChildren<PagedListView*>(QString(), Qt::FindDirectChildrenOnly));
}

QCoro::Task<void> StaffLibraryTab::refresh()
{
    return m_rows->reset();
}

void StaffLibraryTab::rebuild()
{
    // The old list is hidden at once but deleted later, as its own code may still be running when
    // the rebuild is called.
    if (m_list) {
        m_list->hide();
        m_list->deleteLater();
    }
    // The button belongs to the old list's footer and goes with it. makeFooter sets it again if
    // the new footer has one.
    m_create = nullptr;
    auto* header = new QWidget;
    auto* rows = bareColumn(header);
    rows->setSpacing(0);
    rows->addWidget(new StaffTabHeader(tr2("Your libraries", "آپ کی لائبریریاں"),
                                       staffRoleLabel(m_container.read(staffProfileProvider)), header));
    rows->addSpacing(int(18_h) + columnSpacing());

    // The paint callback below holds this, so the drawing helper lives as long as the delegate and
    // is replaced on each rebuild.
    auto cards = std::make_shared<DrawnLibraryCards>(m_loader);
    // The callbacks watch the rows instead of owning them. If the rows are gone they answer with
    // one column, no tiles, no height and no text.
    const QPointer<StaffLibraryRows> feed(m_rows);
    m_tiles = new StaffTileDelegate({
        .columns = [feed] { return feed ? feed->columns() : 1; },
        .tileCount = [feed](qsizetype row) { return feed ? feed->tileCount(row) : 0; },
        .tileHeight =
            [feed](qsizetype row, int tile, int width) {
                const StaffManagedLibrary* library = feed ? feed->library(row, tile) : nullptr;
                return library ? StaffLibraryCard::heightFor(*library, width) : 0;
            },
        .paintTile =
            [feed, cards](QPainter& painter, const QRect& rect, qsizetype row, int tile,
                          const QStyleOptionViewItem& option, bool focused) {
                if (const StaffManagedLibrary* library = feed ? feed->library(row, tile) : nullptr)
                    cards->paint(painter, rect, *library, option.direction, focused);
            },
        .tileText =
            [feed](qsizetype row, int tile) {
                const StaffManagedLibrary* library = feed ? feed->library(row, tile) : nullptr;
                return library ? libraryText(*library) : QString();
            },
        .gap = libraryGap,
    });
    m_list = new PagedListView(
        m_rows, m_tiles,
        staffListViewOptions(
            {.headers = {header},
             .padding = QMarginsF(20, 18, 20, 28),
             .footerFor = [this](PagedListFooter state, QWidget* parent) { return makeFooter(int(state), parent); }}),
        this);
    m_list->setObjectName(QStringLiteral("staffLibraryList"));
    // The viewport would otherwise use the palette's Base colour; the Window role lets the tab's
    // sand show behind the cards.
    m_list->viewport()->setBackgroundRole(QPalette::Window);
    // A Qt view does not own its delegate. The delegate is made before the list, so it is handed
    // over here and then goes with that list.
    m_tiles->setParent(m_list);
    connect(m_list, &PagedListView::recordActivated, this,
            guarded("StaffLibraryTab activate", [this](qsizetype row, int action) {
                // An action that names a tile makes that tile the current one before it is opened.
                // Any other action opens the tile that is already current.
                const std::optional<StaffTileHit> hit = StaffTileHit::fromAction(action);
                if (hit)
                    m_list->setCurrentItem(hit->tile);
                activate(row, hit ? hit->tile : m_list->currentItem());
            }));
    // The cast relies on the column layout that the constructor gave the tab before its first
    // rebuild.
    static_cast<QVBoxLayout*>(this->layout())->addWidget(m_list);
}

// The state is a PagedListFooter passed as a number. States other than None and End get the shared
// staff footer, with a retry that refreshes the rows and a view for having no library; those two
// get a widget made here, which stays empty when there is no button to show.
QWidget* StaffLibraryTab::makeFooter(int state, QWidget* parent)
{
    const auto footer = PagedListFooter(state);
    if (footer != PagedListFooter::None && footer != PagedListFooter::End) {
        m_footer = staffListFooter(
            m_container, m_rows, footer, parent, [this] { spawn(refresh(), QStringLiteral("StaffLibraryTab retry")); },
            [this](QWidget* parent) { return new StaffNoLibraryView(m_container, parent); });
        return m_footer;
    }
    // After the cards, for staff who may: "Create library".
    auto* end = new QWidget(parent);
    auto* column = bareColumn(end);
    const std::optional<StaffProfile> profile = m_container.read(staffProfileProvider);
    // The button needs at least one card above it, a profile that is present and the permission in
    // it. While the profile is missing no button is made, and its arrival rebuilds the list.
    if (m_rows->itemCount() > 0 && profile && profile->permissions.canCreateLibrary) {
        m_create = new AppButton(tr2("Create library", "لائبریری بنائیں"), AppButtonStyle::Outline,
                                 {.icon = AppIcon::Add, .height = 48_h}, end);
        m_create->setObjectName(QStringLiteral("createLibraryButton"));
        connect(m_create, &QAbstractButton::clicked, this,
                guarded("StaffLibraryTab create", [this] { open(RouteNames::staffLibraryForm); }));
        column->addSpacing(columnSpacing() + 4);
        column->addWidget(m_create);
    }
    m_footer = end;
    return end;
}

QList<StaffManagedLibrary> StaffLibraryTab::librariesInRow(qsizetype row) const
{
    return m_rows->row(row);
}

// What the tab is showing at the moment: the list when it has rows, otherwise the footer last
// made, which carries the loading, failed or empty state.
QWidget* StaffLibraryTab::body() const
{
    return m_rows->itemCount() > 0 ? static_cast<QWidget*>(m_list) : m_footer.data();
}

void StaffLibraryTab::activate(qsizetype row, int tile)
{
    // The id is copied into the argument before the route is pushed, so a reload of the rows
    // afterwards cannot affect it. A tile that no longer exists opens nothing.
    if (const StaffManagedLibrary* library = m_rows->library(row, tile))
        open(RouteNames::staffLibraryDetail, QVariant::fromValue(library->id));
}

void StaffLibraryTab::open(const QString& route, const QVariant& argument)
{
    // Without a navigator above the tab the request is dropped quietly.
    if (Navigator* stack = Navigator::of(this))
        stack->pushNamed(route, argument);
}
