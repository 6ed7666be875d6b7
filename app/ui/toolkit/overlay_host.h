#pragma once

// Dialogs, sheets, the drawer and toasts, drawn inside the window over a scrim.
// Each one is awaited for its result; none runs a nested event loop.
#include "toolkit/async.h"

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class QTimer;

struct OverlayOptions
{
    enum class Placement
    {
        Center,
        Bottom,
        Start
    };
    Placement placement = Placement::Center;
    // Escape and a click on the scrim close it with an empty result.
    bool dismissible = true;
    // The page a sheet belongs to: it closes, with an empty result, when that page
    // leaves its stack, before the page goes.
    QPointer<QWidget> owner{};
};

class OverlayHost : public QWidget
{
    Q_OBJECT
public:
    // The host of the window that holds `widget`, made on first use.
    static OverlayHost* of(QWidget* widget);
    // The host of that window if there is one.
    static OverlayHost* find(const QWidget* widget);

    // Shows content (the host takes ownership) over a scrim; completes with the
    // result given to close(), or empty when dismissed or when the window goes.
    QCoro::Task<QVariant> show(std::unique_ptr<QWidget> content, OverlayOptions options = {});
    // Closes the overlay holding `content` (or any widget inside it).
    void close(const QWidget* content, const QVariant& result = {});
    // Closes, with an empty result, every overlay that belongs to `page` or to a page
    // inside it.
    void closeOwnedBy(const QWidget* page);
    bool hasOpenOverlay() const { return !m_overlays.empty(); }
    // Whether a dialog (a centred overlay) is open. A dialog stands over the whole
    // window; a sheet belongs to the page that opened it.
    bool hasOpenDialog() const;
    QWidget* topOverlay() const;

    // One toast at a time: a new one replaces the old.
    void showToast(std::unique_ptr<QWidget> toast, int durationMs);
    QWidget* currentToast() const { return m_toast.data(); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab goes round the top overlay's controls and never leaves it.
    bool focusNextPrevChild(bool next) override;

private:
    explicit OverlayHost(QWidget* window);
    ~OverlayHost() override;

    struct Overlay
    {
        QPointer<QWidget> content;
        OverlayOptions options;
        Completer<QVariant> result;
        // The focus before it opened, then what held it, nearest first: the keyboard
        // goes back to the first of them still shown.
        QList<QPointer<QWidget>> previousFocus;
    };

    void relayout();
    void measureAgainWhenDrawn(QWidget* overlay);
    void placeContent(const Overlay& overlay);
    void updateVisibility();
    void closeAt(size_t index, const QVariant& result);
    static void restoreFocus(const Overlay& overlay);

    std::vector<std::unique_ptr<Overlay>> m_overlays;
    QPointer<QWidget> m_toast;
    QTimer* m_toastTimer = nullptr;
};
