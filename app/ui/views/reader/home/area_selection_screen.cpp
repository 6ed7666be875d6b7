/*
 * Lets the reader settle on an area and a distance, and writes them to the shared
 * selectedAreaProvider. Until then the choice lives in m_selectedArea and m_distanceKm, which the
 * chips, the dropdown and each answer change without touching the shared value. A search runs from
 * load() through apiAreaSelectionNotifierProvider and comes back by the m_state subscription to
 * onState() and onData(), which redraw the chips and the map. applySelection() and
 * useCurrentLocation() are the two ways to write the result, and both then take the page off the
 * navigator. The constructor builds both cards before it subscribes, because the handlers use the
 * widgets made there.
 */
#include "views/reader/home/area_selection_screen.h"

#include "l10n/app_localizations.h"
#include "providers/area_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/common/busy_overlay.h"
#include "views/common/request_state.h"
#include "views/reader/home/reader_page_parts.h"
#include "widgets/app_bottom_nav_bar.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/decorated_box.h"
#include "widgets/flow_layout.h"
#include "widgets/headers.h"
#include "widgets/library_map.h"
#include "widgets/location_prompt.h"
#include "widgets/option_picker.h"
#include "widgets/page_scaffolds.h"
#include "widgets/progress_spinner.h"
#include "widgets/screen_task.h"
#include "widgets/search_field.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>

namespace {

constexpr qreal mapCardHeight = 176_h;
// Shared by the map card's mask and the filters card's box, so that both cards keep the same
// corners.
constexpr qreal cardRadius = 20_r;

// The number is put in after the language is chosen, so both texts need their own %1; 5 gives
// "Within 5 km".
QString withinLabel(qint64 km)
{
    return tr2(QStringLiteral("Within %1 km"), QStringLiteral("%1 کلومیٹر کے اندر")).arg(km);
}

// The field labels of the filters card.
AppLabel* fieldLabel(const QString& text, QWidget* parent)
{
    return new AppLabel(text, appTextStyle(TypeScale::label, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}),
                        parent);
}

// The white box with a thin border of the location row and the dropdown, tinted
// while hovered or pressed.
void paintFieldBox(QPainter& painter, const QRectF& box, const QColor& fill, const QColor& border, qreal tint)
{
    // Callers pass a box inset by half a pixel, so this one pixel wide line falls on whole pixels
    // instead of blurring over two.
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 12_r, 12_r);
    // The tint is translucent and is painted over the finished fill, so the same state layer works
    // on the enabled and the disabled colour. At 0 the second pass is left out.
    if (tint > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(AppColors::primary, tint));
        painter.drawRoundedRect(box, 12_r, 12_r);
    }
}

// "Use current location" with its note, behind a place icon.
class LocationRow : public KitInteraction<QAbstractButton>
{
public:
    explicit LocationRow(QWidget* parent) : KitInteraction(parent)
    {
        setLabelText(tr2("Use current location", "موجودہ مقام استعمال کریں"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return QSize(qCeil(240_w), qCeil(56_h)); }

protected:
    // Everything is placed by its distance from the start edge and turned into a rectangle by
    // place(), so one set of numbers serves both reading directions.
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("LocationRow::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            paintFieldBox(painter, box, isEnabled() ? AppColors::surface : AppColors::displayFill, AppColors::outline,
                          stateLayerOpacity());
            const Qt::LayoutDirection direction = layoutDirection();
            const bool rtl = direction == Qt::RightToLeft;
            // In a box 300 wide starting at 0, an item 36 wide at start 10 has its left edge at 10
            // from left to right, and at 300 - 10 - 36 = 254 from right to left.
            const auto place = [&](qreal start, qreal top, qreal width, qreal height) {
                return rtl ? QRectF(box.right() - start - width, box.top() + top, width, height)
                           : QRectF(box.left() + start, box.top() + top, width, height);
            };
            const qreal tile = 36_r;
            const QRectF tileRect = place(10_w, (box.height() - tile) / 2, tile, tile);
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppColors::sage);
            painter.drawRoundedRect(tileRect, 10_r, 10_r);
            paintIcon(painter, tileRect, AppIcon::Place, 20_r, AppColors::primary, direction);
            const qreal textStart = 10_w + tile + 12_w;
            // A row narrower than its icon and gaps would give a negative width, so it stops at 0.
            const qreal textWidth = qMax<qreal>(0, box.width() - textStart - 12_w);
            // The two lines share the height: the title takes the upper half less 4 at the top,
            // the note the lower half less 4 at the bottom. They meet in the middle, so a changed
            // inset must change on both.
            drawLineIn(painter, text(),
                       appTextStyle(TypeScale::body, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}),
                       place(textStart, 4_h, textWidth, box.height() / 2 - 4_h), direction);
            drawLineIn(painter, tr2("Optional device permission", "اختیاری ڈیوائس اجازت"),
                       appTextStyle(TypeScale::caption, {.color = AppColors::muted}),
                       place(textStart, box.height() / 2, textWidth, box.height() / 2 - 4_h), direction);
        });
    }
};

