/*
 * Shows the libraries of the shared area as pins on a map and as cards in a sheet below it, with
 * floating controls for changing the area. After the first frame start() handles a waiting library
 * link, or settles the first area. A change of selectedAreaProvider makes the page load, and the
 * answer comes back through onHomeState() into m_lastAnswer, from which cards and pins are drawn.
 * The selected library is shared too: a tap on a card or a pin writes it, and the subscription
 * updates the marks. Code that changes the area therefore must not call load() as well, unless the
 * area came out unchanged.
 */
#include "views/reader/home/home_screen.h"

#include "l10n/app_localizations.h"
#include "platform/location_service.h"
#include "providers/area_state.h"
#include "providers/discovery_state.h"
#include "providers/shell_state.h"
#include "repository/home_repository.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "theme/shadows.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/common/busy_overlay.h"
#include "views/common/reader_top_bar.h"
#include "views/common/request_state.h"
#include "views/reader/home/nearby_library_card.h"
#include "views/reader/home/reader_page_parts.h"
#include "widgets/app_label.h"
#include "widgets/app_top_bar.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/image_loader.h"
#include "widgets/kit_interaction.h"
#include "widgets/location_prompt.h"
#include "widgets/progress_spinner.h"
#include "widgets/screen_task.h"
#include "widgets/search_field.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QWheelEvent>

namespace {

// A minimum for the sheet, not a fixed height.
constexpr qreal sheetHeight = 182_h;
// Used for the row's spacing and for the distance from one card to the next in wheelEvent() and
// selectLibrary(). Scrolling lands on a card's edge only while all three use the same gap.
constexpr qreal cardGap = 12_w;
constexpr qreal stripPadding = 16_w;
constexpr int stripScrollMs = 300;
// The floating controls keep to a readable width on wide windows.
constexpr int controlsMaxWidth = 560;

// A white rounded control floating over the map: the area pill and the quick links.
class FloatingButton : public KitInteraction<QAbstractButton>
{
public:
    FloatingButton(AppIcon icon, const QString& label, std::optional<AppIcon> trailing, qreal height, QWidget* parent)
        : KitInteraction(parent),
          m_icon(icon),
          m_trailing(trailing),
          m_height(height)
    {
        setLabelText(label);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // The width in sizeHint() comes from the text, so a new label needs a new layout as well as a
    // repaint.
    void setLabel(const QString& label)
    {
        setLabelText(label);
        updateGeometry();
        update();
    }

    // Adds up the same parts that paintEvent() places, so the two must change together. At a scale
    // of 1, a label 60 wide needs 14 + 18 + 8 + 60 + 14 = 114, a trailing icon adds 22, and the
    // shadow room 4 on each side: 144 in all.
    QSize sizeHint() const override
    {
        TextBlock label(text(), style(), {.wrap = false, .direction = layoutDirection()});
        label.layout(-1);
        qreal width = 14_w + 18_r + 8_w + label.size().width() + 14_w;
        if (m_trailing)
            width += 4_w + 18_r;
        return QSize(qCeil(width + 2 * shadowRoom()), qCeil(m_height + 2 * shadowRoom()));
    }
    // Narrower than the hint, so a long area name can give way to the locate button beside it
    // instead of widening the row.
    QSize minimumSizeHint() const override { return QSize(qCeil(96_w), sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("FloatingButton::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            // The visible pill is smaller than the widget by the shadow room on each side, since a
            // widget cannot paint outside itself.
            const QRectF box = QRectF(rect()).adjusted(shadowRoom(), shadowRoom(), -shadowRoom(), -shadowRoom());
            const qreal radius = box.height() / 2;
            paintBoxShadow(painter, box, radius, BoxShadow{withOpacity(AppColors::ink, 0.12), QPointF(0, 2), 6});
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppColors::surface);
            painter.drawRoundedRect(box, radius, radius);
            if (const qreal tint = stateLayerOpacity(); tint > 0) {
                painter.setBrush(withOpacity(AppColors::primary, tint));
                painter.drawRoundedRect(box, radius, radius);
            }
            const Qt::LayoutDirection direction = layoutDirection();
            const bool rtl = direction == Qt::RightToLeft;
            // Laid out from the start edge, then mirrored for right to left.
            const auto place = [&](qreal start, qreal width) {
                return rtl ? QRectF(box.right() - start - width, box.top(), width, box.height())
                           : QRectF(box.left() + start, box.top(), width, box.height());
            };
            const qreal iconSize = 18_r;
            paintIcon(painter, place(14_w, iconSize), m_icon, iconSize, AppColors::primary, direction);
            const qreal textStart = 14_w + iconSize + 8_w;
            const qreal trailingWidth = m_trailing ? 4_w + iconSize : 0;
            // What is left for the text: in a box 136 wide at a scale of 1, 136 - 40 - 14 - 22 =
            // 60. The trailing icon then starts at 40 + 60 + 4 = 104 and ends at 122, which leaves
            // the 14 of padding. It is never negative, however narrow the button.
            const qreal textWidth = qMax<qreal>(0, box.width() - textStart - 14_w - trailingWidth);
            drawLineIn(painter, text(), style(), place(textStart, textWidth), direction);
            if (m_trailing)
                paintIcon(painter, place(textStart + textWidth + 4_w, iconSize), *m_trailing, iconSize,
                          AppColors::muted, direction);
        });
    }

private:
    // buildMapArea() takes this same 4 off its row margins to line the buttons up with the search
    // box, so a change here needs one there.
    static qreal shadowRoom() { return 4; }
    static TextStyle style()
    {
        return appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::DemiBold});
    }

    AppIcon m_icon;
    std::optional<AppIcon> m_trailing;
    qreal m_height;
};

