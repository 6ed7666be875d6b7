#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class CardCorners;
class QScrollArea;

// Holds one page. On a window 900 wide or wider the page sits in a centred card (at
// most 520 wide, rounded, with a soft shadow) on the sand background; narrower, the
// page fills the frame unframed. A card too tall for the window even with its page's
// gaps given takes its whole height and the window scrolls, its bar at the window's
// edge, never over the card. Sizes are logical pixels, not scaled.
class DesktopAuthFrame : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWideThreshold = 900;
    static constexpr int kCardMaxWidth = 520;
    static constexpr int kVerticalSpace = 24;
    // What the space above and below the card gives way to when the page's own gaps
    // cannot give enough.
    static constexpr int kShortVerticalSpace = 8;
    static constexpr int kRadius = 24;

    explicit DesktopAuthFrame(std::unique_ptr<QWidget> child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    bool isFramed() const { return width() >= kWideThreshold; }
    // Where the card is on the scrolling backdrop (empty when unframed).
    QRect cardRect() const;
    // Draws what lies around the card (the sand and the card's shadow), in the
    // backdrop's coordinates.
    void paintBackdrop(QPainter& painter) const;
    // The window's scroll, which has a range only while the card is taller than the window.
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeChild();

    QScrollArea* m_scroll;
    QWidget* m_backdrop;
    QPointer<QWidget> m_child;
    CardCorners* m_corners;
};
