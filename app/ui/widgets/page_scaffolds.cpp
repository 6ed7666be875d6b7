#include "widgets/page_scaffolds.h"

#include "widgets/bare_layout.h"
#include "widgets/paged_list_view.h"

#include "theme/app_colors.h"
#include "toolkit/uncaught_errors.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMargins>
#include <QScrollArea>
#include <QSpacerItem>

namespace {

// Spreads room over the gaps, each in proportion to what it can give; the rounding's
// rest goes to the first that can take it.
std::vector<int> spread(int room, const std::vector<int>& canGive)
{
    int total = 0;
    for (int can : canGive)
        total += can;
    std::vector<int> given;
    int left = room;
    for (int can : canGive) {
        given.push_back(total > 0 ? room * can / total : 0);
        left -= given.back();
    }
    for (size_t i = 0; i < canGive.size() && left > 0; ++i) {
        const int more = qMin(left, canGive[i] - given[i]);
        given[i] += more;
        left -= more;
    }
    return given;
}

// One item centred across the layout's width, at most a given width wide.
class CentredColumnLayout : public QLayout
{
public:
    CentredColumnLayout(QWidget* owner, int maxWidth) : QLayout(owner), m_maxWidth(maxWidth)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    ~CentredColumnLayout() override { delete m_item; }

    void addItem(QLayoutItem* item) override
    {
        delete m_item;
        m_item = item;
    }
    int count() const override { return m_item ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? m_item : nullptr; }
    QLayoutItem* takeAt(int index) override
    {
        QLayoutItem* taken = index == 0 ? m_item : nullptr;
        if (taken)
            m_item = nullptr;
        return taken;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override
    {
        return m_item ? m_item->sizeHint().boundedTo({m_maxWidth, QWIDGETSIZE_MAX}) : QSize();
    }
    QSize minimumSize() const override { return m_item ? m_item->minimumSize() : QSize(); }
    bool hasHeightForWidth() const override { return m_item && m_item->hasHeightForWidth(); }
    int heightForWidth(int width) const override
    {
        return m_item ? m_item->heightForWidth(qMin(width, m_maxWidth)) : 0;
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        if (!m_item)
            return;
        const int width = qMin(rect.width(), m_maxWidth);
        m_item->setGeometry(QRect(rect.left() + (rect.width() - width) / 2, rect.top(), width, rect.height()));
    }

private:
    QLayoutItem* m_item = nullptr;
    int m_maxWidth;
};

// Adds side to the margins a widget had before any side was given to it.
constexpr const char* ownMarginsProperty = "zarvoOwnMargins";

void setSideMargins(QWidget* widget, int side)
{
    if (!widget->property(ownMarginsProperty).isValid())
        widget->setProperty(ownMarginsProperty, QVariant::fromValue(widget->contentsMargins()));
    const QMargins own = widget->property(ownMarginsProperty).value<QMargins>();
    widget->setContentsMargins(own + QMargins(side, 0, side, 0));
}

// A page that scrolls as a whole: a scrolling page, or a list whose header holds the rest.
bool scrollsAsAWhole(const QWidget* widget)
{
    return qobject_cast<const ScrollingPage*>(widget) || qobject_cast<const PagedListView*>(widget);
}

bool holdsScrollingPage(const QWidget* widget)
{
    return scrollsAsAWhole(widget) || widget->findChild<ScrollingPage*>() || widget->findChild<PagedListView*>();
}

void collectColumnPieces(QWidget* page, QList<QWidget*>& pieces);

void collectLayoutPieces(QLayout* layout, QList<QWidget*>& pieces)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* piece = item->widget())
            collectColumnPieces(piece, pieces);
        else if (QLayout* inner = item->layout())
            collectLayoutPieces(inner, pieces);
    }
}

// The widgets that take the side: a scrolling page's content, or the page itself when
// it holds nothing that scrolls, or else the pieces of its layout, each the same way.
void collectColumnPieces(QWidget* page, QList<QWidget*>& pieces)
{
    if (auto* scrolling = qobject_cast<ScrollingPage*>(page)) {
        if (QWidget* content = scrolling->content())
            pieces.append(content);
        return;
    }
    if (qobject_cast<PagedListView*>(page)) {
        pieces.append(page);
        return;
    }
    if (!page->layout() || !holdsScrollingPage(page)) {
        pieces.append(page);
        return;
    }
    collectLayoutPieces(page->layout(), pieces);
}

}  // namespace

void keepToColumn(QWidget* page, int side)
{
    QList<QWidget*> pieces;
    collectColumnPieces(page, pieces);
    // A page may come to scroll, or stop, as it changes what it holds: a widget that
    // had the side and is no piece now goes back to its own margins. Each widget is
    // set once, to what it keeps, so nothing asks for a new layout when nothing changed.
    QList<QWidget*> widgets = page->findChildren<QWidget*>();
    widgets.prepend(page);
    for (QWidget* widget : widgets) {
        // A list keeps its bar at its own edge and takes the side inside, beside its rows.
        if (auto* list = qobject_cast<PagedListView*>(widget))
            list->setSideInset(pieces.contains(widget) ? side : 0);
        else if (pieces.contains(widget))
            setSideMargins(widget, side);
        else if (widget->property(ownMarginsProperty).isValid())
            setSideMargins(widget, 0);
    }
}

