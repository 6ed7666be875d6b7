#pragma once

#include "toolkit/async.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DecoratedBox;
class QAbstractScrollArea;
class QTimer;
class QVariantAnimation;
class QWheelEvent;
class RefreshBadge;

// Where a refresh stands. Drag: pulled, not far enough to refresh yet; Armed: the
// refresh runs when the pull ends; Snap and Refresh: it runs; Done: it ended.
enum class RefreshStatus
{
    None,
    Drag,
    Armed,
    Snap,
    Refresh,
    Done
};

// Pull to refresh for a scrolling view. A wheel or trackpad that goes on pulling at
// the top of the view arms it; when the wheel stops, the refresh runs. Its badge (a
// card with the book loader) slides in while the pull is armed and stays while the
// refresh runs. The staff workspace's refresh request (DesktopRefresh) runs the same
// refresh when the view is visible, its page is the current one (or it has none) and
// no refresh is under way. It lies over the view's top edge and lets the mouse through.
class AppRefreshIndicator : public QWidget
{
    Q_OBJECT

public:
    using RefreshAction = std::function<QCoro::Task<void>()>;

    // How far to pull, in logical pixels, before the pull arms.
    static constexpr qreal armDistance = 100;
    // A notch of a mouse wheel pulls this far.
    static constexpr qreal wheelNotchDistance = 40;
    // The pull ends when no wheel event came for this long.
    static constexpr int wheelStopMs = 220;

    AppRefreshIndicator(QAbstractScrollArea* view, RefreshAction onRefresh);

    RefreshStatus status() const { return m_status; }
    // The badge as it is heading: shown or not, at full size or the armed 0.9.
    bool isBadgeShown() const;
    qreal badgeScale() const;
    RefreshBadge* badge() const { return m_badge; }

    // Runs the refresh as if the view had been pulled, when none runs. False when it
    // did not start one.
    bool refreshNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pull(QWheelEvent* event);
    void release();
    void setStatus(RefreshStatus status);
    void onDesktopRefresh();
    QCoro::Task<void> runRefresh();
    void place();

    QAbstractScrollArea* m_view;
    QWidget* m_viewport;  // compared only: the view may be half destroyed
    RefreshAction m_onRefresh;
    RefreshStatus m_status = RefreshStatus::None;
    qreal m_pulled = 0;
    QTimer* m_wheelStop;
    RefreshBadge* m_badge;
};

// The refresh badge: a white card holding the book loader while the refresh is armed
// or running, an empty box of the same size otherwise. It slides, fades and grows
// to the look its status asks for.
class RefreshBadge : public QWidget
{
    Q_OBJECT

public:
    explicit RefreshBadge(QWidget* parent);

    // Shown or hidden, and the scale when shown.
    void setLook(bool shown, qreal scale);
    // Skips the running transitions (for grabs and tests).
    void finishTransitions();
    bool isShownLook() const { return m_shown; }
    qreal targetScale() const { return m_targetScale; }
    bool showsLoader() const;
    // The room the badge needs: the card and its shadow.
    QSize sizeHint() const override;
    // Places and draws it as the transitions stand, centred in its strip.
    void apply();

private:
    DecoratedBox* m_card;
    QWidget* m_loader;
    bool m_shown = false;
    qreal m_targetScale = 0.9;
    QVariantAnimation* m_slide;
    QVariantAnimation* m_opacity;
    QVariantAnimation* m_scale;
};
