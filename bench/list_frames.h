#pragma once

// What the list benchmarks share: the platform, the peak memory of the process, one timed frame, and
// the first paint of a list once it holds its records.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <vector>

// Called before the application exists: the list benchmarks paint offscreen unless a
// platform is named (QT_QPA_PLATFORM=xcb under Xvfb).
inline void paintOffscreenUnlessTold()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Runs one frame: the event, then the turn of the loop that repaints and flushes.
template <class Step>
double timedFrame(Step step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    QApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

// Notes the first paint of a widget once ready() holds: the paint runs inside the
// filter, so it has ended when painted turns true.
struct FirstPaintWatch : QObject
{
    std::function<bool()> ready;
    bool painted = false;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted && ready()) {
            static_cast<QWidget*>(watched)->removeEventFilter(this);
            QApplication::sendEvent(watched, event);
            painted = true;
            return true;
        }
        return false;
    }
};

// The longest frames of a list: scrolled by 300 wheel notches from where it stands,
// then by 400 jumps spread over its whole length.
struct LongestFrames
{
    double wheel = 0;
    double jump = 0;
};

inline LongestFrames longestFrames(QAbstractScrollArea& list)
{
    QWidget* viewport = list.viewport();
    const QPointF centre(viewport->width() / 2.0, viewport->height() / 2.0);
    LongestFrames longest;
    for (int notch = 0; notch < 300; ++notch)
        longest.wheel = std::max(longest.wheel, timedFrame([&] {
                                     QWheelEvent event(centre, viewport->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                                                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                                     QApplication::sendEvent(viewport, &event);
                                 }));
    QScrollBar* bar = list.verticalScrollBar();
    for (int jump = 0; jump <= 400; ++jump)
        longest.jump
            = std::max(longest.jump, timedFrame([&] { bar->setValue(int(qint64(bar->maximum()) * jump / 400)); }));
    return longest;
}