// Places the floating controls over the map, at the top, within a readable width.
// The controls' widget reaches outset beyond their visible edges (room for shadows).
class MapArea : public QWidget
{
public:
    MapArea(LibraryMap* map, QWidget* controls, QMargins outset, QWidget* parent)
        : QWidget(parent),
          m_map(map),
          m_controls(controls),
          m_outset(outset)
    {
        // The map and the controls arrive without a parent and belong to this widget from here on.
        map->setParent(this);
        controls->setParent(this);
    }

protected:
    // There is no layout here, because the two children overlap: the map fills the area and the
    // controls are placed over its top by hand.
    void resizeEvent(QResizeEvent* event) override
    {
        runGuarded("MapArea::resizeEvent", [&] {
            QWidget::resizeEvent(event);
            m_map->setGeometry(rect());
            const int margin = int(12_w);
            // With a margin of 12, an area 400 wide gives controls of 376, and one 800 wide stops
            // at 560.
            const int width = qMin(controlsMaxWidth, this->width() - 2 * margin);
            const int height = m_controls->sizeHint().height();
            // From right to left the controls keep to the right edge: 800 - 12 - 560 = 228.
            const int x = layoutDirection() == Qt::RightToLeft ? this->width() - margin - width : margin;
            // The widget is widened by the outset on both sides, so that its visible edges, not
            // the shadows, stand at the margin. With an outset of 10 and x at 12, it starts at 2
            // and is 20 wider.
            m_controls->setGeometry(x - m_outset.left(), int(8_h), width + m_outset.left() + m_outset.right(), height);
            // The map covers the same area and would otherwise be able to hide the controls.
            m_controls->raise();
        });
    }

private:
    LibraryMap* m_map;
    QWidget* m_controls;
    QMargins m_outset;
};

}  // namespace

// --- CardStrip

