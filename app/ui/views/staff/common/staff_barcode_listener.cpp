#include "views/staff/common/staff_barcode_listener.h"

#include "toolkit/desktop_requests.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/scanner_keys.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/loading_widget.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace {

// The letter key of a Control shortcut, by position: under another layout the key
// marked R types another letter.
bool isControlLetter(const QKeyEvent& event, char letter, Qt::Key fallback)
{
    if (!event.modifiers().testFlag(Qt::ControlModifier))
        return false;
    if (const std::optional<QChar> at = usCharacterOf(event))
        return at->toLower() == QLatin1Char(letter);
    return event.key() == fallback;
}

bool isRefreshKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_F5 || isControlLetter(event, 'r', Qt::Key_R);
}

bool isSearchKey(const QKeyEvent& event)
{
    return isControlLetter(event, 'f', Qt::Key_F);
}

bool isModifierKey(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// Which key an event belongs to, so that a release finds its press.
quint64 keyIdOf(const QKeyEvent& event)
{
    return event.nativeScanCode() != 0 ? (quint64(1) << 32) | event.nativeScanCode() : quint64(quint32(event.key()));
}

// The text input that has the focus, or holds the control that has it; read-only
// editors take no typing and do not count.
QWidget* focusedTextField()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto* line = qobject_cast<QLineEdit*>(w))
            return line->isReadOnly() ? nullptr : line;
        if (auto* text = qobject_cast<QTextEdit*>(w))
            return text->isReadOnly() ? nullptr : text;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            return plain->isReadOnly() ? nullptr : plain;
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
            return spin->isReadOnly() ? nullptr : spin;
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->isEditable() ? combo : nullptr;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

}  // namespace

StaffBarcodeListener::StaffBarcodeListener(QWidget* area, const LoadingWidget* busy)
    : QObject(area),
      m_area(area),
      m_busy(busy),
      m_holdTimer(new QTimer(this))
{
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setTimerType(Qt::PreciseTimer);
    connect(m_holdTimer, &QTimer::timeout, this, guarded("StaffBarcodeListener hold", [this] { holdTimedOut(); }));
    m_clock.start();
}

StaffBarcodeListener::~StaffBarcodeListener()
{
    if (m_active)
        qApp->removeEventFilter(this);
}

void StaffBarcodeListener::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        qApp->installEventFilter(this);
        return;
    }
    qApp->removeEventFilter(this);
    stopJudging();
}

QWindow* StaffBarcodeListener::areaWindow() const
{
    return m_area ? m_area->window()->windowHandle() : nullptr;
}

bool StaffBarcodeListener::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "StaffBarcodeListener::eventFilter",
        [&] {
            const QEvent::Type type = event->type();
            if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || m_replaying)
                return false;
            // Qt offers a key to the filter again for every widget it travels through:
            // each key is judged once, where it reaches a window.
            if (!watched->isWindowType())
                return false;
            if (watched != areaWindow()) {
                // Another window has the keys.
                stopJudging();
                return false;
            }
            return judge(static_cast<QKeyEvent*>(event));
        },
        false);
}

bool StaffBarcodeListener::covered() const
{
    if (!m_area || !m_area->isVisible())
        return true;
    if (const Navigator* stack = Navigator::of(m_area); stack && stack->currentPage() != m_area)
        return true;
    if (m_busy && m_busy->isLoading())
        return true;
    if (const OverlayHost* host = OverlayHost::find(m_area); host && host->hasOpenDialog())
        return true;
    return QApplication::activePopupWidget() || QApplication::activeModalWidget();
}

bool StaffBarcodeListener::overlayOpen() const
{
    const OverlayHost* host = OverlayHost::find(m_area);
    return host && host->hasOpenOverlay();
}

bool StaffBarcodeListener::judge(QKeyEvent* event)
{
    if (covered()) {
        stopJudging();
        return false;
    }
    if (event->type() == QEvent::KeyRelease)
        return judgeRelease(event);

    const bool repeat = event->isAutoRepeat();
    if (!repeat && (isRefreshKey(*event) || isSearchKey(*event))) {
        deliverHeld();
        resetBurst();
        m_swallowRelease.insert(keyIdOf(*event));
        if (isRefreshKey(*event))
            DesktopRefresh::request();
        else
            DesktopSearch::request();
        return true;
    }

    const ScannerKey key = scannerKeyOf(*event);
    // A burst keeps the destination of its first key.
    const bool outsideBurstGoesOn = m_buffer.continuesAt(key.timestampMs);
    const bool fieldBurstGoesOn = !outsideBurstGoesOn && m_fieldBurst && m_fieldBurstAt
        && key.timestampMs - *m_fieldBurstAt >= 0 && key.timestampMs - *m_fieldBurstAt <= ScannerKeyBuffer::maxGapMs;
    if (fieldBurstGoesOn || (!outsideBurstGoesOn && focusedTextField()))
        return judgeInField(event, key, fieldBurstGoesOn);
    m_fieldBurst = nullptr;
    m_fieldBurstAt.reset();

    if (event->key() == Qt::Key_Escape && !repeat) {
        deliverHeld();
        m_buffer.reset();
        return onEscape && onEscape();
    }
    // A repeat is a person holding a key down.
    if (repeat) {
        deliverHeld();
        return false;
    }
    if (key.isEnter) {
        if (m_held.empty()) {
            m_buffer.reset();
            return false;
        }
        if (!outsideBurstGoesOn) {
            deliverHeld();
            return false;
        }
        const std::optional<QString> code = m_buffer.add(key);
        dropHeld();
        m_swallowRelease.insert(keyIdOf(*event));
        if (code && onScan)
            onScan(*code);
        return true;
    }
    if (ScannerKeyBuffer::isPrintable(key.text)) {
        // Keys held from before a pause were a person's: they go first.
        if (!outsideBurstGoesOn)
            deliverHeld();
        m_buffer.add(key);
        hold(event);
        return true;
    }
    if (!isModifierKey(*event))
        deliverHeld();
    return false;
}

