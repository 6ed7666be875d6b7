// How a paged list scrolls: a PagedListView of 10,000 catalogue rows (a cached cover
// on every other row, a drawn jacket on the rest, title, author, badge) at 1280 × 800
// is scrolled from top to bottom one wheel notch at a time, its pages of 20 arriving
// from memory by the near-end rule. Each frame (the wheel step, any page it brings,
// and the repaint) is timed; the median, 99th percentile and maximum are printed,
// with the widgets under the view and the resident memory at 100, 1,000 and 10,000
// rows. It runs twice, each in a process of its own: offscreen (painting only) and on
// a real X display (Xvfb, started for it unless DISPLAY is set), where each frame
// also flushes to the display. Every frame over 8 ms is listed with what happened in
// it: its parts (the wheel step, the viewport's paint, the rest of the window's update:
// the scroll bar, the wait on the display and the flush), the thread's own CPU time
// against the wall clock, its context switches and page faults, and the rows that
// arrived. A third run on Xvfb scrolls a bare QWidget that paints rows of the same
// size with QPainter alone, the display server's share without the list. In each run the
// window is first shown and waited for until it is on the display with its first paint
// made; that time is printed on its own, as the window's start and not a scroll frame.
// Run: build/bench/bench/bench_paged_list
#include "l10n/app_localizations.h"
#include "list_frames.h"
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
#include <QProcess>
#include <QStandardPaths>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <functional>
#include <utility>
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
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(m_png.size()) + "\r\n\r\n" + m_png);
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
    static const QStringList titles{
        QStringLiteral("The River Between Us"),         QStringLiteral("A Short History of Paper"),
        QStringLiteral("Gardens of the Old City"),      QStringLiteral("Night Trains"),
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

// What the thread did over one frame: wall and CPU time, the time it was ready to run
// but waited for a CPU (the scheduler's run queue), context switches (voluntary: it
// waited, here on the display; involuntary: it was preempted) and page faults.
struct ThreadCounters
{
    qint64 wallNs = 0;
    qint64 cpuNs = 0;
    qint64 queuedNs = 0;
    long voluntary = 0;
    long involuntary = 0;
    long faults = 0;

    static ThreadCounters now()
    {
        ThreadCounters counters;
        timespec clock{};
        clock_gettime(CLOCK_MONOTONIC, &clock);
        counters.wallNs = qint64(clock.tv_sec) * 1'000'000'000 + clock.tv_nsec;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &clock);
        counters.cpuNs = qint64(clock.tv_sec) * 1'000'000'000 + clock.tv_nsec;
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        counters.voluntary = usage.ru_nvcsw;
        counters.involuntary = usage.ru_nivcsw;
        counters.faults = usage.ru_minflt + usage.ru_majflt;
        // The second field of the thread's schedstat: nanoseconds spent waiting on a run queue.
        static const int schedstat = ::open("/proc/thread-self/schedstat", O_RDONLY);
        char text[96] = {};
        if (schedstat >= 0 && ::pread(schedstat, text, sizeof text - 1, 0) > 0) {
            long long running = 0;
            long long queued = 0;
            if (std::sscanf(text, "%lld %lld", &running, &queued) == 2)
                counters.queuedNs = queued;
        }
        return counters;
    }
};

// Times one kind of event on one object, the object's own handling included: the
// filter sends the event on itself and notes how long it took.
class EventTimer : public QObject
{
public:
    EventTimer(QObject* watched, QEvent::Type type) : m_type(type) { watched->installEventFilter(this); }

    // The time spent in the event since the last take, in ms; 0 when none came.
    double take() { return std::exchange(m_ms, 0.0); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != m_type || m_inside)
            return false;
        m_inside = true;
        QElapsedTimer clock;
        clock.start();
        QCoreApplication::sendEvent(watched, event);
        m_ms += double(clock.nsecsElapsed()) / 1e6;
        m_inside = false;
        return true;
    }

private:
    QEvent::Type m_type;
    bool m_inside = false;
    double m_ms = 0;
};