CardStrip::CardStrip(QWidget* parent) : QScrollArea(parent), m_animation(new QPropertyAnimation(this))
{
    setObjectName(QStringLiteral("nearbyCardStrip"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row keeps its own width instead of being fitted to the viewport; the part that does not
    // fit is what can be scrolled.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeading | Qt::AlignTop);
    // The sheet's white behind the cards.
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, AppColors::surface);
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
    // The animation moves the scroll bar's value, and the strip follows as with any other
    // scrolling.
    m_animation->setTargetObject(horizontalScrollBar());
    m_animation->setPropertyName("value");
    m_animation->setDuration(stripScrollMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // Puts an empty row in place, so the strip has a widget from the start. It comes last because
    // setCards() uses the animation.
    setCards({});
}

// Takes over the cards: they become children of a new row and are deleted with it at the next
// call. Pointers from cards() are therefore good only until then.
void CardStrip::setCards(const QList<NearbyLibraryCard*>& cards)
{
    // A running animation is heading for an offset in the old row.
    m_animation->stop();
    auto* row = new QWidget;
    row->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(int(stripPadding), 0, int(stripPadding), 0);
    layout->setSpacing(int(cardGap));
    // Ties the row's size to its cards, so the scroll range follows their number and no card is
    // squeezed.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (NearbyLibraryCard* card : cards)
        layout->addWidget(card, 0, Qt::AlignTop);
    // Replaced before setWidget() deletes the old cards, so the list never holds deleted ones.
    m_cards = cards;
    setWidget(row);  // deletes the row before, with its cards
    row->adjustSize();
    // A new list starts at its first card, whatever the old one was scrolled to.
    horizontalScrollBar()->setValue(0);
}

// Starts from where the strip is now, so a second tap during a scroll turns smoothly from there
// rather than jumping.
void CardStrip::animateTo(int offset)
{
    QScrollBar* bar = horizontalScrollBar();
    m_animation->stop();
    m_animation->setStartValue(bar->value());
    // The last cards cannot reach the start edge: with a maximum of 300, an offset of 500 ends at
    // 300. When all the cards fit, the maximum is 0 and nothing moves.
    m_animation->setEndValue(qBound(0, offset, bar->maximum()));
    m_animation->start();
}

void CardStrip::wheelEvent(QWheelEvent* event)
{
    runGuarded("CardStrip::wheelEvent", [&] {
        const QPoint delta = event->angleDelta();
        // A sideways turn (a trackpad) goes as it is; an up or down turn goes forward
        // or back along the strip.
        const int steps = delta.x() != 0 ? delta.x() : delta.y();
        QScrollBar* bar = horizontalScrollBar();
        m_animation->stop();
        // A usual wheel notch is 120, so one notch moves half the distance between two cards: with
        // 240 from card to card, 120 pixels. The product is formed before the division, or small
        // trackpad turns would round to 0. Turning down gives a negative value and so moves
        // forward.
        bar->setValue(bar->value() - steps * int(NearbyLibraryCard::width() + cardGap) / 240);
        // Accepted, so that the turn does not go on to a parent widget.
        event->accept();
    });
}

// --- NearbySheet

NearbySheet::NearbySheet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("nearbySheet"));
    // As tall as the design; taller only when Urdu's header lines need it, so the
    // cards never lose their foot.
    setMinimumHeight(int(sheetHeight));
    // The vertical size follows the layout's hint; the map above takes up the rest of the page.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, int(8_h), 0, int(6_h));
    column->setSpacing(0);

    // The grab handle is painted; room for it.
    column->addSpacing(int(10_h));
    // Its insets are spacings, which follow the page's direction (margins do not).
    auto* header = bareRow();
    header->addSpacing(int(16_w));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(int(2_h));
    auto* title = new AppLabel(
        tr2("Libraries Near You", "آپ کے قریب لائبریریاں"),
        appTextStyle(TypeScale::sectionTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}), this);
    title->setObjectName(QStringLiteral("nearbySheetTitle"));
    titles->addWidget(title);
    m_count = new AppLabel(countText(0), appTextStyle(TypeScale::label, {.color = AppColors::muted}), this);
    m_count->setObjectName(QStringLiteral("nearbySheetCount"));
    titles->addWidget(m_count);
    header->addLayout(titles, 1);
    m_viewAll = new AppButton(tr2("View all", "سب دیکھیں"), AppButtonStyle::Plain,
                              {.trailingIcon = AppIcon::ArrowForward,
                               .height = 36_h,
                               .fontSize = TypeScale::body,
                               .expand = false,
                               .look = textButtonLook()},
                              this);
    m_viewAll->setObjectName(QStringLiteral("nearbyViewAllButton"));
    header->addWidget(m_viewAll, 0, Qt::AlignTop);
    header->addSpacing(int(8_w));
    column->addLayout(header);
    column->addSpacing(int(8_h));
    // Height beyond what the contents need goes between the header and the cards, which keeps the
    // cards at the foot.
    column->addStretch(1);

    // The order of the two pages matters: showLibraries() and showsEmpty() know the strip as index
    // 0 and the empty page as index 1.
    m_body = new QStackedLayout;
    m_strip = new CardStrip(this);
    m_strip->setFixedHeight(qCeil(NearbyLibraryCard::height()) + 6);
    m_body->addWidget(m_strip);
    auto* emptyPage = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(emptyPage);
    emptyColumn->setContentsMargins(int(16_w), 0, int(16_w), 0);
    m_empty = new AppButton(tr2("No libraries found here. Tap to choose another area.",
                                "یہاں کوئی لائبریری نہیں ملی۔ کوئی اور علاقہ منتخب کرنے کے لیے ٹیپ کریں۔"),
                            AppButtonStyle::Plain,
                            {.height = 44_h, .fontSize = TypeScale::body, .expand = false, .look = textButtonLook()},
                            emptyPage);
    m_empty->setObjectName(QStringLiteral("nearbyEmptyButton"));
    emptyColumn->addWidget(m_empty, 0, Qt::AlignCenter);
    m_body->addWidget(emptyPage);
    column->addLayout(m_body);

    // The sheet only reports what was asked for; HomeScreen decides which page to open.
    connect(m_viewAll, &QAbstractButton::clicked, this,
            guarded("NearbySheet view all", [this] { Q_EMIT viewAllRequested(); }));
    connect(m_empty, &QAbstractButton::clicked, this,
            guarded("NearbySheet empty", [this] { Q_EMIT chooseAreaRequested(); }));
}

