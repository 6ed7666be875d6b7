#pragma once

#include <QObject>
#include <QPointer>

class QAbstractAnimation;
class QTimer;
class QVariantAnimation;
class QWidget;

// Whether a widget can be seen: it is visible (not in a hidden tab, a page covered by
// another page or a closed sheet) and its window is exposed and not minimised. Tells
// every change, so that whatever moves for the eye stops when nobody can see it.
class SeenWatch : public QObject
{
    Q_OBJECT

public:
    // Lives as long as parent (the widget when none is given).
    explicit SeenWatch(QWidget* widget, QObject* parent = nullptr);

    bool isSeen() const { return m_seen; }

Q_SIGNALS:
    void seenChanged(bool seen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followWindow();
    void check();

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_window;
    QPointer<QObject> m_handle;
    bool m_seen = false;
};

// The one way to run something that moves on screen: animation runs only while
// widget is seen. Going out of sight pauses it, coming back resumes it, and one
// started out of sight waits paused until it is seen.
void runWhileSeen(QAbstractAnimation* animation, QWidget* widget);
// A repeating timer that ticks only while widget is seen: started, it waits while the
// widget is out of sight and ticks again when it is seen.
class SeenTimer : public QObject
{
    Q_OBJECT

public:
    // Lives as long as parent (the widget when none is given).
    explicit SeenTimer(QWidget* widget, QObject* parent = nullptr);

    void start(int intervalMs);
    void stop();
    // Started and not stopped, seen or not.
    bool isStarted() const { return m_started; }
    // Ticking now: started and seen.
    bool isTicking() const;

Q_SIGNALS:
    void timeout();

private:
    void apply();

    QTimer* m_timer;
    SeenWatch* m_watch;
    bool m_started = false;
};

// A loop from 0 to 1 over durationMs that repaints widget as it runs, while the widget
// is seen.
QVariantAnimation* repaintingLoop(QWidget* widget, int durationMs);
