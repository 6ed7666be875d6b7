// How a paged list scrolls: a PagedListView of 10,000 catalogue rows (a cached cover
// on every other row, a drawn jacket on the rest, title, author, badge) at 1280 × 800
// is scrolled from top to bottom one wheel notch at a time, its pages of 20 arriving
// from memory by the near-end rule. Each frame (the wheel step, any page it brings,
// and the repaint) is timed; the median, 99th percentile and maximum are printed,
// with the widgets under the view and the resident memory at 100, 1,000 and 10,000
// rows. Run: build/bench/bench/bench_paged_list
#include "l10n/app_localizations.h"
#include "providers/paged_list_controller.h"
#include "sample_book_delegate.h"
#include "theme/app_theme.h"
#include "widgets/paged_list_view.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int totalRows = 10'000;
constexpr int pageSize = 20;
constexpr int distinctCovers = 40;

// Serves the same small cover for every address, so the loader can fill its cache.
class CoverServer : public QTcpServer
{
public:
    CoverServer()
    {
        QImage image(200, 300, QImage::Format_RGB32);
        image.fill(QColor(0x2f, 0x6b, 0x4f));
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                                  QByteArray::number(m_png.size()) + "\r\n\r\n" + m_png);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }

    QString address(int cover) const
    {
        return QStringLiteral("http://127.0.0.1:%1/covers/%2.png").arg(serverPort()).arg(cover);
    }

private:
    QByteArray m_png;
};

QList<Book> booksFrom(qint64 first, const CoverServer& covers)
{
    static const QStringList titles{QStringLiteral("The River Between Us"), QStringLiteral("A Short History of Paper"),
                                    QStringLiteral("Gardens of the Old City"), QStringLiteral("Night Trains"),
                                    QStringLiteral("Letters to a Young Librarian"), QStringLiteral("Salt and Stone")};
    static const QStringList authors{QStringLiteral("Amina Qureshi"), QStringLiteral("Daniel Okafor"),
                                     QStringLiteral("Hira Baig, Tom Ellis"), QStringLiteral("Lena Marsh")};
    QList<Book> books;
    for (qint64 n = first; n < first + pageSize; ++n) {
        // Texts of their own per record, as a catalogue's are.
        Book book;
        book.id = QString::number(n);
        book.title = titles[n % titles.size()] + QStringLiteral(", volume ") + QString::number(n);
        book.author = authors[n % authors.size()];
        if (n % 2 == 0)
            book.coverUrl = covers.address(int(n / 2 % distinctCovers));
        book.isbn = QStringLiteral("978%1").arg(n, 10, 10, QLatin1Char('0'));
        book.copiesTotal = 3;
        book.availableCopies = n % 4;
        books << book;
    }
    return books;
}

// Resident memory once the allocator gave back what it holds free.
qint64 residentBytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// A record's own size: the struct and the texts it holds.
qint64 recordBytes(const Book& book)
{
    qint64 bytes = sizeof(Book);
    for (const auto* text : {&book.id, &book.title, &book.author, &book.coverUrl, &book.category, &book.isbn}) {
        if (*text)
            bytes += 16 + (*text)->capacity() * 2;  // the text's header and its UTF-16 units
    }
    return bytes;
}

double percentile(std::vector<double> sorted, double p)
{
    const size_t index = std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5));
    return sorted[index];
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    AppTheme::install();
    AppLocalizations::install(AppLocalizations::load(QStringLiteral("en")));

    CoverServer covers;
    auto loader = std::make_shared<ImageLoader>();
    // Every cover fetched before the run: the frames draw cached covers.
    int arrived = 0;
    for (int cover = 0; cover < distinctCovers; ++cover)
        loader->request(networkSourceOf(covers.address(cover)), QSize(52, 78), PictureFit::Cover, &application,
                        [&arrived] { ++arrived; });
    while (arrived < distinctCovers)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // ... and decoded at the size the rows draw them.
    QImage scratch(64, 96, QImage::Format_ARGB32_Premultiplied);
    for (int cover = 0; cover < distinctCovers; ++cover) {
        QPainter painter(&scratch);
        BookCover::paint(painter, QRectF(4, 4, 52, 78), Book{.coverUrl = covers.address(cover)}, *loader, nullptr);
    }

    constexpr qint64 lastPage = totalRows / pageSize;
    auto* controller = new PagedListController<Book>([&covers](qint64 page) -> QCoro::Task<PageResult<Book>> {
        co_return PageResult<Book>{booksFrom((page - 1) * pageSize, covers), lastPage, totalRows};
    });
    QWidget window;
    auto* view = new PagedListView(controller, new SampleBookDelegate(controller, loader));
    controller->setParent(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window.resize(1280, 800);
    window.show();
    spawn(controller->reset());
    QApplication::processEvents();

    std::vector<double> frames;
    frames.reserve(20'000);
    QList<std::pair<int, std::pair<qsizetype, qint64>>> samples;  // rows, widgets, resident bytes
    QList<int> marks{100, 1'000, 10'000};
    const QPointF centre(640, 400);
    QElapsedTimer clock;
    QScrollBar* bar = view->verticalScrollBar();
    while (bar->value() < bar->maximum() || controller->hasMorePages()) {
        QWheelEvent notch(centre, view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        clock.start();
        QApplication::sendEvent(view->viewport(), &notch);
        // The turn of the event loop that follows: the repaint of what the step
        // uncovered, its flush, and whatever the step posted.
        QApplication::processEvents();
        frames.push_back(double(clock.nsecsElapsed()) / 1e6);
        while (!marks.isEmpty() && controller->itemCount() >= marks.first()) {
            QApplication::processEvents();
            samples.append({marks.takeFirst(), {view->findChildren<QWidget*>().size(), residentBytes()}});
        }
        if (frames.size() > 100'000)
            break;  // a view that never reaches its end
    }

    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    std::printf("frames: %zu (wheel notches to the end of %lld rows)\n", sorted.size(), controller->itemCount());
    std::printf("frame time ms: median %.3f  p99 %.3f  max %.3f  (goal: every frame under 8)\n", percentile(sorted, 0.5),
                percentile(sorted, 0.99), sorted.back());
    std::printf("frames over 8 ms: %lld\n",
                static_cast<long long>(std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms >= 8.0; })));
    for (const auto& [rows, measured] : samples)
        std::printf("rows %6d: widgets under the view %lld, resident %.1f MB\n", rows,
                    static_cast<long long>(measured.first), double(measured.second) / (1024.0 * 1024.0));
    if (samples.size() == 3) {
        qint64 own = 0;
        for (const Book& book : controller->items())
            own += recordBytes(book);
        const double perRow = double(samples[2].second.second - samples[1].second.second) / (10'000 - 1'000);
        std::printf("resident bytes per row (1,000 to 10,000 rows): %.0f; the records' own size: %.0f bytes per row\n",
                    perRow, double(own) / double(controller->itemCount()));
    }
    return 0;
}