// Only exactly 1 takes the singular text, so 0 reads "0 libraries around you".
QString NearbySheet::countText(qsizetype count)
{
    if (count == 1)
        return tr2("1 library around you", "آپ کے آس پاس 1 لائبریری");
    return tr2(QStringLiteral("%1 libraries around you"), QStringLiteral("آپ کے آس پاس %1 لائبریریاں"))
        .arg(Utils::formatCount(count));
}

// The cards go to the strip, which then owns them. It is given the list even when that is empty,
// so that cards of an earlier answer are removed and not just covered.
void NearbySheet::showLibraries(const QList<NearbyLibraryCard*>& cards, bool showEmpty)
{
    m_count->setText(countText(cards.size()));
    // On the empty page the button's text already says that nothing was found, so the count is
    // hidden.
    m_count->setVisible(!showEmpty);
    m_strip->setCards(cards);
    m_body->setCurrentIndex(showEmpty ? 1 : 0);
}

bool NearbySheet::showsEmpty() const
{
    return m_body->currentIndex() == 1;
}

void NearbySheet::paintEvent(QPaintEvent*)
{
    runGuarded("NearbySheet::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = 24_r;
        QPainterPath shape;
        const QRectF box = rect();
        // The path runs one pixel past the lower edge, so no softened line shows there. Only the
        // upper corners are rounded, each by a curve with the box's corner as its control point.
        shape.moveTo(box.left(), box.bottom() + 1);
        shape.lineTo(box.left(), box.top() + radius);
        shape.quadTo(box.topLeft(), QPointF(box.left() + radius, box.top()));
        shape.lineTo(box.right() - radius, box.top());
        shape.quadTo(box.topRight(), QPointF(box.right(), box.top() + radius));
        shape.lineTo(box.right(), box.bottom() + 1);
        shape.closeSubpath();
        painter.fillPath(shape, AppColors::surface);
        // The grab handle.
        const QRectF handle(box.center().x() - 20_w, 8_h, 40_w, 4_h);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::outline);
        painter.drawRoundedRect(handle, 2_r, 2_r);
    });
}

// --- HomeScreen

HomeScreen::HomeScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_loader(container.read(imageLoaderProvider)),
      m_firstFrame([this] {
          // One turn later still: the shell that holds home runs its own first-frame
          // step first (it may leave a library link for home to open).
          QTimer::singleShot(0, this,
                             guarded("HomeScreen start", [this] { spawn(start(), QStringLiteral("home start")); }));
      })
{
    setObjectName(QStringLiteral("homeScreen"));
    auto* column = bareColumn(this, 0);

    m_topBar = new ReaderTopBar(container, this);
    column->addWidget(m_topBar);
    // The map area has the only stretch in the column and gets the height that the top bar and the
    // sheet leave.
    column->addWidget(buildMapArea(), 1);
    m_sheet = new NearbySheet(this);
    column->addWidget(m_sheet);

    connect(m_sheet, &NearbySheet::viewAllRequested, this,
            guarded("HomeScreen view all", [this] { push(RouteNames::libraryDirectory); }));
    connect(m_sheet, &NearbySheet::chooseAreaRequested, this,
            guarded("HomeScreen choose area", [this] { push(RouteNames::areaSelection); }));

    addBusyOverlay(container, this);
    // This subscription turns a changed area into a new request. It is why start() and
    // useDeviceLocation() set the area and do not load themselves.
    m_area = container.listen(selectedAreaProvider, this, [this](const AreaFilter*, const AreaFilter&) {
        showArea();
        load();
    });
    m_homeState = container.listen(
        apiHomeNotifierProvider, this,
        [this](const ApiStatesModel<HomeResponse>*, const ApiStatesModel<HomeResponse>& next) { onHomeState(next); });
    // A new selection only changes marks and the map; the list stays, so no request is made.
    m_selected
        = container.listen(homeSelectedLibraryIdProvider, this,
                           [this](const std::optional<QString>*, const std::optional<QString>&) { showSelection(); });
    // The subscriptions report later changes, so the present area and the still empty list are
    // drawn by hand.
    showArea();
    showLibraries();
}

