/*
 * Collects gallery pages and provides the pieces they are built from. Static registrations add a
 * name and a build function to one shared list before main runs, and pages() returns that list. A
 * page fills a canvas from top to bottom with titles and captioned rows of samples, while the
 * timing helpers let the event loop run until a page is ready to be grabbed.
 */
#include "gallery.h"

#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "widgets/app_label.h"

#include <QApplication>
#include <QBoxLayout>
#include <QElapsedTimer>
#include <QTimer>
#include <QThread>

namespace {

// The list is created on first use, because registrations in other source files run in no fixed
// order and may come before any global defined here.
QList<GalleryPage>& registry()
{
    static QList<GalleryPage> pages;
    return pages;
}

}  // namespace

GalleryRegistration::GalleryRegistration(const QString& name, std::function<QWidget*()> build)
{
    registry().append({name, std::move(build)});
}

const QList<GalleryPage>& GalleryRegistration::pages()
{
    return registry();
}

namespace {

// Without autoFillBackground a child widget would not paint its palette's window colour.
void fillWithSand(QWidget* widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, AppColors::sand);
    widget->setPalette(palette);
}

}  // namespace

QWidget* fixedWidth(QWidget* sample, int width)
{
    sample->setFixedWidth(width);
    return sample;
}

// The window must not have a layout yet. Adding the content makes it a child of the window, which
// then deletes it.
QWidget* sandWindow(QWidget* window, QWidget* content, QSize size)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    fillWithSand(window);
    window->setFixedSize(size);
    return window;
}

GalleryCanvas::GalleryCanvas(int width) : m_column(new QVBoxLayout(this))
{
    fillWithSand(this);
    setFixedWidth(width);
    m_column->setContentsMargins(24, 20, 24, 24);
    m_column->setSpacing(10);
}

void GalleryCanvas::section(const QString& title)
{
    auto* label = new AppLabel(title, displayTextStyle(20), this);
    label->setContentsMargins(0, 12, 0, 2);
    m_column->addWidget(label);
}

void GalleryCanvas::add(const QString& caption, QWidget* sample)
{
    addRow(caption, {sample});
}

void GalleryCanvas::addRow(const QString& caption, const QList<QWidget*>& samples)
{
    auto* label = new AppLabel(caption, appTextStyle(11, {.color = AppColors::muted}), this);
    m_column->addWidget(label);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    for (QWidget* sample : samples) {
        sample->setParent(this);
        // Expanding samples share the spare width; the others keep their preferred width.
        row->addWidget(sample, sample->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding ? 1 : 0, Qt::AlignTop);
    }
    // When no sample can expand, the trailing stretch takes the spare width and keeps the row to
    // the left.
    if (std::none_of(samples.begin(), samples.end(),
                     [](QWidget* sample) { return sample->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag; }))
        row->addStretch();
    m_column->addLayout(row);
}

// Checks every 10 ms, first after one delay. With 20 tries left it looks 21 times, about 210 ms,
// then gives up without running step. The timer belongs to owner, so deleting owner ends the wait.
void whenReady(QWidget* owner, std::function<bool()> ready, std::function<void()> step, int triesLeft)
{
    QTimer::singleShot(10, owner, [owner, ready, step, triesLeft] {
        if (ready())
            step();
        else if (triesLeft > 0)
            whenReady(owner, ready, step, triesLeft - 1);
    });
}

// Keeps handling events until ms have passed, and may overrun by the last round of events and
// sleep. With 0 it handles none.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}
