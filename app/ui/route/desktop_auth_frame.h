#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class CardCorners;

// Holds one page. On a window 900 wide or wider the page sits in a centred card (at
// most 520 wide, rounded, with a soft shadow) on the sand background; narrower, the
// page fills the frame unframed. Sizes are logical pixels, not scaled.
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
    // Where the card is (empty when unframed).
    QRect cardRect() const;
    // Draws what lies around the card (the sand and the card's shadow).
    void paintBackdrop(QPainter& painter) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeChild();

    QPointer<QWidget> m_child;
    CardCorners* m_corners;
};