HomeScreen::~HomeScreen() = default;

// Builds the map and the controls without parents and gives both to a MapArea, which owns and
// places them.
QWidget* HomeScreen::buildMapArea()
{
    m_map = new LibraryMap();
    m_map->setObjectName(QStringLiteral("homeMap"));

    auto* controls = new QWidget;
    controls->setObjectName(QStringLiteral("homeFloatingControls"));
    auto* column = bareColumn(controls);
    // The search box's shadow room is the gap above and below it.
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(int(8_w));
    // Has no text until showArea() fills it at the end of the constructor. It takes the free width
    // of the row but stays at the start edge.
    auto* pill = new FloatingButton(AppIcon::Place, QString(), AppIcon::KeyboardArrowDown, 40_h, controls);
    pill->setObjectName(QStringLiteral("homeAreaPill"));
    m_areaPill = pill;
    top->addWidget(pill, 1, Qt::AlignLeading);
    m_locate = new BoxIconButton(AppIcon::MyLocation, tr2("Use my location", "میرا مقام استعمال کریں"),
                                 {.size = 40_r, .raised = true}, controls);
    m_locate->setObjectName(QStringLiteral("homeLocateButton"));
    top->addWidget(m_locate);
    m_spinner = new ProgressSpinner(AppColors::primary, controls);
    m_spinner->setObjectName(QStringLiteral("homeLocatingSpinner"));
    // As large as the button it stands in for, so the row does not shift when setLocating() swaps
    // them.
    m_spinner->setFixedSize(m_locate->sizeHint());
    m_spinner->hide();
    top->addWidget(m_spinner);
    column->addLayout(top);

    // Read-only, it serves as a button: a tap opens the library directory, where the search is
    // made.
    m_search
        = new AppSearchField({.hint = tr2("Search libraries by name or city", "نام یا شہر سے لائبریریاں تلاش کریں"),
                              .readOnly = true,
                              .shadow = true},
                             controls);
    m_search->setObjectName(QStringLiteral("homeSearchBox"));
    column->addWidget(m_search);
    // The rows beside the search box start and end where its visible box does.
    const QMargins room = m_search->contentsMargins();
    // The buttons bring 4 pixels of shadow room of their own. If the search box has 10, a margin
    // of 6 plus those 4 puts the visible edges in one line.
    top->setContentsMargins(room.left() - 4, 0, room.right() - 4, 0);

    auto* links = new QHBoxLayout;
    links->setContentsMargins(room.left() - 4, 0, room.right() - 4, 0);
    links->setSpacing(int(8_w));
    auto* books = new FloatingButton(AppIcon::MenuBook, QStringLiteral("Books"), std::nullopt, 36_h, controls);
    books->setObjectName(QStringLiteral("homeBooksLink"));
    auto* market = new FloatingButton(AppIcon::Receipt, QStringLiteral("Marketplace"), std::nullopt, 36_h, controls);
    market->setObjectName(QStringLiteral("homeMarketplaceLink"));
    links->addWidget(books);
    links->addWidget(market);
    links->addStretch(1);
    column->addLayout(links);

    connect(pill, &QAbstractButton::clicked, this,
            guarded("HomeScreen area", [this] { push(RouteNames::areaSelection); }));
    connect(m_locate, &QAbstractButton::clicked, this, guarded("HomeScreen locate", [this] {
                if (!m_locating)
                    spawn(useDeviceLocation(), QStringLiteral("home location"));
            }));
    connect(m_search, &AppSearchField::tapped, this,
            guarded("HomeScreen search", [this] { push(RouteNames::libraryDirectory); }));
    connect(books, &QAbstractButton::clicked, this, guarded("HomeScreen books", [this] { push(RouteNames::books); }));
    connect(market, &QAbstractButton::clicked, this,
            guarded("HomeScreen marketplace", [this] { push(RouteNames::marketplace); }));

    // The search box's side margins are passed on as the outset, so that its visible box, not its
    // shadow, spans the width that MapArea works out.
    return new MapArea(m_map, controls, QMargins(room.left(), 0, room.right(), 0), this);
}

