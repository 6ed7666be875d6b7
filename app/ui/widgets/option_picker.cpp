/*
 * Lets the user pick one label from a list in a bottom sheet and hands back its position.
 * pickOption shows an OptionPickerSheet through the OverlayHost and waits; the sheet closes itself
 * with a position, or without an answer. Typing in the search field goes through filter to the
 * model, which keeps the positions of the matching labels. Rows therefore differ from positions
 * once a search is on, and choose translates back through optionAt before it closes the sheet.
 */
#include "widgets/option_picker.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/overlay_host.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/focus_ring.h"
#include "widgets/paint_util.h"
#include "widgets/text_fields.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include <cmath>

namespace {

constexpr int rowHeight = 48;
constexpr qreal sheetRadius = 20_r;
constexpr int sheetMaxWidth = 640;

// A row: the label, semi-bold in teal with a check mark at its end when marked; a
// thin divider under every row but the last.
class OptionRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is the same for every row, which the list's uniform item sizes rely on; only the
    // width comes from the view.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), rowHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        runGuarded("OptionRowDelegate::paint", [&] { paintRow(painter, option, index); });
    }

private:
    // Lays the row out from left to right and mirrors the text and check rectangles with
    // visualRect for right-to-left pages. Take a row 360 wide from 0, with inset and check both 20
    // and a gap of 12: the check covers 320 to 339, and a marked label gets 360 - 40 - 32 = 288,
    // ending 12 before the check.
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        // The view's painter also draws the other rows, so the hint, pen and font changes made
        // here must not outlast this row.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect;
        // Selection wins when a row is both selected and under the mouse: opacity 0.10, not 0.05.
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
            painter->fillRect(row,
                              withOpacity(AppColors::primary, option.state & QStyle::State_Selected ? 0.10 : 0.05));
        if (option.state & QStyle::State_HasFocus)
            FocusRing::paint(*painter, {QRectF(row), 0});
        const bool marked = index.data(OptionListModel::MarkedRole).toBool();
        const int inset = int(20_w);
        const int checkSize = int(20_r);
        const QRect check(row.right() - inset - checkSize + 1, row.center().y() - checkSize / 2, checkSize, checkSize);
        const QRect text(row.left() + inset, row.top(), row.width() - 2 * inset - (marked ? checkSize + int(12_w) : 0),
                         row.height());
        const TextStyle style = appTextStyle(TypeScale::bodyLarge,
                                             {.color = marked ? AppColors::primary : AppColors::bodyText,
                                              .fontWeight = marked ? QFont::DemiBold : QFont::Normal});
        const QString label = index.data(Qt::DisplayRole).toString();
        TextBlock block(label, style, {.wrap = false, .maxLines = 1, .direction = option.direction});
        block.layout(text.width());
        // The block aligns its line within the width for its direction.
        const QRect placed = QStyle::visualRect(option.direction, row, text);
        block.draw(*painter, QPointF(placed.left(), placed.top() + (placed.height() - block.size().height()) / 2));
        if (marked)
            paintIcon(*painter, QStyle::visualRect(option.direction, row, check), AppIcon::Check, checkSize,
                      AppColors::primary, option.direction);
        // rowCount counts the rows the search has left, so the last match has no divider either.
        // The line takes the row's own bottom pixel.
        if (index.row() + 1 < index.model()->rowCount()) {
            painter->fillRect(QRect(row.left() + inset, row.bottom(), row.width() - 2 * inset, 1), AppColors::divider);
        }
        painter->restore();
    }
};

}  // namespace

// ---------------------------------------------------------------------------

OptionListModel::OptionListModel(QStringList labels, QList<bool> marked, QObject* parent)
    : QAbstractListModel(parent),
      m_labels(std::move(labels)),
      m_marked(std::move(marked))
{
    // Without this first run m_visible would be empty and the list would start with no rows.
    setQuery(QString());
}

// Rebuilds m_visible, which maps each row to a position in m_labels. With Lahore, Karachi and
// Multan, the query " AR " becomes "ar" and m_visible becomes {1}, so row 0 now stands for option
// 1. The model reset makes views drop their current row, and indexes taken before it must not be
// used afterwards.
void OptionListModel::setQuery(const QString& query)
{
    const QString wanted = query.trimmed().toLower();
    beginResetModel();
    m_visible.clear();
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
        if (wanted.isEmpty() || m_labels[i].toLower().contains(wanted))
            m_visible << i;
    }
    endResetModel();
}

int OptionListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent, which would be a row, has no children.
    return parent.isValid() ? 0 : int(m_visible.size());
}

QVariant OptionListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, for which optionAt gives -1, and the answer is an empty
    // variant.
    const qsizetype option = optionAt(index.row());
    if (option < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_labels[option];
    case MarkedRole:
        // A marked list shorter than the labels leaves the remaining options unmarked, because
        // value gives false past the end.
        return m_marked.value(option);
    case OptionRole:
        return qlonglong(option);
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------

OptionPickerSheet::OptionPickerSheet(const QString& title, const QStringList& labels, const QList<bool>& marked,
                                     QWidget* parent)
    : QWidget(parent),
      m_model(new OptionListModel(labels, marked, this)),
      m_list(new QListView(this))
{
    setObjectName(QStringLiteral("optionPicker"));
    setAccessibleName(title);
    setMaximumWidth(sheetMaxWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, int(12_h), 0, int(12_h));
    column->setSpacing(int(8_h));

    auto* header = new QHBoxLayout;
    header->setContentsMargins(int(20_w), 0, int(8_w), 0);
    auto* heading = new AppLabel(
        title, appTextStyle(TypeScale::sectionTitle, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setWordWrap(true);
    header->addWidget(heading, 1);
    auto* close = new PlainIconButton(AppIcon::Close, tr2(QStringLiteral("Close"), QStringLiteral("بند کریں")),
                                      {.iconSize = 22_r, .color = AppColors::ink}, this);
    close->setObjectName(QStringLiteral("closeButton"));
    // Closes without an answer, which pickOption reports as no choice.
    connect(close, &QAbstractButton::clicked, this, guarded("OptionPicker close", [this] {
                if (OverlayHost* host = OverlayHost::find(this))
                    host->close(this);
            }));
    header->addWidget(close);
    column->addLayout(header);

    // With eight options or fewer m_search stays null, so the focus proxy and eventFilter check it
    // first.
    if (labels.size() > searchAbove) {
        m_search = new AppTextField({.hint = tr2(QStringLiteral("Search"), QStringLiteral("تلاش کریں")),
                                     .textInputAction = TextInputAction::Search,
                                     .prefixIcon = AppIcon::Search},
                                    this);
        m_search->setObjectName(QStringLiteral("searchField"));
        m_search->setAccessibleName(tr2(QStringLiteral("Search"), QStringLiteral("تلاش کریں")));
        // Lets eventFilter see the arrow and Enter keys before the line edit handles them.
        m_search->lineEdit()->installEventFilter(this);
        connect(m_search, &AppTextField::textChanged, this,
                guarded("OptionPicker search", [this](const QString& query) { filter(query); }));
        auto* searchRow = new QHBoxLayout;
        searchRow->setContentsMargins(int(16_w), 0, int(16_w), 0);
        searchRow->addWidget(m_search);
        column->addLayout(searchRow);
    }

    m_noMatches = new AppLabel(tr2(QStringLiteral("No matches"), QStringLiteral("کوئی نتیجہ نہیں ملا")),
                               appTextStyle(TypeScale::body, {.color = AppColors::muted}), this);
    m_noMatches->setObjectName(QStringLiteral("noMatches"));
    m_noMatches->setAlignment(Qt::AlignCenter);
    m_noMatches->setContentsMargins(0, int(24_h), 0, int(24_h));
    column->addWidget(m_noMatches);

    m_list->setObjectName(QStringLiteral("options"));
    m_list->setAccessibleName(title);
    m_list->setModel(m_model);
    // A view does not take ownership of its delegate, so the list is made its parent and deletes
    // it.
    m_list->setItemDelegate(new OptionRowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setAutoFillBackground(false);
    // Makes the list's size hint follow its rows, so the sheet can be short when few options
    // match.
    m_list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    const auto choice = guarded("OptionPicker choice", [this](const QModelIndex& index) { choose(index); });
    connect(m_list, &QAbstractItemView::clicked, this, choice);
    connect(m_list, &QAbstractItemView::activated, this, choice);
    column->addWidget(m_list, 1);

    // With a search field, focus given to the sheet lands there and typing filters at once;
    // otherwise the list takes the keys itself.
    setFocusProxy(m_search ? static_cast<QWidget*>(m_search->lineEdit()) : m_list);
    // Settles which of the list and the "No matches" label is visible; with no options at all it
    // is the label.
    filter(QString());
}

QStringList OptionPickerSheet::visibleLabels() const
{
    QStringList labels;
    for (int row = 0; row < m_model->rowCount(); ++row)
        labels << m_model->index(row).data().toString();
    return labels;
}

// The list and the "No matches" label take turns, so exactly one is left unhidden. The size hint
// changes with the number of rows, hence updateGeometry.
void OptionPickerSheet::filter(const QString& query)
{
    m_model->setQuery(query);
    const bool none = m_model->rowCount() == 0;
    m_noMatches->setVisible(none);
    m_list->setVisible(!none);
    updateGeometry();
}

// Turns the row into the option's position before closing. If a search left options 2 and 5,
// choosing row 1 closes the sheet with 5.
void OptionPickerSheet::choose(const QModelIndex& index)
{
    const qsizetype option = m_model->optionAt(index.row());
    if (option < 0)
        return;
    if (OverlayHost* host = OverlayHost::find(this))
        host->close(this, qlonglong(option));
}

// Moves the current row without wrapping round. With three rows and none current, Down goes to row
// 0 and Up to row 2; at row 2, Down stays there.
void OptionPickerSheet::moveCurrent(int step)
{
    const int rows = m_model->rowCount();
    if (rows == 0)
        return;
    const QModelIndex current = m_list->currentIndex();
    const int row = current.isValid() ? qBound(0, current.row() + step, rows - 1) : (step > 0 ? 0 : rows - 1);
    m_list->setCurrentIndex(m_model->index(row));
}

// The search field keeps the keyboard: Down and Up move through the list, Enter
// chooses the row they reached.
bool OptionPickerSheet::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "OptionPickerSheet::eventFilter",
        [&] {
            if (m_search && watched == m_search->lineEdit() && event->type() == QEvent::KeyPress) {
                switch (static_cast<QKeyEvent*>(event)->key()) {
                case Qt::Key_Down:
                    moveCurrent(1);
                    return true;
                case Qt::Key_Up:
                    moveCurrent(-1);
                    return true;
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    // Enter chooses only after an arrow key or a click has made a row current.
                    // Without one it is still consumed and does nothing.
                    if (m_list->currentIndex().isValid())
                        choose(m_list->currentIndex());
                    return true;
                default:
                    break;
                }
            }
            return QWidget::eventFilter(watched, event);
        },
        false);
}

// As tall as its rows need, at most three quarters of the window.
QSize OptionPickerSheet::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    // A sheet without a parent is its own window, and limiting it by its own height would make the
    // hint depend on itself. In a window 800 high the limit is 800 * 3 / 4 = 600.
    if (window() != this)
        hint.setHeight(qMin(hint.height(), window()->height() * 3 / 4));
    return hint;
}

void OptionPickerSheet::paintEvent(QPaintEvent*)
{
    runGuarded("OptionPickerSheet::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        fillBottomSheet(painter, rect(), sheetRadius, AppColors::surface);
    });
}

// ---------------------------------------------------------------------------

QCoro::Task<std::optional<qsizetype>> pickOption(QWidget* context, QString title, QStringList labels,
                                                 QList<bool> marked)
{
    if (!context)
        co_return std::nullopt;
    // Made without a parent, because ownership moves to the host in the show call.
    auto sheet = std::make_unique<OptionPickerSheet>(title, labels, marked);
    const OverlayOptions options{OverlayOptions::Placement::Bottom, true};
    const QVariant answer = co_await OverlayHost::of(context)->show(std::move(sheet), options);
    // Tests validity rather than the number: position 0 is a valid answer and must not be taken
    // for a sheet closed without a choice.
    if (!answer.isValid())
        co_return std::nullopt;
    co_return qsizetype(answer.toLongLong());
}
