/*
 * Shows places as painted cards and keeps one real card widget over the current row. The delegate
 * measures rows and paints cards from the shared rows object. It also tells whether a click fell
 * on the edit button, and the list passes that answer to activate, which calls onOpen or onEdit.
 * Changes of the current row, the model, the scroll position or the geometry lead to
 * placeLiveCard, which moves, replaces or removes the live card. The callbacks come from the
 * options, and an absent one leaves its action out.
 */
#include "views/staff/common/staff_place_list.h"

#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff/common/staff_list_tab.h"
#include "views/staff/common/staff_membership_pieces.h"
#include "views/staff/common/staff_search_field.h"
#include "widgets/app_label.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLayout>
#include <QScrollBar>

namespace {

StaffPlaceCardOptions cardOptions(const StaffPlace& place, const StaffPlaceListOptions& options)
{
    // The callbacks stay empty here so that the same options serve the painted cards; makeCard
    // fills them in for a card that is a real widget.
    return {.icon = options.icon,
            .title = place.title,
            .lines = place.lines,
            .onTap = {},
            .onEdit = {},
            .editTooltip = options.editTooltip,
            .racks = place.racks,
            .books = place.books,
            .onDelete = {},
            .dismissKey = options.keyPrefix + QLatin1Char('-') + QString::number(place.id)};
}

int textHeight(const QString& text, const TextStyle& style, int width)
{
    // Each text is measured in its own natural direction, so Urdu and English texts in one card
    // can differ.
    return AppLabel::heightAt(text, style, StaffMeasure::labelOptions(true, naturalDirection(text), 2), width);
}

}  // namespace

// --- StaffPlaceDelegate

StaffPlaceDelegate::StaffPlaceDelegate(const StaffPlaceRows* rows, const StaffPlaceListOptions& options,
                                       QObject* parent)
    : PagedListDelegate(parent),
      m_rows(rows),
      m_options(options),
      m_drawn([options](const StaffPlace& place) {
          // Drawn only: a click reaches the list, which acts on the record.
          return std::make_unique<StaffPlaceCard>(cardOptions(place, options));
      })
{ }

StaffPlaceDelegate::~StaffPlaceDelegate() = default;

StaffPlaceCard* StaffPlaceDelegate::makeCard(const StaffPlace& place, QWidget* parent) const
{
    // Each callback holds its own copy of the place, so a card still acts on the right record
    // after the rows are reloaded. Without a parent the caller owns the card, as frameAt does.
    StaffPlaceCardOptions options = cardOptions(place, m_options);
    const StaffPlaceListOptions& actions = m_options;
    if (actions.onOpen)
        options.onTap = [open = actions.onOpen, place] { open(place); };
    if (actions.onEdit)
        options.onEdit = [edit = actions.onEdit, place] { edit(place); };
    if (actions.onDelete)
        options.onDelete = [remove = actions.onDelete, place] { return remove(place); };
    return new StaffPlaceCard(options, parent);
}

StaffPlaceDelegate::Frame StaffPlaceDelegate::frameAt(int width) const
{
    // One sample card is laid out for each width and the result kept, so measuring a long list
    // builds no card per row. For example, a card 400 wide whose title gets 290 leaves besideTexts
    // at 110. If no title label is found, besideTexts is the whole width and cardHeight falls back
    // to a text width of 1.
    if (const auto found = m_frames.constFind(width); found != m_frames.cend())
        return *found;
    // A card with a one-line title and no lines tells what the texts leave.
    const StaffPlace sample{.title = QStringLiteral("R"),
                            .racks
                            = m_options.keyPrefix == QLatin1String("room") ? std::optional<int>(0) : std::nullopt};
    StaffPlaceCard* card = makeCard(sample);
    // The sample is never shown, so the style must be applied by hand before its size means
    // anything.
    card->ensurePolished();
    card->resize(width, card->heightForWidth(width));
    // No layout pass comes to a hidden card by itself. The face is sized and its layout activated
    // here, or the title's width below would not be the one laid out for this width.
    card->face()->resize(card->size());
    if (QLayout* layout = card->face()->layout())
        layout->activate();
    const auto* title = card->findChild<AppLabel*>(QStringLiteral("placeTitle"));
    Frame frame{.besideTexts = width - (title ? title->width() : 0), .base = card->heightForWidth(width)};
    delete card;
    // Resizing a window passes through many widths. The cache is emptied once it holds nine, and
    // the frame just measured goes in afterwards.
    if (m_frames.size() > 8)
        m_frames.clear();
    m_frames.insert(width, frame);
    return frame;
}

