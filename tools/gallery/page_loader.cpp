/*
 * Shows the book loader's drawing frozen at chosen moments and sizes, with one running loader
 * beside them. BookFrame keeps a progress value and paints that single moment with BookPainter, so
 * those samples look the same in each grab.
 */
#include "gallery.h"

#include "widgets/book_loader.h"

#include <QPainter>

namespace {

// The book at a fixed moment, since a grab catches the running loader at random.
class BookFrame : public QWidget
{
public:
    // The height is 0.72 of the width with the fraction cut off: 80 gives 57, and 16 gives 11.
    BookFrame(qreal progress, qreal size) : m_progress(progress) { setFixedSize(int(size), int(size * 0.72)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        BookPainter(m_progress, AppColors::primary, AppColors::cream).paint(painter, size());
    }

private:
    qreal m_progress;
};

QWidget* loaderPage()
{
    auto* canvas = new GalleryCanvas(720);
    canvas->section(QStringLiteral("BookLoader"));
    QList<QWidget*> frames;
    // The steps stop at 0.85, short of a full turn at 1.
    for (qreal progress : {0.0, 0.1, 0.25, 0.4, 0.55, 0.7, 0.85})
        frames << new BookFrame(progress, 80);
    canvas->addRow(QStringLiteral("progress 0, 0.1, 0.25, 0.4, 0.55, 0.7, 0.85"), frames);
    canvas->addRow(QStringLiteral("64 (busy overlay), 36 (pull to refresh), 16 (no text lines)"),
                   {new BookFrame(0.3, 64), new BookFrame(0.3, 36), new BookFrame(0.3, 16)});
    canvas->add(QStringLiteral("live loader"), new BookLoader);
    return canvas;
}

const GalleryRegistration loader{QStringLiteral("book-loader"), loaderPage};

}  // namespace
