/*
 * Holds the search field of the staff lists, a key reader for code fields, the scan banner and two
 * list helpers. Typed text waits in a debounce timer before it reaches the callback, while a
 * submit reports at once. Alongside, the field's event filter records fast runs of keys by their
 * US characters. When Enter ends such a run, the text is rewritten from that record before the
 * line edit sees the Enter. The banner measures and paints itself, so its two sets of distances
 * must agree.
 */
#include "views/staff/common/staff_search_field.h"

#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/desktop_requests.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/scanner_keys.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/bare_layout.h"
#include "widgets/shown_animation.h"
#include "utils/scanner_key_buffer.h"
#include "views/staff/common/staff_barcode_listener.h"
#include "widgets/search_field.h"
#include "widgets/app_label.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace {

bool isEditingShortcut(const QKeyEvent& event)
{
    // Shift is left out on purpose, as it belongs to typing capitals and signs.
    return event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

}  // namespace

// --- UsLayoutKeyReader

UsLayoutKeyReader::UsLayoutKeyReader(QLineEdit* field) : QObject(field), m_field(field)
{
    // The reader is a child of the field it filters, so it lives exactly as long as the field
    // needs it.
    field->installEventFilter(this);
}

bool UsLayoutKeyReader::eventFilter(QObject*, QEvent* event)
{
    // Input methods can insert text without a key press, so while refusing they are stopped
    // separately.
    if (event->type() == QEvent::InputMethod && m_refusing)
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (m_refusing) {
        // Tab and Escape still move on; nothing edits the field.
        return key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab && key->key() != Qt::Key_Escape;
    }
    if (isEditingShortcut(*key))
        return false;
    const ScannerKey scanned = scannerKeyOf(*key);
    // The field handles the key itself when it is Enter, is not printable, or already gives the
    // same character in the current layout.
    if (scanned.isEnter || !ScannerKeyBuffer::isPrintable(scanned.text) || scanned.text == key->text())
        return false;
    // Inserting replaces a selection, as typing does. The event is then swallowed, or the layout's
    // own character would follow the US one.
    m_field->insert(scanned.text);
    return true;
}

// --- StaffSearchField

StaffSearchField::StaffSearchField(const QString& hint, const QString& initialText,
                                   std::function<void(const QString&)> onChanged, QWidget* parent)
    : QWidget(parent),
      m_field(new AppSearchField(AppSearchFieldOptions{.hint = hint}, this)),
      m_debounce(new QTimer(this)),
      m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("staffSearchField"));
    m_field->lineEdit()->setObjectName(QStringLiteral("staffSearchInput"));
    m_field->lineEdit()->setAccessibleName(hint);
    // Set before the signals are connected, so the starting text is not reported as a change.
    m_field->setText(initialText);
    auto* layout = bareColumn(this);
    layout->addWidget(m_field);
    setFocusProxy(m_field);

    // Each change restarts the timer. Three keys typed faster than debounceMs give one report, of
    // the last text, debounceMs after the third key.
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(debounceMs);
    connect(m_debounce, &QTimer::timeout, this,
            guarded("StaffSearchField debounce", [this] { report(m_pendingText); }));
    connect(m_field, &AppSearchField::textChanged, this,
            guarded("StaffSearchField text", [this](const QString& text) { changed(text); }));
    connect(m_field, &AppSearchField::submitted, this, guarded("StaffSearchField submit", [this](const QString& text) {
                // Without this stop the waiting timer would report the same text a second time.
                m_debounce->stop();
                report(text);
            }));
    connect(&DesktopSearch::instance(), &DesktopRequestCounter::requested, this,
            guarded("StaffSearchField Ctrl+F", [this] { desktopSearch(); }));
    // The keys go to the inner line edit, not to this widget, so the filter sits there.
    m_field->lineEdit()->installEventFilter(this);
}

QLineEdit* StaffSearchField::lineEdit() const
{
    return m_field->lineEdit();
}

QString StaffSearchField::text() const
{
    return m_field->text();
}

bool StaffSearchField::isReportPending() const
{
    return m_debounce->isActive();
}

void StaffSearchField::changed(const QString& text)
{
    m_pendingText = text;
    m_debounce->start();
}

void StaffSearchField::report(const QString& text)
{
    // Only the reported text is trimmed, not what the field shows: " abc " is reported as "abc",
    // and spaces alone as an empty text.
    if (m_onChanged)
        m_onChanged(text.trimmed());
}

void StaffSearchField::desktopSearch()
{
    // Only a field shown on the page in front, with nothing over it.
    if (!isVisible() || !isEnabled())
        return;
    // A field outside any navigator skips this test and counts as being in front.
    if (Navigator::of(this) && !Navigator::isCurrent(this))
        return;
    if (const OverlayHost* host = OverlayHost::find(this); host && host->hasOpenOverlay())
        return;
    lineEdit()->setFocus(Qt::ShortcutFocusReason);
    // With everything selected, the next key typed starts a new search.
    lineEdit()->selectAll();
}