struct FrameRecord
{
    double ms = 0;
    double wheelMs = 0;  // the wheel event: the scroll of the backing store and what it posts
    double updateMs = 0;  // the window's update: every paint, the wait on the display, the flush
    double paintMs = 0;  // the list's viewport painting its rows
    double cpuMs = 0;
    double queuedMs = 0;  // ready to run, waiting for a CPU
    long voluntary = 0;
    long involuntary = 0;
    long faults = 0;
    qint64 rowsBefore = 0;
    qint64 rowsAfter = 0;
};

void reportFrames(const std::vector<FrameRecord>& records)
{
    std::vector<double> sorted;
    sorted.reserve(records.size());
    for (const FrameRecord& record : records)
        sorted.push_back(record.ms);
    std::sort(sorted.begin(), sorted.end());
    std::printf("frame time ms: median %.3f  p99 %.3f  max %.3f  (goal: every frame under 8)\n",
                percentile(sorted, 0.5), percentile(sorted, 0.99), sorted.back());
    const auto over = [&](double ms) {
        return static_cast<long long>(std::count_if(sorted.begin(), sorted.end(), [ms](double t) { return t >= ms; }));
    };
    std::printf("frames over 8 ms: %lld (over 4 ms: %lld)\n", over(8.0), over(4.0));
    // The program's own work: the thread's CPU time per frame.
    std::vector<double> cpu;
    cpu.reserve(records.size());
    for (const FrameRecord& record : records)
        cpu.push_back(record.cpuMs);
    std::sort(cpu.begin(), cpu.end());
    std::printf("thread CPU ms per frame: median %.3f  p99 %.3f  max %.3f\n", percentile(cpu, 0.5),
                percentile(cpu, 0.99), cpu.back());
    // Frames in which a page of records arrived, against the rest.
    for (const bool arrived : {true, false}) {
        std::vector<double> ms;
        std::vector<double> wheel;
        double waits = 0;
        for (const FrameRecord& record : records) {
            if ((record.rowsAfter != record.rowsBefore) == arrived) {
                ms.push_back(record.ms);
                wheel.push_back(record.wheelMs);
                waits += double(record.voluntary);
            }
        }
        if (ms.empty())
            continue;
        std::sort(ms.begin(), ms.end());
        std::sort(wheel.begin(), wheel.end());
        std::printf("%s: %zu frames, median %.3f ms (wheel step %.3f), %.2f voluntary switches a frame\n",
                    arrived ? "frames with a page arriving" : "frames without", ms.size(), percentile(ms, 0.5),
                    percentile(wheel, 0.5), waits / double(ms.size()));
    }
    std::printf(
        "frames over 8 ms, and the first three: index, ms (wheel, update, of it the list's paint), thread CPU ms,"
        " ms on the run queue, ms waiting (the rest), switches voluntary/involuntary, page faults, rows\n");
    for (size_t i = 0; i < records.size(); ++i) {
        const FrameRecord& r = records[i];
        if (i >= 3 && r.ms < 8.0)
            continue;
        std::printf(
            "  #%-6zu %7.2f (%6.2f, %6.2f, %6.2f)  cpu %5.2f  queued %5.2f  waiting %5.2f  cs %ld/%ld  faults %4ld"
            "  rows %lld%s\n",
            i, r.ms, r.wheelMs, r.updateMs, r.paintMs, r.cpuMs, r.queuedMs, r.ms - r.cpuMs - r.queuedMs, r.voluntary,
            r.involuntary, r.faults, static_cast<long long>(r.rowsAfter),
            r.rowsAfter != r.rowsBefore ? qPrintable(QStringLiteral(" (+%1 arrived)").arg(r.rowsAfter - r.rowsBefore))
                                        : "");
    }
}

