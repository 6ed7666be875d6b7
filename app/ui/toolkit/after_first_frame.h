#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs work once, on the turn of the event loop after a widget's first frame, unless
// the widget is gone by then. The widget calls shown() from its showEvent.
class AfterFirstFrame
{
public:
    explicit AfterFirstFrame(std::function<void()> work) : m_work(std::move(work)) { }

    void shown(QWidget* widget)
    {
        if (m_started)
            return;
        m_started = true;
        QTimer::singleShot(0, [guard = QPointer<QWidget>(widget), work = m_work] {
            if (guard)
                work();
        });
    }

private:
    std::function<void()> m_work;
    bool m_started = false;
};