bool StaffSearchField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress)
        return readBurstKey(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

bool StaffSearchField::readBurstKey(QKeyEvent* event)
{
    // Watches without ever swallowing a key: each way out returns false, so the line edit goes on
    // editing as usual. A shortcut such as paste may change the text, which makes the recorded
    // start useless, so the burst is dropped.
    if (isEditingShortcut(*event)) {
        m_burst.reset();
        return false;
    }
    const ScannerKey key = scannerKeyOf(*event);
    // A key continues the burst when it comes no later than maxGapMs after the last one, that gap
    // included. A timestamp that runs backwards starts anew.
    const bool goesOn = m_burst && key.timestampMs - m_burst->lastKeyAt >= 0
        && key.timestampMs - m_burst->lastKeyAt <= ScannerKeyBuffer::maxGapMs;
    if (key.isEnter) {
        // A burst ended by Enter was a scanner's: its characters by key position.
        if (goesOn && m_burst->usText.size() > 1) {
            const Burst burst = *m_burst;
            // Rebuilds the text from what stood there before the burst. With "ab", the cursor at 1
            // and a burst of "123", the field gets "a123b" and the cursor goes to 4. A single
            // character before Enter is left as typed.
            QString text = burst.before;
            text.insert(burst.at, burst.usText);
            m_field->setText(text);
            lineEdit()->setCursorPosition(int(burst.at + burst.usText.size()));
        }
        m_burst.reset();
        // Enter still goes to the line edit, which by now holds the corrected text.
        return false;
    }
    // Keys such as the arrows or Backspace move the cursor or change the text, so the recorded
    // position no longer holds.
    if (!ScannerKeyBuffer::isPrintable(key.text)) {
        m_burst.reset();
        return false;
    }
    // The filter runs before the line edit applies the key, so this is still the text without the
    // burst's first character.
    if (!goesOn) {
        QLineEdit* line = lineEdit();
        QString before = line->text();
        int at = line->cursorPosition();
        if (line->hasSelectedText()) {
            // The first key will replace the selection, so it is left out of the recorded text.
            // With "ell" selected in "hello", the record is "ho" with the position at 1.
            at = line->selectionStart();
            before.remove(at, line->selectedText().size());
        }
        m_burst = Burst{.before = before, .at = at, .usText = {}, .lastKeyAt = key.timestampMs};
    }
    m_burst->usText += key.text;
    m_burst->lastKeyAt = key.timestampMs;
    return false;
}

// --- StaffScanHero

namespace {

constexpr qreal heroTile = 64;

}  // namespace

StaffScanHero::StaffScanHero(const QString& title, const QString& subtitle, std::function<void()> onTap,
                             QWidget* parent)
    : KitInteraction<QAbstractButton>(parent),
      m_subtitle(subtitle),
      m_line(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("staffScanHero"));
    setLabelText(title);
    setAccessibleDescription(subtitle);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Makes layouts ask heightForWidth, as a narrow banner may need a second line of subtitle.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Forwards and back, sweepMs each way, without end.
    m_line->setDuration(2 * sweepMs);
    m_line->setKeyValueAt(0, 0.0);
    m_line->setKeyValueAt(0.5, 1.0);
    m_line->setKeyValueAt(1, 0.0);
    m_line->setLoopCount(-1);
    connect(m_line, &QVariantAnimation::valueChanged, this, [this] { update(); });
    runWhileSeen(m_line, this);
    m_line->start();
    connect(this, &QAbstractButton::clicked, this, guarded("StaffScanHero tap", [onTap] {
                if (onTap)
                    onTap();
            }));
}

qreal StaffScanHero::linePosition() const
{
    // Runs between 0 and 1, and paintEvent turns it into the line's height in the tile.
    return m_line->currentValue().toReal();
}

QSize StaffScanHero::sizeHint() const
{
    return {480, heightForWidth(480)};
}

// As tall as the tile, or as the title and two lines of subtitle need (Urdu lines
// are taller), with 18 above and below.
int StaffScanHero::heightForWidth(int width) const
{
    // The room left by both paddings, the tile, the badge and the gaps beside them: a width of 480
    // leaves 314. paintEvent spells out the same distances, so change both together.
    const qreal textWidth = qMax<qreal>(1, width - 2 * 18 - heroTile - 14 - 40 - 12);
    TextBlock title(text(), appTextStyle(TypeScale::sectionTitle, {.fontWeight = QFont::Bold}),
                    {.wrap = false, .maxLines = 1});
    TextBlock subtitle(m_subtitle, appTextStyle(TypeScale::label), {.wrap = true, .maxLines = 2});
    title.layout(textWidth);
    subtitle.layout(textWidth);
    // Never under 100, the tile of 64 and twice 18. A title of 24 and a subtitle of 40 make 68
    // with the gap of 4, and so 104. Rounded up so that no part of a pixel is cut off.
    return int(std::ceil(qMax(heroTile, title.size().height() + 4 + subtitle.size().height()) + 2 * 18));
}

