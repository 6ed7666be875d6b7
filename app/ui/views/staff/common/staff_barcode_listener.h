#pragma once

#include "toolkit/scanner_keys.h"
#include "utils/scanner_key_buffer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LoadingWidget;
class QKeyEvent;
class QTimer;
class QWindow;

// Watches every key of the application while the wide staff layout is on screen:
// a keyboard-wedge scanner's burst ended by Enter becomes a code for onScan, with no
// click needed first; F5 and Ctrl+R raise DesktopRefresh, Ctrl+F DesktopSearch, and
// Escape outside text fields goes to onEscape; in a field of an open sheet, picker or
// dialog it is left to the overlay, which closes.
//
// Every key is judged once, where it reaches the window. All keys pass untouched
// while the area's page is covered (another page or a dialog on its stack, the busy
// overlay, another window, a popup or a modal window). Outside text fields a
// printable key is held back until it is clear whether it starts a burst: with no
// key within 60 ms it is delivered as usual (a person's Space still presses the
// focused button; after a busy moment the wait runs once more, for keys queued behind
// it); an Enter within 60 ms consumes the held keys and itself, so a
// scanned label never presses a button or changes a chip. A burst keeps the
// destination of its first key: begun outside a text field it is read whole, begun
// in a field it goes to that field.
class StaffBarcodeListener : public QObject
{
    Q_OBJECT

public:
    // area is the staff area's page; busy its busy overlay.
    StaffBarcodeListener(QWidget* area, const LoadingWidget* busy);
    ~StaffBarcodeListener() override;

    std::function<void(const QString& code)> onScan;
    // Whether Escape was used.
    std::function<bool()> onEscape;

    // Installs the listener in the application, or takes it out (delivering what it
    // holds).
    void setActive(bool active);
    bool isActive() const { return m_active; }

    // How long a held key waits for the next one.
    static constexpr int holdMs = scannerHoldMs;
    // Whether keys are held back, waiting to be judged.
    bool holdsKeys() const { return !m_held.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool judge(QKeyEvent* event);
    bool judgeRelease(QKeyEvent* event);
    bool judgeInField(QKeyEvent* event, const ScannerKey& key, bool burstGoesOn);
    bool covered() const;
    QWindow* areaWindow() const;

    void hold(QKeyEvent* event);
    void holdTimedOut();
    // Delivers what is held, in order, as if it had just arrived.
    void deliverHeld();
    // Forgets what is held; the releases still to come go too.
    void dropHeld();
    void resetBurst();
    // Keys are not judged for a while (the area is covered, another window has the
    // keys, the listener is taken out): what is held goes out and nothing is kept.
    void stopJudging();
    bool overlayOpen() const;

    QPointer<QWidget> m_area;
    QPointer<const LoadingWidget> m_busy;
    bool m_active = false;
    ScannerKeyBuffer m_buffer;
    std::vector<std::unique_ptr<QKeyEvent>> m_held;
    QTimer* m_holdTimer;
    QElapsedTimer m_clock;
    // When the hold timer is due, on m_clock; whether it has waited once more.
    qint64 m_holdDue = 0;
    bool m_holdExtended = false;
    bool m_replaying = false;
    // Keys whose release belongs to a press that was consumed.
    QSet<quint64> m_swallowRelease;
    // A burst going into a text field: the field and the time of its last key.
    QPointer<QWidget> m_fieldBurst;
    std::optional<qint64> m_fieldBurstAt;
};