// Rounds the corners of the map card by masking it.
class RoundedCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The mask is in the widget's own coordinates and does not grow with it, so it is made again
    // on each resize; an old one would cut off part of a larger card.
    void resizeEvent(QResizeEvent* event) override
    {
        runGuarded("RoundedCard::resizeEvent", [&] {
            QWidget::resizeEvent(event);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), cardRadius, cardRadius);
            // A mask also clips child widgets, which a rounded background would not do: the map
            // fills the card to its corners. The region is made of whole pixels, so its edge is
            // not smoothed.
            setMask(QRegion(shape.toFillPolygon().toPolygon()));
        });
    }
};

}  // namespace

// --- DropdownField

DropdownField::DropdownField(const QString& title, const QStringList& labels, int current, QWidget* parent)
    : KitInteraction(parent),
      m_title(title),
      m_labels(labels),
      m_current(current)
{
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The picker is a coroutine, so the click only starts it and returns; spawn() carries it on.
    connect(this, &QAbstractButton::clicked, this,
            guarded("DropdownField pick", [this] { spawn(pick(), QStringLiteral("dropdown pick")); }));
}

// Changes what is shown without emitting chosen(), so the owner can call it from its own chosen()
// handler without a loop. An index outside the labels shows an empty text, as currentLabel() reads
// with value().
void DropdownField::setCurrent(int index)
{
    m_current = index;
    setAccessibleDescription(currentLabel());
    update();
}

QSize DropdownField::sizeHint() const
{
    return QSize(qCeil(200_w), qCeil(48_h));
}

// Offers the places 0 to n-1 rather than the texts, so that the answer is an index even when two
// labels read the same. It leaves m_current alone: the owner hears chosen() and decides whether to
// call setCurrent().
QCoro::Task<void> DropdownField::pick()
{
    // The field can be destroyed while the picker is open, and this pointer is then null after the
    // wait.
    const QPointer<DropdownField> self(this);
    QList<int> places;
    for (int i = 0; i < m_labels.size(); ++i)
        places << i;
    // Copied for the picker's callback, which then never reads a member of a field that may be
    // gone.
    const QStringList labels = m_labels;
    const std::optional<int> picked = co_await showOptionPicker<int>(
        this, [labels](int index) { return labels.value(index); }, places, m_title, std::optional<int>(m_current));
    // No value means the picker was closed without a choice. The test for self must stay ahead of
    // the emit, which uses the object.
    if (!self || !picked)
        co_return;
    Q_EMIT chosen(*picked);
}