bool StaffBarcodeListener::judgeInField(QKeyEvent* event, const ScannerKey& key, bool burstGoesOn)
{
    deliverHeld();
    m_buffer.reset();
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        m_fieldBurst = nullptr;
        m_fieldBurstAt.reset();
        // In the field of a sheet, picker or dialog Escape is the overlay's: it closes.
        if (overlayOpen())
            return false;
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        return true;
    }
    QWidget* field = burstGoesOn ? m_fieldBurst.data() : focusedTextField();
    const bool partOfBurst = ScannerKeyBuffer::isPrintable(key.text) || key.isEnter;
    if (!partOfBurst || !field)
        return false;
    if (key.isEnter) {
        m_fieldBurst = nullptr;
        m_fieldBurstAt.reset();
    } else {
        m_fieldBurst = field;
        m_fieldBurstAt = key.timestampMs;
    }
    // The focus moved on while the burst came: the rest still goes to its field.
    if (field != focusedTextField()) {
        const std::unique_ptr<QKeyEvent> copy(event->clone());
        QCoreApplication::sendEvent(field, copy.get());
        return true;
    }
    return false;
}

bool StaffBarcodeListener::judgeRelease(QKeyEvent* event)
{
    const quint64 id = keyIdOf(*event);
    if (m_swallowRelease.remove(id))
        return true;
    // The release of a held press stays with it.
    for (const auto& held : m_held) {
        if (held->type() == QEvent::KeyPress && keyIdOf(*held) == id) {
            hold(event);
            return true;
        }
    }
    return false;
}

void StaffBarcodeListener::hold(QKeyEvent* event)
{
    m_held.emplace_back(event->clone());
    if (event->type() == QEvent::KeyPress) {
        m_holdDue = m_clock.elapsed() + holdMs;
        m_holdExtended = false;
        m_holdTimer->start(holdMs);
    }
}

void StaffBarcodeListener::holdTimedOut()
{
    // The timer runs on the program's clock. Late, the thread was busy: keys typed
    // meanwhile may still wait in the queue behind it, and their own time stamps
    // decide whether the burst goes on. So the hold waits once more, for them.
    constexpr qint64 lateMs = 3;
    if (!m_holdExtended && m_clock.elapsed() - m_holdDue > lateMs) {
        m_holdExtended = true;
        m_holdDue = m_clock.elapsed() + holdMs;
        m_holdTimer->start(holdMs);
        return;
    }
    deliverHeld();
}

void StaffBarcodeListener::deliverHeld()
{
    m_holdTimer->stop();
    m_buffer.reset();
    if (m_held.empty())
        return;
    std::vector<std::unique_ptr<QKeyEvent>> held = std::move(m_held);
    m_held.clear();
    const QPointer<StaffBarcodeListener> self(this);
    const QPointer<QWindow> window = areaWindow();
    for (const auto& event : held) {
        // A key's handler may close the staff area, and this listener with it.
        if (!self || !window)
            return;
        m_replaying = true;
        QCoreApplication::sendEvent(window, event.get());
        if (self)
            m_replaying = false;
    }
}

void StaffBarcodeListener::dropHeld()
{
    m_holdTimer->stop();
    QSet<quint64> released;
    for (const auto& held : m_held) {
        const quint64 id = keyIdOf(*held);
        if (held->type() == QEvent::KeyPress)
            m_swallowRelease.insert(id);
        else
            released.insert(id);
    }
    for (quint64 id : released)
        m_swallowRelease.remove(id);
    m_held.clear();
}

void StaffBarcodeListener::resetBurst()
{
    m_buffer.reset();
    m_fieldBurst = nullptr;
    m_fieldBurstAt.reset();
}

void StaffBarcodeListener::stopJudging()
{
    deliverHeld();
    resetBurst();
    // A release still to come reaches whoever has the keys now; an entry kept would
    // swallow a later release of the same key.
    m_swallowRelease.clear();
}