// A device position comes before a named area, and a filter with neither means no limit to a
// place.
QString HomeScreen::areaLabel(const AreaFilter& filter)
{
    if (filter.hasDevicePosition())
        return tr2("Near you", "آپ کے قریب");
    if (filter.area)
        return filter.area->displayName();
    return tr2("All libraries", "تمام لائبریریاں");
}

QString HomeScreen::areaPillText() const
{
    return m_areaPill->text();
}

QList<NearbyLibraryCard*> HomeScreen::cards() const
{
    return m_sheet->strip()->cards();
}

void HomeScreen::showEvent(QShowEvent* event)
{
    runGuarded("HomeScreen::showEvent", [&] {
        QWidget::showEvent(event);
        m_firstFrame.shown(this);
    });
}

// Returns a reference, so the case without an answer needs an empty list that outlives the call.
// The reference to an answer's list holds until the next answer replaces it.
const QList<Library>& HomeScreen::libraries() const
{
    static const QList<Library> none;
    return m_lastAnswer ? m_lastAnswer->data.libraries : none;
}

// The shared choice counts even when its library is not in the present list. Without one, the
// first library stands as selected, though nothing is written to the provider. An empty list gives
// no selection.
std::optional<QString> HomeScreen::selectedId() const
{
    if (const std::optional<QString> chosen = m_container.read(homeSelectedLibraryIdProvider))
        return chosen;
    if (!libraries().isEmpty())
        return libraries().first().id.value_or(QString());
    return std::nullopt;
}

// Runs once the page is up and ends in one of three ways: a link has taken over, a newly set area
// has started the load through its subscription, or the load is started here at the end.
QCoro::Task<void> HomeScreen::start()
{
    const QPointer<HomeScreen> self(this);
    // The shell's own step may have replaced the whole stack (a staff user): a link
    // then stays pending for the page that comes next.
    if (!ScreenTask::isOpen(this))
        co_return;
    const std::optional<DeepLinkTarget> link = m_container.read(pendingDeepLinkProvider);
    // Only a library link that has an id is taken; any other stays pending.
    if (link && link->kind == DeepLinkKind::Library && link->id) {
        const qint64 libraryId = *link->id;
        // Cleared before anything is opened or awaited, so the same link is not handled twice.
        m_container.set(pendingDeepLinkProvider, std::nullopt);
        // The library's page opens at once; home prepares its own map and list underneath while
        // the record is being read.
        push(RouteNames::libraryDetail, QVariant::fromValue(libraryId));
        const bool dealtWith = co_await openLinkedLibrary(libraryId);
        // When the link came to nothing and home is still open, the start goes on as it would
        // without a link.
        if (dealtWith || !self || !ScreenTask::isOpen(this))
            co_return;
    }

    const std::shared_ptr<LocationService> location = m_container.read(locationServiceProvider);
    const AreaFilter filter = m_container.read(selectedAreaProvider);
    // An area that is already set is kept; the device and the user's city are asked only when
    // there is neither.
    if (!filter.area && !filter.hasDevicePosition()) {
        const std::optional<DevicePosition> position = co_await location->positionIfPermitted();
        if (!self || !ScreenTask::isOpen(this))
            co_return;
        // Read again, because the shared filter may have changed during the wait and the new one
        // must build on its present state.
        const AreaFilter current = m_container.read(selectedAreaProvider);
        if (position) {
            m_locationGranted = true;
            m_container.set(selectedAreaProvider, current.withDeviceLocation(position->latitude, position->longitude));
            // Setting the area has already led to a request through m_area; going on to load()
            // would send a second one.
            co_return;
        }
        const std::optional<User> user = m_container.read(currentUserProvider);
        if (user && user->cityId) {
            // The prefix makes an id of its own kind: city 12 becomes "city:12", just as a linked
            // library gets "library:" and its number.
            const Area city{
                .id = QStringLiteral("city:%1").arg(*user->cityId), .cityId = user->cityId, .name = user->city};
            m_container.set(selectedAreaProvider, current.withArea(city));
            co_return;
        }
    }
    if (location->hasPermission())
        m_locationGranted = true;
    // No area was set on this path, so no subscription runs: the map has to learn of the
    // permission and the list has to be asked for here.
    updateMap();
    load();
}

