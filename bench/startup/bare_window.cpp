// The yardstick of the start-up benchmark: a bare Qt Widgets window of the program's
// size and place, which prints the wall-clock times of its first paint and of its first
// frame, painted and handed to the display, the way the program's start-up probe does.
#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {
void print(const char* what)
{
    std::printf("zarvo-probe %s %lld \n", what, static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stdout);
}

class FirstFrame : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_painted && event->type() == QEvent::Paint) {
            m_painted = true;
            print("first-paint");
            QMetaObject::invokeMethod(
                this, [] { print("first-frame"); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};
}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.move(10, 10);
    window.resize(1280, 800);
    FirstFrame probe;
    window.installEventFilter(&probe);
    window.show();
    return application.exec();
}