QWidget* readableColumn(QWidget* column, int maxWidth)
{
    auto* holder = new QWidget;
    auto* layout = new CentredColumnLayout(holder, maxWidth);
    layout->addWidget(column);
    return holder;
}

ScrollingPage::ScrollingPage(QWidget* parent) : QWidget(parent), m_scroll(new QScrollArea(this))
{
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);

    auto* layout = bareColumn(this);
    layout->addWidget(m_scroll);
}

void ScrollingPage::setContent(QWidget* content)
{
    // The gaps of earlier content go with it.
    if (QWidget* earlier = this->content()) {
        earlier->removeEventFilter(this);
        m_gaps.clear();
        m_given = 0;
    }
    content->installEventFilter(this);
    m_scroll->setWidget(content);
    // After setWidget, which turns the fill on: the page's background shows through.
    content->setAutoFillBackground(false);
}

void ScrollingPage::addGivingGap(QBoxLayout* layout, int preferred, int minimum, int lastResort)
{
    auto* spacer = new QSpacerItem(0, preferred, QSizePolicy::Minimum, QSizePolicy::Fixed);
    layout->addSpacerItem(spacer);
    minimum = qMin(minimum, preferred);
    m_gaps.push_back({layout, spacer, preferred, minimum, lastResort < 0 ? minimum : qMin(lastResort, minimum)});
}

int ScrollingPage::roomToGive() const
{
    int room = 0;
    for (const GivingGap& gap : m_gaps)
        room += gap.preferred - gap.lastResort;
    return room;
}

void ScrollingPage::resizeEvent(QResizeEvent* event)
{
    runGuarded("ScrollingPage::resizeEvent", [&] {
        QWidget::resizeEvent(event);
        fitGaps();
    });
}

bool ScrollingPage::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "ScrollingPage::eventFilter",
        [&] {
            // The content asks for a new layout when what it holds changes size.
            if (watched == content() && event->type() == QEvent::LayoutRequest)
                fitGaps();
            return QWidget::eventFilter(watched, event);
        },
        false);
}

// The gaps give what the content lacks of the page's height, where that spares the
// page from scrolling; a page that must scroll all the same keeps its gaps whole.
void ScrollingPage::fitGaps()
{
    if (m_gaps.empty() || !content())
        return;
    const int lacking = heightForWidth(m_scroll->maximumViewportSize().width()) - m_scroll->height();
    giveRoom(lacking > roomToGive() ? 0 : qMax(0, lacking));
}

void ScrollingPage::giveRoom(int room)
{
    if (room == m_given)
        return;
    // First every gap down to its minimum, then the rest towards the last resorts.
    std::vector<int> toMinimum;
    std::vector<int> toLastResort;
    int firstRound = 0;
    for (const GivingGap& gap : m_gaps) {
        toMinimum.push_back(gap.preferred - gap.minimum);
        toLastResort.push_back(gap.minimum - gap.lastResort);
        firstRound += toMinimum.back();
    }
    const std::vector<int> first = spread(qMin(room, firstRound), toMinimum);
    const std::vector<int> second = spread(qMax(0, room - firstRound), toLastResort);
    for (size_t i = 0; i < m_gaps.size(); ++i) {
        GivingGap& gap = m_gaps[i];
        gap.spacer->changeSize(0, gap.preferred - first[i] - second[i], QSizePolicy::Minimum, QSizePolicy::Fixed);
        gap.layout->invalidate();
        // Every widget up to the content measures itself again now, not at the next layout.
        for (QWidget* owner = gap.layout->parentWidget(); owner && owner != m_scroll->viewport();
             owner = owner->parentWidget())
            owner->updateGeometry();
    }
    m_given = room;
}

QWidget* ScrollingPage::content() const
{
    return m_scroll->widget();
}

bool ScrollingPage::hasHeightForWidth() const
{
    return content() && content()->hasHeightForWidth();
}

int ScrollingPage::heightForWidth(int width) const
{
    if (!content())
        return QWidget::heightForWidth(width);
    const int now = content()->hasHeightForWidth() ? content()->heightForWidth(width) : content()->sizeHint().height();
    return now + m_given;
}

FormPage::FormPage(QWidget* header, const QMargins& padding, QWidget* parent)
    : QWidget(parent),
      m_body(new ScrollingPage(this))
{
    setAutoFillBackground(true);
    QPalette sand = palette();
    sand.setColor(QPalette::Window, AppColors::sand);
    setPalette(sand);

    auto* layout = bareColumn(this, 0);
    if (header)
        layout->addWidget(header);
    layout->addWidget(m_body, 1);

    auto* rows = new QWidget(m_body);
    m_column = new QVBoxLayout(rows);
    m_column->setContentsMargins(padding);
    m_column->setSpacing(0);
    m_body->setContent(rows);
}
