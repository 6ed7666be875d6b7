#pragma once

#include <QWidget>

// The program's window as the runner makes it, before the application is loaded: its
// first frame is the splash's backdrop, which waits for no font and no library beyond
// Qt Widgets. The application then fills it, and from then on it paints nothing itself.
class StartupWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StartupWindow(QWidget* parent = nullptr);

Q_SIGNALS:
    // Once: when the first frame has been painted and handed to the display, or, for a
    // window not painted within a second of being shown (started minimised), then.
    void firstFrameShown();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void announceFirstFrame();

    bool m_announced = false;
};