int StaffPlaceDelegate::cardHeight(const StaffPlace& place, int width) const
{
    // The base already holds a one-line title, so that line is taken off and the real title added.
    // With a base of 80, a line of 24 and a title that wraps to 48, the card is 104 high; one
    // detail line of 16 with a gap of 4 makes it 124.
    const Frame frame = frameAt(width);
    const int texts = qMax(1, width - frame.besideTexts);
    const TextStyle titleStyle = appTextStyle(TypeScale::bodyLarge, {.fontWeight = QFont::Bold});
    const TextStyle lineStyle = appTextStyle(TypeScale::label);
    int height
        = frame.base + textHeight(place.title, titleStyle, texts) - textHeight(QStringLiteral("R"), titleStyle, texts);
    for (const QString& line : place.lines) {
        // A line of nothing but spaces adds neither its text nor the gap above it.
        if (!line.trimmed().isEmpty())
            height += int(4_h) + textHeight(line, lineStyle, texts);
    }
    return height;
}

int StaffPlaceDelegate::rowHeight(qsizetype record, int width) const
{
    // The row is the card plus the gap beneath it, so a card of 124 needs a row of 134. A missing
    // record, or rows that are already destroyed, give 0.
    const StaffPlace* place = m_rows ? m_rows->place(record) : nullptr;
    return place ? cardHeight(*place, width) + gap : 0;
}

QRectF StaffPlaceDelegate::cardRect(const QStyleOptionViewItem& option) const
{
    // Takes off the gap that rowHeight added, at the bottom only. Painting and hit testing both
    // start from this rectangle, so they agree on where the card ends.
    return QRectF(option.rect.adjusted(0, 0, 0, -gap));
}

void StaffPlaceDelegate::paintRow(QPainter* painter, const QStyleOptionViewItem& option, qsizetype record) const
{
    const StaffPlace* place = m_rows ? m_rows->place(record) : nullptr;
    const QRect card = cardRect(option).toRect();
    if (!place || card.isEmpty() || !exposes(painter, card))
        return;
    m_drawn.paint(*painter, card, *place, option.direction);
}