void StaffScanHero::paintEvent(QPaintEvent*)
{
    runGuarded("StaffScanHero::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inside the widget, so the smoothed edge is not cut off.
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(card, 18, 18);
        QLinearGradient band(card.topLeft(), card.bottomRight());
        band.setColorAt(0, AppColors::primary);
        band.setColorAt(1, AppColors::primaryDeep);
        painter.fillPath(shape, band);
        // The interaction tint lies over the band but under the icons and texts, which keep their
        // full colour.
        painter.fillPath(shape, withOpacity(AppColors::onPrimary, stateLayerOpacity()));

        // Painting is not mirrored by itself, so for right-to-left the tile moves to the right and
        // the badge to the left.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal pad = 18;
        const QRectF tile(rtl ? card.right() - pad - heroTile : card.left() + pad, card.center().y() - heroTile / 2,
                          heroTile, heroTile);
        QPainterPath tileShape;
        tileShape.addRoundedRect(tile, 14, 14);
        painter.fillPath(tileShape, withOpacity(AppColors::onPrimary, 0.14));
        paintIcon(painter, tile, AppIcon::QrCode2, 38, AppColors::onPrimary);
        // The sweeping line: 2.5 high, 6 + v × 50 from the tile's top.
        painter.save();
        // The clip keeps the line inside the rounded corners, and the restore lifts it before the
        // badge is drawn.
        painter.setClipPath(tileShape);
        // At position 0.5 the line is 31 below the tile's top. At 1 it is 56 below and ends at
        // 58.5, still within the 64.
        const qreal y = tile.top() + (6 + linePosition() * 50) * tile.height() / heroTile;
        painter.fillRect(QRectF(tile.left() + 6, y, tile.width() - 12, 2.5), AppColors::scanBeam);
        painter.restore();

        const qreal badge = 40;
        const QRectF badgeBox(rtl ? card.left() + pad : card.right() - pad - badge, card.center().y() - badge / 2,
                              badge, badge);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(AppColors::onPrimary, 0.18));
        painter.drawEllipse(badgeBox);
        paintIcon(painter, badgeBox, AppIcon::QrCodeScanner, 22, AppColors::onPrimary);

        // The left edge of the texts in both directions. The gap is 14 beside the tile and 12
        // beside the badge, whichever side they are on.
        const qreal textStart = rtl ? badgeBox.right() + 12 : tile.right() + 14;
        const qreal textEnd = rtl ? tile.left() - 14 : badgeBox.left() - 12;
        // A very narrow banner could make this negative, so it stops at zero.
        const qreal textWidth = qMax<qreal>(0, textEnd - textStart);
        const Qt::LayoutDirection direction = layoutDirection();
        TextBlock title(
            text(), appTextStyle(TypeScale::sectionTitle, {.color = AppColors::onPrimary, .fontWeight = QFont::Bold}),
            {.wrap = false, .maxLines = 1, .direction = direction});
        TextBlock subtitle(m_subtitle,
                           appTextStyle(TypeScale::label, {.color = withOpacity(AppColors::onPrimary, 0.82)}),
                           {.wrap = true, .maxLines = 2, .direction = direction});
        title.layout(textWidth);
        subtitle.layout(textWidth);
        // Title, gap and subtitle are centred as one block, so a one-line subtitle does not leave
        // the texts too high.
        const qreal total = title.size().height() + 4 + subtitle.size().height();
        const qreal top = card.center().y() - total / 2;
        title.draw(painter, QPointF(textStart, top));
        subtitle.draw(painter, QPointF(textStart, top + title.size().height() + 4));
    });
}

PagedListViewOptions staffListViewOptions(PagedListViewOptions options)
{
    // Replaces any distance the caller set, so lists built through here ask for more at the same
    // point; the other options pass through unchanged.
    options.nearEndDistance = staffNearEndDistance;
    return options;
}

void staffOnScrollNearEnd(PagedListView* view, std::function<void()> action)
{
    // The connection lasts as long as the view and keeps its own copy of the action. A second call
    // adds to the first and does not replace it.
    QObject::connect(view, &PagedListView::nearEnd, view, guarded("staffOnScrollNearEnd", [action] {
                         if (action)
                             action();
                     }));
}