void DropdownField::paintEvent(QPaintEvent*)
{
    runGuarded("DropdownField::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        paintFieldBox(painter, box, AppColors::surface, hasFocus() ? AppColors::primary : AppColors::outline,
                      stateLayerOpacity());
        const Qt::LayoutDirection direction = layoutDirection();
        const bool rtl = direction == Qt::RightToLeft;
        const qreal arrow = 22_r;
        // The arrow's width is taken from the end side only, which is the left one from right to
        // left, so a long label stops before the arrow in both directions.
        const QRectF textRect = box.adjusted(rtl ? 14_w + arrow : 14_w, 0, rtl ? -14_w : -(14_w + arrow), 0);
        const QRectF arrowRect = rtl ? QRectF(box.left() + 10_w, box.top(), arrow, box.height())
                                     : QRectF(box.right() - 10_w - arrow, box.top(), arrow, box.height());
        drawLineIn(painter, currentLabel(), appTextStyle(TypeScale::body, {.color = AppColors::ink}), textRect,
                   direction);
        paintIcon(painter, arrowRect, AppIcon::KeyboardArrowDown, arrow, AppColors::muted, direction);
    });
}

// --- AreaSelectionScreen

const QList<qint64>& AreaSelectionScreen::distances()
{
    static const QList<qint64> values{1, 2, 5, 10, 25, 50, 100};
    return values;
}

