/*
 * Builds widgets that staff pages share: a tab header, a drawn library box with the switcher based
 * on it, a view for staff without a library, and a tile grid. The box takes its size hints, its
 * cut test and its painting from the same label style, options and edge widths, so that they
 * agree. The switcher turns the profile and selection held in the provider container into the
 * box's label, and writes a picked id back before it reloads the dashboard. Header and grid adapt
 * through a StaffLayoutWatch that tells them whether the layout is wide.
 */
#include "views/staff/common/staff_shared_controls.h"

#include "l10n/app_localizations.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff/common/staff_layout.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/brand_marks.h"
#include "widgets/buttons.h"
#include "widgets/message_state_view.h"
#include "widgets/option_picker.h"
#include "theme/picture_cache.h"
#include "widgets/paint_util.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

QString allLibraries()
{
    return tr2(QStringLiteral("All libraries"), QStringLiteral("تمام لائبریریاں"));
}

// The box's metrics: those of the search field that stands under it on the lists.
constexpr qreal boxPadding = 12_w;
constexpr qreal boxIcon = 20_r;
constexpr qreal boxGap = 8_w;
constexpr qreal boxRadius = 12_r;
// What is left of a label in the narrowest box.
constexpr qreal leastLabel = 40_w;

// Used by isLabelCut, sizeHint and paintEvent alike: measuring with other options than those drawn
// with would make the width or the cut test wrong.
TextBlock::Options labelOptions(const QWidget* box)
{
    return {.wrap = false, .direction = box->layoutDirection()};
}

}  // namespace

StaffTabHeader::StaffTabHeader(const QString& title, const std::optional<QString>& subtitle, QWidget* parent)
    : QWidget(parent),
      m_wordmark(new ZarvoWordmark(TypeScale::heading, this))
{
    setObjectName(QStringLiteral("staffTabHeader"));
    auto* row = bareRow(this);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(int(4_h));
    auto* titleLabel = new AppLabel(title, displayTextStyle(TypeScale::display), this);
    titleLabel->setObjectName(QStringLiteral("staffTabTitle"));
    titleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    if (subtitle) {
        auto* subtitleLabel = new AppLabel(*subtitle, appTextStyle(TypeScale::body, {.color = AppColors::muted}), this);
        subtitleLabel->setObjectName(QStringLiteral("staffTabSubtitle"));
        subtitleLabel->setWordWrap(true);
        texts->addWidget(subtitleLabel);
    }
    row->addLayout(texts, 1);
    // The texts take all spare width; top alignment keeps the wordmark beside the first line when
    // the title wraps.
    row->addWidget(m_wordmark, 0, Qt::AlignTop);
    // Starts hidden and is shown only from the watch's callback, when the layout is not wide.
    m_wordmark->hide();
    new StaffLayoutWatch(this, [this](bool wide) { m_wordmark->setVisible(!wide); });
}