QString StaffPlaceDelegate::rowAccessibleText(qsizetype record) const
{
    const StaffPlace* place = m_rows ? m_rows->place(record) : nullptr;
    if (!place)
        return {};
    // Joins the title, the lines and the counts with commas. The rack count is left out when the
    // place has none, and empty strings are removed so that no comma stands alone.
    QStringList parts{place->title};
    parts << place->lines;
    if (place->racks)
        parts << staffRackCount(*place->racks);
    parts << staffBookCount(place->books);
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

int StaffPlaceDelegate::rowActionAt(qsizetype record, const QStyleOptionViewItem& option, const QPoint& position) const
{
    const StaffPlace* place = m_rows ? m_rows->place(record) : nullptr;
    const QRect card = cardRect(option).toRect();
    if (!place || card.isEmpty())
        return Open;
    // A painted row has no button to ask, so the drawn card is laid out at the same size and
    // direction and its edit button's rectangle is read from it.
    StaffPlaceCard* drawn = m_drawn.widgetFor(*place, card.size(), option.direction);
    QAbstractButton* edit = drawn->editButton();
    const QRect editRect(edit->mapTo(drawn, QPoint(0, 0)), edit->size());
    // The position is moved into the card's own coordinates first: with the card at (20, 100), a
    // click at (380, 130) is tested as (360, 30). Whatever misses the button counts as Open, the
    // gap below the card included.
    return editRect.contains(position - card.topLeft()) ? Edit : Open;
}

// --- StaffPlaceList

StaffPlaceList::StaffPlaceList(ProviderContainer& container, StaffPlaceRows* rows, const StaffPlaceListOptions& options,
                               QList<QWidget*> headers, std::function<QWidget*(QWidget* parent)> emptyView,
                               QWidget* parent)
    : StaffPlaceList(container, rows, options, std::move(headers), std::move(emptyView),
                     std::make_shared<QPointer<QWidget>>(), parent)
{ }

// The footer is first made while the view is built, before this list is one: it
// keeps what it made in stateView, not in the list.
StaffPlaceList::StaffPlaceList(ProviderContainer& container, StaffPlaceRows* rows, const StaffPlaceListOptions& options,
                               QList<QWidget*> headers, std::function<QWidget*(QWidget* parent)> emptyView,
                               std::shared_ptr<QPointer<QWidget>> stateView, QWidget* parent)
    : PagedListView(
        rows, new StaffPlaceDelegate(rows, options),
        staffListViewOptions({.headers = std::move(headers),
                              .padding = QMarginsF(20, 8, 20, 28),
                              .footerFor = [stateView, &container, rows = QPointer<StaffPlaceRows>(rows),
                                            emptyView](PagedListFooter state, QWidget* parent) -> QWidget* {
                                  // With nothing to tell, or with the rows gone, the footer is an
                                  // empty widget rather than null, so stateView still has
                                  // something to point at.
                                  if (state == PagedListFooter::None || state == PagedListFooter::End || !rows)
                                      *stateView = new QWidget(parent);
                                  else
                                      *stateView = staffListFooter(
                                          container, rows, state, parent,
                                          [rows] {
                                              // The button may outlive the rows, so the guarded
                                              // pointer is tested again at the click.
                                              if (rows)
                                                  spawn(rows->reset(), QStringLiteral("StaffPlaceList retry"));
                                          },
                                          emptyView);
                                  return stateView->data();
                              },
                              .swipeToDismiss = bool(options.onDelete)}),
        parent),
      m_rows(rows),
      m_cards(static_cast<StaffPlaceDelegate*>(recordDelegate())),
      m_options(options),
      m_stateView(std::move(stateView))
{
    // The list takes ownership of the rows it was given and of the delegate, which was made
    // without a parent. The caller must pass real rows and not delete them itself.
    m_rows->setParent(this);
    m_cards->setParent(this);
    viewport()->setBackgroundRole(QPalette::Window);
    connect(this, &PagedListView::recordActivated, this,
            guarded("StaffPlaceList activate", [this](qsizetype row, int action) { activate(row, action); }));
    connect(this, &PagedListView::recordDismissed, this, guarded("StaffPlaceList dismiss", [this](qsizetype row) {
                if (const StaffPlace* place = m_rows->place(row); place && m_options.onDelete)
                    spawn(m_options.onDelete(*place), QStringLiteral("StaffPlaceList delete"));
            }));
    // The live card is a child of the viewport and not part of the model, so each of these changes
    // must put it back over its row. Repeated calls are cheap, as an unchanged place only has its
    // card moved.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { placeLiveCard(); });
    connect(listModel(), &QAbstractItemModel::modelReset, this, [this] { placeLiveCard(); });
    connect(listModel(), &QAbstractItemModel::layoutChanged, this, [this] { placeLiveCard(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeLiveCard(); });
}

StaffPlaceCard* StaffPlaceList::focusPlace(qint64 id)
{
    // Looks through the loaded places only; an id that is not among them gives null and leaves the
    // current row alone.
    for (qsizetype row = 0; row < m_rows->places().size(); ++row) {
        if (m_rows->places()[row].id == id) {
            // A record's number is not its model row, so recordRow translates it.
            setCurrentIndex(listModel()->index(listModel()->recordRow(row)));
            // currentChanged is silent when the row was current already, so the card is placed
            // here as well.
            placeLiveCard();
            return m_live;
        }
    }
    return nullptr;
}

void StaffPlaceList::activate(qsizetype row, int action)
{
    const StaffPlace* place = m_rows->place(row);
    if (!place)
        return;
    // A card that opens nothing is edited from the row itself.
    if (action == StaffPlaceDelegate::Edit || !m_options.onOpen) {
        // Reached by a click on the edit button, or by any click when there is no onOpen. Without
        // onEdit too, the click does nothing.
        if (m_options.onEdit)
            m_options.onEdit(*place);
        return;
    }
    // onOpen is set here, since the branch above returns when it is empty.
    m_options.onOpen(*place);
}

void StaffPlaceList::placeLiveCard()
{
    // Ends in one of three ways: no current place removes the card, the same place moves it, and
    // another place or changed contents replace it.
    const qsizetype row = listModel()->recordOf(currentIndex().row());
    const StaffPlace* place = currentIndex().isValid() ? m_rows->place(row) : nullptr;
    if (!place) {
        // A card being deleted stays until its answer.
        if (m_live && !m_live->isDeleting()) {
            m_live->hide();
            // Deleted later, not at once, because this can run while the card is still handling an
            // event of its own.
            m_live->deleteLater();
            m_live.clear();
            m_livePlace.reset();
        }
        return;
    }
    // The whole place is compared, not just its id. If the book count of the current room goes
    // from 3 to 4, the card is made anew, as its texts were set when it was built.
    if (!m_live || m_livePlace != *place) {
        // The keyboard goes on in the card of the new current row.
        const bool hadFocus
            = hasFocus() || (m_live && (m_live->hasFocus() || m_live->isAncestorOf(QApplication::focusWidget())));
        // A card still being deleted is left in the viewport, while m_live goes on to the new
        // card.
        if (m_live && !m_live->isDeleting()) {
            m_live->hide();
            m_live->deleteLater();
        }
        m_live = m_cards->makeCard(*place, viewport());
        m_live->installEventFilter(this);
        m_livePlace = *place;
        // Placed and shown before the focus is given, as a hidden widget cannot hold it.
        m_live->setGeometry(recordRect(row).adjusted(0, 0, 0, -StaffPlaceDelegate::gap));
        m_live->show();
        if (hadFocus)
            m_live->setFocus(Qt::OtherFocusReason);
    }
    // An unchanged place needs only this step, for instance while scrolling. The gap is taken off
    // as in cardRect, so the live card covers the painted one exactly.
    m_live->setGeometry(recordRect(row).adjusted(0, 0, 0, -StaffPlaceDelegate::gap));
    m_live->show();
}

bool StaffPlaceList::eventFilter(QObject* watched, QEvent* event)
{
    // Up, Down and the other moves of the list work from the live card too.
    if (watched == m_live && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // Some platforms mark the arrow keys as keypad keys, so that modifier is let through.
            // With Shift, Ctrl or another modifier the key stays with the card.
            if (key->modifiers() & ~Qt::KeypadModifier)
                break;
            // Moving the current row may replace the very card this key was sent to, which is
            // another reason for its late deletion. Returning true keeps the card from handling
            // the key as well.
            keyPressEvent(key);
            return true;
        default:
            break;
        }
    }
    return PagedListView::eventFilter(watched, event);
}

void StaffPlaceList::focusInEvent(QFocusEvent* event)
{
    PagedListView::focusInEvent(event);
    // The keyboard works in the current card, whose edit button is next. Going back
    // from the card, the list itself holds the focus on the way.
    if (event->reason() == Qt::BacktabFocusReason)
        return;
    // Covers a current row that has no card yet. Without a current row none is made, and the focus
    // stays on the list.
    if (!m_live)
        placeLiveCard();
    if (m_live)
        m_live->setFocus(event->reason());
}

void StaffPlaceList::updateGeometries()
{
    // The base class goes first, so that recordRect gives the new positions. Only an existing card
    // is followed; none is made from here.
    PagedListView::updateGeometries();
    if (m_live)
        placeLiveCard();
}