AreaSelectionScreen::AreaSelectionScreen(ProviderContainer& container, const std::optional<QString>& initialSearch,
                                         QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_firstFrame([this] { load(); })
{
    setObjectName(QStringLiteral("areaSelectionScreen"));
    // The shared area is read once: what others change later stays theirs.
    const AreaFilter filter = container.read(selectedAreaProvider);
    // With a device position m_selectedArea stays empty, and showMap() then takes its point from
    // the shared filter.
    if (!filter.hasDevicePosition())
        m_selectedArea = filter.area;
    // Read before buildFiltersCard(), which picks the dropdown's first entry from it.
    m_distanceKm = filter.distanceKm;

    auto* column = bareColumn(this, 0);
    auto* reset = new FilterIconButton;
    reset->setObjectName(QStringLiteral("areaResetButton"));
    m_reset = reset;
    auto* header = new SubPageHeader(tr2("Nearby Libraries", "قریبی لائبریریاں"), {.trailing = reset}, this);
    column->addWidget(header);

    auto* page = new ScrollingPage(this);
    auto* content = new QWidget;
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(int(16_w), int(8_h), int(16_w), int(24_h));
    body->setSpacing(int(16_h));
    body->addWidget(buildMapCard());
    body->addWidget(buildFiltersCard());
    body->addStretch(1);
    page->setContent(readableColumn(content));
    column->addWidget(page, 1);
    column->addWidget(new PushedScreenBottomNavBar(container, 0, this));

    // The field exists only once buildFiltersCard() has run. The text is set before the page is
    // first shown, so the first load() already asks for it.
    m_search->setText(initialSearch.value_or(QString()));
    header->takeBackKeysOf(this);
    connect(reset, &QAbstractButton::clicked, this, guarded("AreaSelection reset", [this] { resetFilters(); }));

    addBusyOverlay(container, this);
    // Subscribed after the cards are built, since an answer writes to the chips, the map and the
    // area chip.
    m_state = container.listen(apiAreaSelectionNotifierProvider, this,
                               [this](const ApiStatesModel<AreaSelectionResponse>*,
                                      const ApiStatesModel<AreaSelectionResponse>& next) { onState(next); });
    // A change of the shared area from elsewhere only redraws the map, where the device position
    // may show. The reader's own choice on this page is not replaced.
    m_area = container.listen(selectedAreaProvider, this, [this](const AreaFilter*, const AreaFilter&) { showMap(); });
    showSuggestions();
    // Draws the state taken from the shared filter at once, before any suggestions have come.
    showMap();
}

AreaSelectionScreen::~AreaSelectionScreen() = default;

// The map and the overlay sit in the same grid cell, so they lie on top of each other; the overlay
// is created later and is therefore the upper one. The card has no parent yet and gets one from
// the layout it is added to.
QWidget* AreaSelectionScreen::buildMapCard()
{
    auto* card = new RoundedCard;
    card->setObjectName(QStringLiteral("areaMapCard"));
    card->setFixedHeight(int(mapCardHeight));
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(0, 0, 0, 0);
    // Starts with empty options; showMap() gives it its pin and target at the end of the
    // constructor.
    m_map = new LibraryMap({}, card);
    m_map->setObjectName(QStringLiteral("areaMap"));
    grid->addWidget(m_map, 0, 0);

    auto* overlay = new QWidget(card);
    auto* row = new QHBoxLayout(overlay);
    row->setContentsMargins(int(12_w), int(12_h), int(12_w), 0);
    auto* chip = new DecoratedBox({.fill = AppColors::surface,
                                   .radius = 10_r,
                                   .shadow = BoxShadow{withOpacity(AppColors::ink, 0.12), QPointF(0, 2), 6}},
                                  QMarginsF(10_w, 6_h, 10_w, 6_h), overlay);
    auto* chipRow = bareRow(chip);
    m_areaChip = new AppLabel(
        QString(), appTextStyle(TypeScale::label, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), chip);
    m_areaChip->setObjectName(QStringLiteral("areaChip"));
    chipRow->addWidget(m_areaChip);
    row->addWidget(chip, 0, Qt::AlignTop);
    row->addStretch(1);
    m_locate = new BoxIconButton(AppIcon::MyLocation, tr2("Use my location", "میرا مقام استعمال کریں"),
                                 {.size = 40_r, .raised = true}, overlay);
    m_locate->setObjectName(QStringLiteral("areaLocateButton"));
    row->addWidget(m_locate, 0, Qt::AlignTop);
    m_spinner = new ProgressSpinner(AppColors::primary, overlay);
    m_spinner->setObjectName(QStringLiteral("areaLocatingSpinner"));
    // The spinner stands next to the locate button in the row, and setLocating() shows one of the
    // two at a time.
    m_spinner->hide();
    row->addWidget(m_spinner, 0, Qt::AlignTop);
    // Aligned to the top, the overlay takes only its own height; stretched over the cell it would
    // lie over the whole map and take its mouse input.
    grid->addWidget(overlay, 0, 0, Qt::AlignTop);

    // The button and the location row in the filters card start the same coroutine. Both test
    // m_locating first, so a second press during a lookup starts nothing.
    connect(m_locate, &QAbstractButton::clicked, this, guarded("AreaSelection locate", [this] {
                if (!m_locating)
                    spawn(useCurrentLocation(), QStringLiteral("area selection location"));
            }));
    return card;
}

QWidget* AreaSelectionScreen::buildFiltersCard()
{
    auto* card = new DecoratedBox({.fill = AppColors::surface,
                                   .radius = cardRadius,
                                   .shadow = BoxShadow{withOpacity(AppColors::ink, 0.06), QPointF(0, 2), 8}},
                                  QMarginsF(16_w, 16_h, 16_w, 18_h));
    card->setObjectName(QStringLiteral("areaFiltersCard"));
    auto* column = bareColumn(card, 0);

    auto* heading = new QHBoxLayout;
    auto* title = new AppLabel(
        tr2("Where would you like to explore?", "آپ کہاں دیکھنا چاہیں گے؟"),
        appTextStyle(TypeScale::sectionTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}), card);
    title->setWordWrap(true);
    heading->addWidget(title, 1);
    auto* close = new PlainIconButton(AppIcon::Close, tr2("Close", "بند کریں"),
                                      {.iconSize = 20_r, .color = AppColors::muted}, card);
    close->setObjectName(QStringLiteral("areaCloseButton"));
    heading->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(heading);
    column->addSpacing(int(12_h));

    m_search = new AppSearchField(
        {.hint = tr2("Search a city or neighborhood", "شہر یا علاقہ تلاش کریں"), .trailingIcon = AppIcon::Search},
        card);
    m_search->setObjectName(QStringLiteral("areaSearchField"));
    column->addWidget(m_search);
    column->addSpacing(int(12_h));

    auto* location = new LocationRow(card);
    location->setObjectName(QStringLiteral("areaUseLocationRow"));
    m_useLocation = location;
    column->addWidget(location);
    column->addSpacing(int(18_h));

    auto* suggested
        = new AppLabel(tr2("Suggested areas", "تجویز کردہ علاقے").toUpper(),
                       appTextStyle(TypeScale::caption,
                                    {.color = AppColors::muted, .fontWeight = QFont::DemiBold, .letterSpacing = 0.8}),
                       card);
    column->addWidget(suggested);
    column->addSpacing(int(10_h));
    // The chips get a box of their own, so that chips() can find them as its direct children and
    // showSuggestions() can replace them without touching the rest of the card.
    m_chipBox = new QWidget(card);
    m_chipBox->setObjectName(QStringLiteral("areaChips"));
    m_chipFlow = new FlowLayout(int(8_w), int(8_h), m_chipBox);
    column->addWidget(m_chipBox);
    m_noMatch = new AppLabel(QString(), appTextStyle(TypeScale::label, {.color = AppColors::muted}), card);
    m_noMatch->setObjectName(QStringLiteral("areaNoMatch"));
    m_noMatch->setWordWrap(true);
    column->addWidget(m_noMatch);
    column->addSpacing(int(18_h));

    column->addWidget(fieldLabel(tr2("Distance", "فاصلہ"), card));
    column->addSpacing(int(8_h));
    QStringList labels;
    for (qint64 km : distances())
        labels << withinLabel(km);
    // The shared distance may be one that is not offered: for 30 the lookup gives -1, and the
    // field shows place 3, the 10 km entry.
    const qsizetype shown = distances().indexOf(m_distanceKm);
    m_distance
        = new DropdownField(tr2("Distance", "فاصلہ"), labels, int(shown >= 0 ? shown : distances().indexOf(10)), card);
    m_distance->setObjectName(QStringLiteral("areaDistanceField"));
    column->addWidget(m_distance);
    column->addSpacing(int(20_h));

    m_explore
        = new AppButton(tr2("Explore this area", "یہ علاقہ دیکھیں"), AppButtonStyle::Primary, {.height = 48_h}, card);
    m_explore->setObjectName(QStringLiteral("areaExploreButton"));
    column->addWidget(m_explore);

    // Closes only when there is a page to go back to; as the only page in the stack it stays.
    connect(close, &QAbstractButton::clicked, this, guarded("AreaSelection close", [this] {
                if (Navigator* stack = Navigator::of(this); stack && stack->canPop())
                    leave();
            }));
    connect(m_search, &AppSearchField::submitted, this, guarded("AreaSelection search", [this] {
                // Enter again (or held) on the text whose answer is shown or on its way asks nothing.
                if (!m_latestSearch.isLatest(m_search->text().trimmed()))
                    load();
            }));
    // Clearing asks at once with an empty query, without the comparison that Enter goes through.
    connect(m_search, &AppSearchField::cleared, this, guarded("AreaSelection clear", [this] { load(); }));
    connect(location, &QAbstractButton::clicked, this, guarded("AreaSelection use location", [this] {
                if (!m_locating)
                    spawn(useCurrentLocation(), QStringLiteral("area selection location"));
            }));
    // The field does not take over its own choice, so the handler stores the distance and then
    // sets the shown entry. Choosing place 4 stores 25; a place outside the list would store 10.
    connect(m_distance, &DropdownField::chosen, this, guarded("AreaSelection distance", [this](int index) {
                m_distanceKm = distances().value(index, 10);
                m_distance->setCurrent(index);
            }));
    connect(m_explore, &QAbstractButton::clicked, this, guarded("AreaSelection explore", [this] { applySelection(); }));
    return card;
}