StaffLibraryBox::StaffLibraryBox(bool onDark, QWidget* parent) : KitInteraction(parent), m_onDark(onDark)
{
    setObjectName(QStringLiteral("staffLibraryBox"));
    // Maximum makes sizeHint the upper limit: a wide row can't stretch the box, while a tight one
    // may shrink it down to minimumSizeHint.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void StaffLibraryBox::setLabel(const QString& label, bool hint)
{
    m_hint = hint;
    setLabelText(label);
    // The width hint depends on the text, so the layout has to ask again. The repaint is needed
    // even for an equal text, since the hint flag changes its colour.
    updateGeometry();
    update();
}

// Switches focus, cursor and mouse handling together, so keyboard and mouse agree. An unchoosable
// box lets clicks through to the widget beneath it. The geometry is updated because labelEnd loses
// or gains the arrow's room.
void StaffLibraryBox::setChoosable(bool choosable)
{
    m_choosable = choosable;
    setFocusPolicy(choosable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(choosable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setAttribute(Qt::WA_TransparentForMouseEvents, !choosable);
    updateGeometry();
    update();
}

// The error changes only the border, which is drawn inside the box, so a repaint is enough and the
// layout stays as it is.
void StaffLibraryBox::setError(bool error)
{
    m_error = error;
    update();
}

TextStyle StaffLibraryBox::labelStyle() const
{
    QColor color = m_onDark ? AppColors::onPrimary : AppColors::ink;
    if (m_hint)
        color = m_onDark ? withOpacity(AppColors::onPrimary, 0.7) : AppColors::hint;
    return appTextStyle(TypeScale::body, {.color = color, .fontWeight = QFont::DemiBold});
}

qreal StaffLibraryBox::labelStart() const
{
    return boxPadding + boxIcon + boxGap;
}

// Before scaling, this is 8 + 20 + 12 = 40 with the arrow and 12 without it.
qreal StaffLibraryBox::labelEnd() const
{
    return m_choosable ? boxGap + boxIcon + boxPadding : boxPadding;
}

// Lays the label out in the width that paintEvent gives it and compares the resulting line with
// the full text; an ellipsis makes them differ. Line breaks count as spaces and outer blanks are
// dropped, so "Main\nHall" shown as "Main Hall" is not taken for a cut label.
bool StaffLibraryBox::isLabelCut() const
{
    TextBlock label(text(), labelStyle(), labelOptions(this));
    label.layout(width() - labelStart() - labelEnd());
    return label.lineTexts().join(QLatin1Char(' '))
        != QString(text()).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}

QSize StaffLibraryBox::sizeHint() const
{
    // Measured as it is drawn: an Urdu label is set in the regular Nastaliq face, wider
    // or narrower than the bold font's own measure of it.
    const int label = AppLabel::naturalSize(text(), labelStyle(), labelOptions(this)).width();
    // Rounded up, because losing a fraction of a pixel could already cut the label.
    return QSize(int(std::ceil(labelStart() + label + labelEnd())), int(boxHeight));
}

// Keeps both edges whole and lets only the label shrink: before scaling, 40 + 40 + 40 = 120 with
// the arrow, 92 without it.
QSize StaffLibraryBox::minimumSizeHint() const
{
    return QSize(int(std::ceil(labelStart() + leastLabel + labelEnd())), int(boxHeight));
}

void StaffLibraryBox::paintEvent(QPaintEvent*)
{
    runGuarded("StaffLibraryBox::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = m_onDark ? AppColors::onPrimary : AppColors::primary;
        // Whole percents keep a fading state layer from asking for a new picture at each tiny
        // step: 0.084 becomes 8 and is painted as 0.08.
        const int tint = int(std::lround(stateLayerOpacity() * 100));
        const qreal stroke = m_error ? 1.5 : 1;
        // The key must name each state the picture depends on; stroke and ink follow from the
        // error and dark flags. Anything new that the lambda reads needs a place in the key, or an
        // old picture would be shown. Icons and label are drawn outside it, since they vary with
        // the text and the choosable flag.
        paintCached(painter, rect(), QStringLiteral("staffLibraryBox/%1/%2/%3").arg(m_onDark).arg(tint).arg(m_error),
                    [&](QPainter& picture, const QRectF& area) {
                        const QRectF box = insideStroke(area, stroke);
                        QColor border = m_onDark ? withOpacity(AppColors::onPrimary, 0.3) : AppColors::outline;
                        if (m_error)
                            border = AppColors::errorText;
                        picture.setPen(QPen(border, stroke));
                        picture.setBrush(m_onDark ? withOpacity(AppColors::onPrimary, 0.12) : AppColors::surface);
                        picture.drawPath(roundedBox(box, boxRadius));
                        if (tint > 0) {
                            picture.setPen(Qt::NoPen);
                            picture.setBrush(withOpacity(ink, tint / 100.0));
                            picture.drawPath(roundedBox(box, boxRadius));
                        }
                    });
        // Icons and label are centred on this height by taking off half their own: in a box 44
        // high, an icon of 20 starts at 22 - 10 = 12.
        const qreal cy = height() / 2.0;
        const auto iconAt
            = [&](qreal left) { return QRectF(visualX(this, left, boxIcon), cy - boxIcon / 2, boxIcon, boxIcon); };
        paintIcon(painter, iconAt(boxPadding), AppIcon::AccountBalance, boxIcon, ink);
        const qreal room = width() - labelStart() - labelEnd();
        if (m_choosable)
            paintIcon(painter, iconAt(width() - boxPadding - boxIcon), AppIcon::ExpandMore, boxIcon,
                      m_onDark ? AppColors::onPrimary : AppColors::muted);
        TextBlock label(text(), labelStyle(), labelOptions(this));
        // The block lays its line out across the whole room (right-aligned under Urdu).
        label.layout(room);
        label.draw(painter, QPointF(visualX(this, labelStart(), room), cy - label.size().height() / 2));
    });
}

StaffLibrarySwitcher::StaffLibrarySwitcher(ProviderContainer& container, bool onDark, QWidget* parent)
    : StaffLibraryBox(onDark, parent),
      m_container(container)
{
    setObjectName(QStringLiteral("staffLibrarySwitcher"));
    // A change of either provider runs showState, which reads both again, so it doesn't matter
    // which one changes first.
    m_profile = container.watch(staffProfileProvider, this, [this](const auto&) { showState(); });
    m_selected = container.watch(selectedStaffLibraryProvider, this, [this](const auto&) { showState(); });
    connect(this, &QAbstractButton::clicked, this,
            guarded("StaffLibrarySwitcher", [this] { spawn(pick(), QStringLiteral("StaffLibrarySwitcher pick")); }));
    // Shows the first state without waiting for a change.
    showState();
}

// Brings visibility, label and accessible name in line with the providers. Without a profile the
// switcher is hidden, and a selected library whose name is missing or empty is labelled like no
// selection.
void StaffLibrarySwitcher::showState()
{
    const std::optional<StaffProfile> profile = m_container.read(staffProfileProvider);
    setVisible(profile && profile->libraries.size() >= 2);
    const std::optional<StaffLibrary> selected = m_container.read(selectedStaffLibraryProvider);
    const QString name = selected ? selected->name.value_or(QString()) : QString();
    setLabel(name.isEmpty() ? allLibraries() : name);
    // Comes after setLabel because it reads the label back through text(), giving for example
    // "Switch library: All libraries".
    setAccessibleName(tr2(QStringLiteral("Switch library"), QStringLiteral("لائبریری تبدیل کریں"))
                      + QStringLiteral(": ") + text());
}

// Runs as a coroutine that is suspended while the picker is open, so the widget may be gone or
// hidden when it resumes.
QCoro::Task<void> StaffLibrarySwitcher::pick()
{
    const std::optional<StaffProfile> profile = m_container.read(staffProfileProvider);
    if (!profile)
        co_return;
    // 0 stands for all libraries, then the profile's in its order.
    QList<qint64> choices{0};
    // Runs parallel to choices: the picker's label function finds an id's position there and takes
    // the name at the same position, so both lists must grow together.
    QStringList names{allLibraries()};
    for (const StaffLibrary& library : profile->libraries) {
        choices << library.id;
        names << library.name.value_or(QString());
    }
    const std::optional<StaffLibrary> selected = m_container.read(selectedStaffLibraryProvider);
    const qint64 current = selected ? selected->id : 0;
    const QString title = tr2(QStringLiteral("Switch library"), QStringLiteral("لائبریری تبدیل کریں"));
    // Tells after the wait whether the switcher still exists; no member may be touched before that
    // check.
    const QPointer<StaffLibrarySwitcher> self(this);
    const std::optional<qint64> chosen = co_await showOptionPicker(
        this, [&](qint64 id) { return names.at(choices.indexOf(id)); }, choices, title, std::optional<qint64>(current));
    // The null check has to come first, as isVisible is a call on this widget. A picker closed
    // without a choice changes nothing.
    if (!self || !chosen || !isVisible())
        co_return;
    // Turns the picker's 0 back into an empty selection. With library 7 selected, picking 0
    // compares empty with 7 and goes on; with none selected, it compares empty with empty and
    // stops without a reload.
    const std::optional<qint64> next = *chosen == 0 ? std::nullopt : std::optional<qint64>(*chosen);
    const std::optional<qint64> now = selected ? std::optional<qint64>(selected->id) : std::nullopt;
    if (next == now)
        co_return;
    // Set before the reload starts, so that the load begins with the new selection in place. The
    // load is spawned, not awaited, and pick ends at once.
    m_container.set(selectedStaffLibraryIdProvider, next);
    spawn(m_container.notifier(apiStaffDashboardNotifierProvider).load(false), QStringLiteral("Library switch"));
}

// Reads the profile once, when built. The message depends on ownership and the button on the
// permission, separately: an owner without the permission gets the owner's text and no button. A
// missing profile counts as neither.
StaffNoLibraryView::StaffNoLibraryView(ProviderContainer& container, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("staffNoLibraryView"));
    const std::optional<StaffProfile> profile = container.read(staffProfileProvider);
    const bool owner = profile && profile->isOwner();
    const bool mayCreate = profile && profile->permissions.canCreateLibrary;
    MessageStateViewOptions options{
        .message = owner
            ? tr2(QStringLiteral("Create your first library to start managing books, loans and members."),
                  QStringLiteral("کتابوں، اجرا اور اراکین کا انتظام شروع کرنے کے لیے اپنی پہلی لائبریری بنائیں۔"))
            : tr2(QStringLiteral("You don't have a library yet. Ask your library owner to add one."),
                  QStringLiteral(
                      "آپ کے پاس ابھی کوئی لائبریری نہیں ہے۔ اپنے لائبریری مالک سے لائبریری شامل کرنے کو کہیں۔")),
    };
    if (mayCreate) {
        options.actionLabel = tr2(QStringLiteral("Create library"), QStringLiteral("لائبریری بنائیں"));
        options.onAction = [this] {
            // Looked up at the tap, when the view has its place in the window; without a navigator
            // the tap does nothing.
            if (Navigator* stack = Navigator::of(this))
                stack->pushNamed(RouteNames::staffLibraryForm);
        };
    }
    auto* view = new MessageStateView(AppIcon::LocalLibrary,
                                      tr2(QStringLiteral("No library yet"), QStringLiteral("ابھی کوئی لائبریری نہیں")),
                                      options, this);
    if (QAbstractButton* action = view->actionButton())
        action->setObjectName(QStringLiteral("createLibraryButton"));
    auto* layout = bareColumn(this);
    layout->addWidget(view);
}

StaffTileRows::StaffTileRows(const QList<QWidget*>& tiles, int gap, QWidget* parent)
    : QWidget(parent),
      m_tiles(tiles),
      m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("staffTileRows"));
    // The spacing only separates rows, so the bottom margin supplies the gap after the last one.
    m_grid->setContentsMargins(0, 0, 0, gap);
    m_grid->setHorizontalSpacing(gap);
    m_grid->setVerticalSpacing(gap);
    // Makes this widget the tiles' parent, and with that their owner. The list must not hold null.
    for (QWidget* tile : tiles)
        tile->setParent(this);
    layOut(isStaffWideLayout(this));
    new StaffLayoutWatch(this, [this](bool wide) { layOut(wide); });
}