// True tells start() to stop, either because the link is now the area or because home is gone.
// False means the record was missing, or lacked an id or a coordinate, and the usual start should
// follow.
QCoro::Task<bool> HomeScreen::openLinkedLibrary(qint64 libraryId)
{
    const QPointer<HomeScreen> self(this);
    const std::shared_ptr<HomeRepository> repository = m_container.read(homeRepository);
    std::optional<Library> library;
    try {
        // The wait is inside the try so that a failed request leaves the library empty and is
        // handled with the other unusable cases below.
        library = co_await repository->apiLibrary(libraryId);
    } catch (...) {
        // A link to a library that cannot be read is as no link: its page says why.
    }
    if (!self || !ScreenTask::isOpen(this))
        co_return true;
    if (!library || !library->id || !library->latitude || !library->longitude)
        co_return false;
    // Selected before the area changes, so that the answer for the new area finds its card and pin
    // already chosen.
    m_container.set(homeSelectedLibraryIdProvider, library->id);
    m_mapTarget = MapPosition::of(*library->latitude, *library->longitude);
    const AreaFilter current = m_container.read(selectedAreaProvider);
    const Area linked{.id = QStringLiteral("library:%1").arg(libraryId),
                      .name = library->name,
                      .latitude = library->latitude,
                      .longitude = library->longitude};
    const AreaFilter next = current.withArea(linked);
    // The linked library becomes the centre of an area of its own, so the list that follows shows
    // what lies around it.
    m_container.set(selectedAreaProvider, next);
    if (next == current)
        load();  // the same area as before: no change to hear of, but the list is wanted
    // A changed area renews the label and the list but not the map, so the new target is handed
    // over here.
    updateMap();
    co_return true;
}

// Works like the start, but through the prompt and at the reader's wish. A dismissed prompt
// changes nothing beyond ending the spinner.
QCoro::Task<void> HomeScreen::useDeviceLocation()
{
    const QPointer<HomeScreen> self(this);
    setLocating(true);
    const LocationPromptResult result = co_await LocationPrompt::currentPosition(this, m_container);
    // Home may have been closed or destroyed during the wait; its widgets are not touched then.
    if (!self || !ScreenTask::isOpen(this))
        co_return;
    setLocating(false);
    if (result.position) {
        m_locationGranted = true;
        // Stored before the area is set, so that each map update from here on carries the new
        // target.
        m_mapTarget = MapPosition::of(result.position->latitude, result.position->longitude);
        const AreaFilter current = m_container.read(selectedAreaProvider);
        m_container.set(selectedAreaProvider,
                        current.withDeviceLocation(result.position->latitude, result.position->longitude));
        // Moves the map at once instead of waiting for the list of the new area.
        updateMap();
        CustomToast::showSnack(this, nearYourLocationText());
    } else if (!result.dismissed) {
        // Home stays in the stack beneath the page that explains the failure.
        push(RouteNames::locationUnavailable);
    }
}

// Builds the request from the shared filter as it is at this moment. Coordinates go along only for
// a search around a point; the radius and the city id are passed in either case.
void HomeScreen::load()
{
    const AreaFilter filter = m_container.read(selectedAreaProvider);
    const bool nearby = filter.searchesNearby();
    HomeRequest request{.latitude = nearby ? filter.centerLatitude() : std::nullopt,
                        .longitude = nearby ? filter.centerLongitude() : std::nullopt,
                        .radiusKm = filter.distanceKm,
                        .cityId = filter.cityId()};
    spawn(m_container.notifier(apiHomeNotifierProvider).apiHome(request), QStringLiteral("home load"));
}

void HomeScreen::onHomeState(const ApiStatesModel<HomeResponse>& state)
{
    reactToRequestState(this, m_container, state, [this](const HomeResponse& answer) {
        // Replaced only by a new answer, so the earlier libraries stay on the page while a request
        // runs or after it fails. It must be set before showLibraries(), which reads it.
        m_lastAnswer = answer;
        showLibraries();
    });
}