QList<AppChoiceChip*> AreaSelectionScreen::chips() const
{
    return m_chipBox->findChildren<AppChoiceChip*>(QString(), Qt::FindDirectChildrenOnly);
}

QString AreaSelectionScreen::areaChipText() const
{
    return m_areaChip->text();
}

void AreaSelectionScreen::showEvent(QShowEvent* event)
{
    runGuarded("AreaSelectionScreen::showEvent", [&] {
        QWidget::showEvent(event);
        m_firstFrame.shown(this);
    });
}

void AreaSelectionScreen::load()
{
    // The text is trimmed here, in begin() and in the Enter handler alike. If one of them
    // differed, a space at the end would make the same search look new.
    AreaSelectionRequest request{.query = m_search->text().trimmed()};
    // Noted before the request starts, so that a failure reported during the call still finds the
    // entry to forget in onState().
    m_latestSearch.begin(m_search->text().trimmed());
    spawn(m_container.notifier(apiAreaSelectionNotifierProvider).apiAreaSelection(std::move(request)),
          QStringLiteral("area suggestions"));
}

void AreaSelectionScreen::onState(const ApiStatesModel<AreaSelectionResponse>& state)
{
    // After a failure the text no longer counts as asked, so pressing Enter on it again sends a
    // new request instead of being ignored.
    if (state.state == States::Error || state.state == States::SessionExpired)
        m_latestSearch.forget();
    reactToRequestState(this, m_container, state, [this](const AreaSelectionResponse& answer) { onData(answer); });
}