// Runs one timed frame: step() sends the event, then the loop turns once.
template <class Step>
FrameRecord timeFrame(EventTimer& update, EventTimer* paint, Step step)
{
    FrameRecord record;
    update.take();
    if (paint)
        paint->take();
    const ThreadCounters before = ThreadCounters::now();
    QElapsedTimer clock;
    clock.start();
    step();
    record.wheelMs = double(clock.nsecsElapsed()) / 1e6;
    // The turn of the event loop that follows: the repaint of what the step
    // uncovered, its flush, and whatever the step posted.
    QApplication::processEvents();
    record.ms = double(clock.nsecsElapsed()) / 1e6;
    const ThreadCounters after = ThreadCounters::now();
    record.updateMs = update.take();
    record.paintMs = paint ? paint->take() : 0;
    record.cpuMs = double(after.cpuNs - before.cpuNs) / 1e6;
    record.queuedMs = double(after.queuedNs - before.queuedNs) / 1e6;
    record.voluntary = after.voluntary - before.voluntary;
    record.involuntary = after.involuntary - before.involuntary;
    record.faults = after.faults - before.faults;
    return record;
}

// Rows as the list draws them, painted by a bare widget with QPainter alone: a cover
// block, two lines of text, a pill and a divider per 104-pixel row.
class PaintedRows : public QWidget
{
public:
    static constexpr int rowHeight = 104;

    // Opaque, as the list's viewport: a scroll moves what is drawn and paints the strip
    // it uncovers.
    PaintedRows() { setAttribute(Qt::WA_OpaquePaintEvent); }

    void scrollBy(int dy)
    {
        m_offset += dy;
        scroll(0, -dy);
    }
    qint64 offset() const { return m_offset; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QRect area = event->rect();
        painter.fillRect(area, palette().window());
        QFont title = font();
        title.setPixelSize(20);
        title.setWeight(QFont::DemiBold);
        QFont author = font();
        author.setPixelSize(17);
        for (qint64 row = (m_offset + area.top()) / rowHeight; row * rowHeight - m_offset <= area.bottom(); ++row) {
            const QRect box(16, int(row * rowHeight - m_offset), width() - 32, rowHeight);
            painter.fillRect(QRect(box.left() + 4, box.top() + 13, 52, 78),
                             row % 2 ? QColor(0x8a, 0x5a, 0x3c) : QColor(0x2f, 0x6b, 0x4f));
            painter.setFont(title);
            painter.setPen(QColor(0x13, 0x34, 0x3a));
            painter.drawText(QRect(box.left() + 72, box.top() + 8, box.width() - 76, 28),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("A Short History of Paper, volume %1").arg(row));
            painter.setFont(author);
            painter.setPen(QColor(0x5c, 0x6f, 0x73));
            painter.drawText(QRect(box.left() + 72, box.top() + 36, box.width() - 76, 24),
                             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Amina Qureshi"));
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xe2, 0xee, 0xee));
            painter.drawRoundedRect(QRectF(box.left() + 72, box.top() + 66, 96, 22), 11, 11);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), QColor(0xea, 0xe3, 0xd6));
        }
    }

private:
    qint64 m_offset = 0;
};

// Shows the window and waits until it is on the display with its first paint made:
// mapping a window and its first whole frame are the window's start, not a step of
// the scroll, and are reported on their own. The wait ends with a quiet spell, so
// that the first scroll frame finds the display as every later one does.
void showBeforeScrolling(QWidget& window, QWidget& painted, std::function<bool()> ready)
{
    FirstPaintWatch watch;
    watch.ready = std::move(ready);
    painted.installEventFilter(&watch);
    QElapsedTimer clock;
    clock.start();
    window.show();
    while (!(watch.painted && window.windowHandle() && window.windowHandle()->isExposed()) && clock.elapsed() < 10'000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double firstMs = double(clock.nsecsElapsed()) / 1e6;
    if (!watch.painted) {
        painted.removeEventFilter(&watch);
        std::fprintf(stderr, "the window was not painted within 10 s; the scroll starts without it\n");
    }
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 200)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    std::printf("the window shown, on the display and first painted: %.2f ms (not one of the scroll's frames)\n",
                firstMs);
}