// Takes the tiles out of the grid and puts them back in list order, without recreating them, so
// they keep their state. On the first call there is nothing to take out, which removeWidget
// tolerates.
void StaffTileRows::layOut(bool wide)
{
    m_wide = wide;
    for (QWidget* tile : m_tiles)
        m_grid->removeWidget(tile);
    const int columns = wide ? 2 : 1;
    // The fifth tile (i = 4) lands in row 2, column 0 when wide, and in row 4 when narrow.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_grid->addWidget(m_tiles[i], i / columns, i % columns);
    // Equal halves, also beside an empty one.
    m_grid->setColumnStretch(0, 1);
    // A grid keeps a column's stretch after its widgets have left, so it is set back to 0 for the
    // narrow layout; otherwise the empty column would still claim half the width.
    m_grid->setColumnStretch(1, wide ? 1 : 0);
    m_grid->setColumnMinimumWidth(1, 0);
    m_grid->invalidate();
}

// Repeats layOut's arithmetic on the list instead of asking the grid, so the two must change
// together. Three tiles give (0, 1) and (2, null) when wide, and three pairs with a null second
// when narrow.
QList<QPair<QWidget*, QWidget*>> StaffTileRows::rows() const
{
    QList<QPair<QWidget*, QWidget*>> rows;
    const int columns = m_wide ? 2 : 1;
    for (int i = 0; i < m_tiles.size(); i += columns)
        rows.append(qMakePair(m_tiles[i], columns == 2 && i + 1 < m_tiles.size() ? m_tiles[i + 1] : nullptr));
    return rows;
}