// Decides what is selected after an answer, then redraws. The choice must be settled first,
// because the chips and the map are both drawn from m_selectedArea.
void AreaSelectionScreen::onData(const AreaSelectionResponse& answer)
{
    m_lastAnswer = answer;
    const QList<Area>& areas = answer.data.suggestedAreas;
    const auto same = std::find_if(areas.begin(), areas.end(), [this](const Area& area) {
        return m_selectedArea && area.id == m_selectedArea->id;
    });
    // A selected area that is in the answer stays selected. Otherwise the first suggestion takes
    // over if the field has text or nothing was selected. With area C selected and an answer of A
    // and B, a search for "La" selects A, while an empty field keeps C. An empty answer changes
    // nothing.
    if (same != areas.end())
        m_selectedArea = *same;  // the fresh record in place of the old one
    else if (!areas.isEmpty() && (!m_search->text().trimmed().isEmpty() || !m_selectedArea))
        m_selectedArea = areas.first();
    showSuggestions();
    showMap();
}

// Rebuilds the chips from m_lastAnswer, and shows the "no match" line only when an answer has come
// and is empty. Before the first answer neither is shown.
void AreaSelectionScreen::showSuggestions()
{
    m_chipFlow->clear();
    m_noMatch->hide();
    if (!m_lastAnswer)
        return;
    const QList<Area>& areas = m_lastAnswer->data.suggestedAreas;
    if (areas.isEmpty()) {
        const QString query = m_search->text().trimmed();
        m_noMatch->setText(
            tr2(QStringLiteral("No areas match “%1”."), QStringLiteral("“%1” سے کوئی علاقہ مماثل نہیں۔")).arg(query));
        m_noMatch->show();
        return;
    }
    for (const Area& area : areas) {
        // Compared by id, so the mark survives an answer whose record of the same area differs in
        // other fields.
        auto* chip = new AppChoiceChip(area.name.value_or(QString()), m_selectedArea && m_selectedArea->id == area.id,
                                       m_chipBox);
        // The name carries the area's id, such as areaChip_7, and the click handler finds the chip
        // to mark by it. The two patterns must stay the same.
        chip->setObjectName(QStringLiteral("areaChip_%1").arg(area.id));
        // The area is captured by value, because the next answer replaces m_lastAnswer and with it
        // the list this loop refers to.
        connect(chip, &QAbstractButton::clicked, this, guarded("AreaSelection chip", [this, area] {
                    m_selectedArea = area;
                    for (AppChoiceChip* each : chips())
                        each->setSelected(each->objectName() == QStringLiteral("areaChip_%1").arg(area.id));
                    showMap();
                }));
        m_chipFlow->addWidget(chip);
        // A child added to a parent that is already visible starts hidden.
        chip->show();
    }
    // The number of chip rows may have changed, so the card's column has to ask for the height
    // again.
    m_chipBox->updateGeometry();
}