// The same scroll with the bare widget: as many frames, as far each.
int runBare()
{
    QWidget window;
    auto* rows = new PaintedRows;
    auto* bar = new QScrollBar(Qt::Vertical);
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(rows);
    layout->addWidget(bar);
    window.resize(1280, 800);
    showBeforeScrolling(window, *rows, [] { return true; });
    const int step = 3 * 24;  // one wheel notch: three lines of the list's step
    const qint64 end = qint64(totalRows) * PaintedRows::rowHeight - rows->height();
    bar->setRange(0, int(end));
    EventTimer update(&window, QEvent::UpdateRequest);
    EventTimer paint(rows, QEvent::Paint);
    std::vector<FrameRecord> records;
    while (rows->offset() < end) {
        records.push_back(timeFrame(update, &paint, [&] {
            const int dy = int(std::min<qint64>(step, end - rows->offset()));
            rows->scrollBy(dy);
            bar->setValue(int(rows->offset()));
        }));
    }
    std::printf("platform %s, a bare QWidget; frames: %zu (%d px a frame to the end of %d rows)\n",
                qPrintable(QGuiApplication::platformName()), records.size(), step, totalRows);
    reportFrames(records);
    return 0;
}

}  // namespace

// Runs this program again on one platform and passes its report on.
int runOn(const char* program, const QString& platform, const QString& mode)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString self = QString::fromLocal8Bit(program);
    if (platform == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfb.isEmpty()) {
            std::printf("xcb: skipped, no display and no xvfb-run\n");
            return 0;
        }
        child.start(xvfb,
                    {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1366x768x24"), self, mode});
    } else {
        child.start(self, {mode});
    }
    child.waitForFinished(-1);
    return child.exitCode();
}

int main(int argc, char* argv[])
{
    const bool bare = argc >= 2 && qstrcmp(argv[1], "--bare") == 0;
    if (argc < 2 || (qstrcmp(argv[1], "--one") != 0 && !bare)) {
        QCoreApplication launcher(argc, argv);
        int failed = 0;
        for (const char* platform : {"offscreen", "xcb"}) {
            std::printf("== %s\n", platform);
            std::fflush(stdout);
            failed |= runOn(argv[0], QString::fromLatin1(platform), QStringLiteral("--one"));
        }
        std::printf("== xcb, a bare QWidget painting rows of the same size\n");
        std::fflush(stdout);
        failed |= runOn(argv[0], QStringLiteral("xcb"), QStringLiteral("--bare"));
        return failed;
    }
    QApplication application(argc, argv);
    if (bare)
        return runBare();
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
    spawn(controller->reset());
    showBeforeScrolling(window, *view->viewport(), [controller] { return controller->itemCount() > 0; });

    std::vector<FrameRecord> records;
    records.reserve(20'000);
    QList<std::pair<int, std::pair<qsizetype, qint64>>> samples;  // rows, widgets, resident bytes
    QList<int> marks{100, 1'000, 10'000};
    const QPointF centre(640, 400);
    QScrollBar* bar = view->verticalScrollBar();
    EventTimer update(&window, QEvent::UpdateRequest);
    EventTimer paint(view->viewport(), QEvent::Paint);
    while (bar->value() < bar->maximum() || controller->hasMorePages()) {
        const qint64 rowsBefore = controller->itemCount();
        FrameRecord record = timeFrame(update, &paint, [&] {
            QWheelEvent notch(centre, view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &notch);
        });
        record.rowsBefore = rowsBefore;
        record.rowsAfter = controller->itemCount();
        records.push_back(record);
        while (!marks.isEmpty() && controller->itemCount() >= marks.first()) {
            QApplication::processEvents();
            samples.append({marks.takeFirst(), {view->findChildren<QWidget*>().size(), residentBytes()}});
        }
        if (records.size() > 100'000)
            break;  // a view that never reaches its end
    }

    std::printf("platform %s; frames: %zu (wheel notches to the end of %lld rows)\n",
                qPrintable(QGuiApplication::platformName()), records.size(), controller->itemCount());
    reportFrames(records);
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