// Makes new cards for the whole list and hands them to the sheet, which deletes the old ones. For
// a mere change of selection showSelection() is used, which keeps the cards and the scroll
// position.
void HomeScreen::showLibraries()
{
    const std::optional<QString> selected = selectedId();
    QList<NearbyLibraryCard*> cards;
    for (const Library& library : libraries()) {
        const QString id = library.id.value_or(QString());
        auto* card = new NearbyLibraryCard(m_loader, library, selected && *selected == id);
        // The id is captured by value, since the library it came from goes with the next answer.
        connect(card, &NearbyLibraryCard::tapped, this, guarded("HomeScreen card", [this, id] { selectLibrary(id); }));
        connect(card, &NearbyLibraryCard::viewRequested, this, guarded("HomeScreen view library", [this, id] {
                    bool ok = false;
                    // The detail page takes a number: "42" opens library 42, while an empty id or
                    // one that is not a number opens nothing.
                    const qint64 libraryId = id.toLongLong(&ok);
                    if (ok)
                        push(RouteNames::libraryDetail, QVariant::fromValue(libraryId));
                }));
        cards << card;
    }
    // The empty page needs an answer without libraries. Before the first answer the list is empty
    // too, but the strip is shown instead.
    m_sheet->showLibraries(cards, m_lastAnswer && libraries().isEmpty());
    updateMap();
}

void HomeScreen::showSelection()
{
    const std::optional<QString> selected = selectedId();
    for (NearbyLibraryCard* card : cards())
        card->setSelected(selected && *selected == card->library().id.value_or(QString()));
    updateMap();
}

void HomeScreen::showArea()
{
    // The cast relies on buildMapArea() storing a FloatingButton here; another kind of button
    // would need this line changed.
    static_cast<FloatingButton*>(m_areaPill)->setLabel(areaLabel(m_container.read(selectedAreaProvider)));
}

// Serves both card and pin taps: it shares the choice, whose subscription updates the marks, and
// then brings the card to the start edge.
void HomeScreen::selectLibrary(const QString& id)
{
    m_container.set(homeSelectedLibraryIdProvider, std::optional<QString>(id));
    const QList<Library>& shown = libraries();
    qsizetype index = -1;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown.at(i).id.value_or(QString()) == id) {
            index = i;
            break;
        }
    }
    CardStrip* strip = m_sheet->strip();
    // An id without a card, or a strip that is hidden or has no width yet, leaves the selection in
    // force and skips only the scrolling.
    if (index < 0 || !strip->isVisible() || strip->viewport()->width() <= 0)
        return;
    // With cards 240 wide and a gap of 12, the card at index 2 gives 2 * 252 = 504. The row's
    // padding is not added, so it stays visible before the card.
    strip->animateTo(qRound(index * (NearbyLibraryCard::width() + cardGap)));
}

// Builds the full set of options from the present state each time, so callers need not know what
// has changed.
void HomeScreen::updateMap()
{
    LibraryMapOptions options;
    for (const Library& library : libraries()) {
        // A library without both coordinates still has its card but gets no pin.
        if (library.latitude && library.longitude)
            options.pins << MapPin{library.id.value_or(QString()),
                                   MapPosition::of(*library.latitude, *library.longitude)};
    }
    options.selectedId = selectedId();
    // The map keeps this callback, so it holds a guarded pointer that turns null if the page is
    // destroyed first.
    options.onPinTap = [self = QPointer<HomeScreen>(this)](const MapPin& pin) {
        if (self)
            self->selectLibrary(pin.id);
    };
    // Empty until a link or a device position has set it; the area's centre below is passed
    // separately, as the initial target.
    options.target = m_mapTarget;
    const AreaFilter filter = m_container.read(selectedAreaProvider);
    if (filter.hasCenter())
        options.initialTarget = MapPosition::of(*filter.centerLatitude(), *filter.centerLongitude());
    options.padding = QMargins(0, int(150_h), 0, int(26_h));
    options.myLocationButtonEnabled = true;
    options.myLocationEnabled = m_locationGranted;
    options.zoom = 13;
    m_map->setOptions(std::move(options));
}

// The button and the spinner take turns in the same place, and the flag keeps the click handler
// from starting a second lookup.
void HomeScreen::setLocating(bool locating)
{
    m_locating = locating;
    m_locate->setVisible(!locating);
    m_spinner->setVisible(locating);
}

// Every page that home opens goes through here; outside a navigator the call does nothing.
void HomeScreen::push(const QString& route, const QVariant& argument)
{
    if (Navigator* stack = Navigator::of(this))
        stack->pushNamed(route, argument);
}