void AreaSelectionScreen::showMap()
{
    const AreaFilter filter = m_container.read(selectedAreaProvider);
    std::optional<MapPosition> point;
    // A chosen area with both coordinates comes first, then the device position of the shared
    // filter. With neither there is no pin and no target.
    if (m_selectedArea && m_selectedArea->latitude && m_selectedArea->longitude)
        point = MapPosition::of(*m_selectedArea->latitude, *m_selectedArea->longitude);
    else if (filter.hasDevicePosition())
        point = MapPosition::of(*filter.deviceLatitude, *filter.deviceLongitude);
    LibraryMapOptions options;
    if (point)
        options.pins << MapPin{QStringLiteral("area"), *point};
    // Must equal the pin's id above, so that the single pin counts as the selected one.
    options.selectedId = QStringLiteral("area");
    options.initialTarget = point;
    options.zoom = 11.5;
    m_map->setOptions(std::move(options));
    const QString name = m_selectedArea ? m_selectedArea->name.value_or(QString()) : QString();
    m_areaChip->setText(name.isEmpty() ? tr2("Current location", "موجودہ مقام") : name);
}

void AreaSelectionScreen::applySelection()
{
    const AreaFilter current = m_container.read(selectedAreaProvider);
    // The choice made on this page goes before a device position. The filter is built anew, so no
    // device coordinates from the old one are carried along.
    if (m_selectedArea) {
        m_container.set(selectedAreaProvider, AreaFilter{.area = m_selectedArea, .distanceKm = m_distanceKm});
    } else if (current.hasDevicePosition()) {
        // Nothing was chosen here, so the device position stays and only the distance is given
        // anew.
        m_container.set(selectedAreaProvider, current.copyWith(m_distanceKm));
    } else {
        // With nothing to apply, the page stays open for a choice.
        CustomToast::showSnack(this, tr2("Choose an area to explore.", "دیکھنے کے لیے علاقہ منتخب کریں۔"), true);
        return;
    }
    leave();
}

// Waits for the location prompt and then has three endings: a position is written and the page
// closes, a dismissed prompt leaves the page as it was, and any other failure hands over to the
// location-unavailable page.
QCoro::Task<void> AreaSelectionScreen::useCurrentLocation()
{
    const QPointer<AreaSelectionScreen> self(this);
    setLocating(true);
    const LocationPromptResult result = co_await LocationPrompt::currentPosition(this, m_container);
    // The reader may have left during the wait, in which case nothing is written or shown. The
    // null test comes first, as the second one needs a living page.
    if (!self || !ScreenTask::isOpen(this))
        co_return;
    setLocating(false);
    if (result.position) {
        // m_distanceKm is read after the wait, so a distance chosen while the position was being
        // found is the one that counts.
        m_container.set(selectedAreaProvider,
                        AreaFilter{.deviceLatitude = result.position->latitude,
                                   .deviceLongitude = result.position->longitude,
                                   .distanceKm = m_distanceKm});
        CustomToast::showSnack(this, nearYourLocationText());
        leave();
    } else if (!result.dismissed) {
        if (Navigator* stack = Navigator::of(this)) {
            // The new page is pushed before this one is removed from under it, so going back from
            // there leads to the page below this one.
            stack->pushNamed(RouteNames::locationUnavailable);
            stack->removeRoute(this);
        }
    }
}

void AreaSelectionScreen::resetFilters()
{
    m_distanceKm = 10;
    // setCurrent() emits nothing, so the stored distance and the shown entry are set separately.
    m_distance->setCurrent(int(distances().indexOf(10)));
    CustomToast::showSnack(this, tr2("Filters reset.", "فلٹرز دوبارہ ترتیب دے دیے گئے۔"));
}

// Keeps the flag and the three widgets in step. The flag is what the click handlers test, so it
// must not be changed without them.
void AreaSelectionScreen::setLocating(bool locating)
{
    m_locating = locating;
    m_locate->setVisible(!locating);
    m_spinner->setVisible(locating);
    m_useLocation->setEnabled(!locating);
}

// Removes this very page rather than whatever is on top of the stack, and does nothing outside a
// navigator.
void AreaSelectionScreen::leave()
{
    if (Navigator* stack = Navigator::of(this))
        stack->removeRoute(this);
}
