// How long one large answer holds up the window's thread: the catalogue's own
// repository asks a server on a thread of its own for the answer, and a 1 ms timer on
// the window's thread notes the longest gap between its beats from the request until
// the records are in hand and what the answer left behind is freed (the records
// themselves are the screen's, so their end is not timed). Each shape and size runs
// several times, the cases taking turns; the figures are the median and the worst
// of those runs' longest gaps, in milliseconds; a first case without any answer shows
// what the machine's own load leaves (about 1 ms on a quiet machine).
//
// Shapes: a catalogue page of 25 titles whose texts fill the size, a catalogue page
// of as many small titles as fit, a list of as many tiny values as fit (read by
// the category list's reader, which keeps none of them), and a refusal (422) with as
// many field errors as fit.
// Usage: bench_answer_stall [runs]   (QT_QPA_PLATFORM is not needed: no window)
#include "env/server_address.h"
#include "network/data_exception.h"
#include "repository/catalog_repository.h"
#include "support/fake_platform_services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <QHash>
#include <QMutex>
#include <QWaitCondition>

#include <algorithm>
#include <any>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr qsizetype KiB = 1024;
constexpr qsizetype MiB = 1024 * KiB;

QByteArray pageEnvelope(const QByteArray& items, int count)
{
    return R"({"success":true,"data":[)" + items + R"(],"meta":{"current_page":1,"per_page":)"
        + QByteArray::number(count) + R"(,"last_page":40,"total":)" + QByteArray::number(count * 40) + "}}";
}

QByteArray title(int n, const QByteArray& padding)
{
    const QByteArray id = QByteArray::number(n);
    return R"({"id":)" + id + R"(,"title":"The Book of Rivers )" + id + padding + R"(","author":"Amina Qureshi)"
        + padding + R"(","cover_image":"/storage/covers/)" + id + R"(.jpg","category":{"name":"History"},)"
        + R"("isbn":"9780441013593","total_copies":)" + QByteArray::number(n % 9) + R"(,"available_copies":)"
        + QByteArray::number(n % 7) + "}";
}

// 25 titles whose title and author texts take up the size between them.
QByteArray longTitles(qsizetype bytes)
{
    constexpr int count = 25;
    const QByteArray padding(bytes / count / 2, 'a');
    QByteArray items;
    for (int n = 1; n <= count; ++n)
        items += (n > 1 ? "," : "") + title(n, padding);
    return pageEnvelope(items, count);
}

QByteArray manyTitles(qsizetype bytes)
{
    QByteArray items;
    int count = 0;
    while (items.size() < bytes)
        items += (count > 0 ? "," : "") + title(++count, QByteArray());
    return pageEnvelope(items, count);
}

QByteArray tinyValues(qsizetype bytes)
{
    QByteArray items(bytes / 2 * 2 - 1, ',');
    for (qsizetype i = 0; i < items.size(); i += 2)
        items[i] = '1';
    return pageEnvelope(items, int(items.size() / 2));
}

// Answers every request on its connection with the one body, from its own thread.
class AnswerServer : public QThread
{
public:
    void serve(const QByteArray& body, int status)
    {
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Unprocessable")
            + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        QMutexLocker lock(&m_lock);
        m_response = head + body;
    }
    quint16 port() const { return m_port; }

    void startListening()
    {
        start();
        QMutexLocker lock(&m_lock);
        while (m_port == 0)
            m_listening.wait(&m_lock);
    }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request[socket] += socket->readAll();
                    if (!m_request[socket].contains("\r\n\r\n"))
                        return;
                    m_request.remove(socket);
                    QMutexLocker lock(&m_lock);
                    socket->write(m_response);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    m_request.remove(socket);
                    socket->deleteLater();
                });
            }
        });
        {
            QMutexLocker lock(&m_lock);
            m_port = server.serverPort();
            m_listening.wakeAll();
        }
        exec();
    }

private:
    QMutex m_lock;
    QWaitCondition m_listening;
    QByteArray m_response;
    quint16 m_port = 0;
    QHash<QTcpSocket*, QByteArray> m_request;
};

// The longest gap between beats of a 1 ms timer on this thread while it runs.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceBeat.nsecsElapsed());
            m_sinceBeat.restart();
        });
    }
    void start()
    {
        m_longest = 0;
        m_sinceBeat.start();
        m_timer.start();
    }
    double stopMs()
    {
        m_timer.stop();
        return std::max(m_longest, m_sinceBeat.nsecsElapsed()) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceBeat;
    qint64 m_longest = 0;
};

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The task's result, the event loop running (and the heartbeat beating) meanwhile.
template <class T>
T runTask(QCoro::Task<T>&& task)
{
    std::optional<T> result;
    std::exception_ptr error;
    QEventLoop loop;
    auto drive = [&](QCoro::Task<T> running) -> QCoro::Task<void> {
        try {
            result.emplace(co_await std::move(running));
        } catch (...) {
            error = std::current_exception();
        }
        loop.quit();
    };
    auto driving = drive(std::move(task));
    if (!result && !error)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

// A refusal with as many field errors as fit.
QByteArray fieldErrors(qsizetype bytes)
{
    QByteArray errors;
    for (int i = 1; errors.size() < bytes; ++i)
        errors
            += (i > 1 ? "," : "") + QByteArray(R"("field_)") + QByteArray::number(i) + R"(":["The field is invalid."])";
    return R"({"message":"Invalid","errors":{)" + errors + "}}";
}

// The field errors of the refusal the catalogue's request ends with.
std::any refusalOf(CatalogRepository& catalogue)
{
    try {
        runTask(catalogue.apiBooks({}, 1));
    } catch (const DataException& refused) {
        return std::any(refused.fieldErrors().value_or(FieldErrors()));
    }
    return std::any();
}

struct Case
{
    const char* shape;
    qsizetype size;
    QByteArray body;
    // Reads the answer through the repository: the records, kept past the timing.
    std::function<std::any(CatalogRepository&)> read;
    // Whether the records are what was sent.
    std::function<bool(const std::any&)> check;
    std::vector<double> longest;
    int status = 200;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    AnswerServer server;
    server.startListening();
    FakePlatformServices services;
    ProviderContainer container;
    container.read(serverAddressProvider)
        ->useServerBaseUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/").arg(server.port()));
    const auto repository = container.read(catalogRepository);

    // No request at all: how long the machine itself keeps the thread from beating.
    std::vector<Case> cases{{"no answer (the floor)", 0, QByteArray(),
                             [](CatalogRepository&) {
                                 settle(300);
                                 return std::any();
                             },
                             [](const std::any&) { return true; }}};
    for (const qsizetype size : {256 * KiB, 1 * MiB, 10 * MiB - 64 * KiB}) {
        const QByteArray few = longTitles(size);
        const auto titles = [](CatalogRepository& catalogue) { return std::any(runTask(catalogue.apiBooks({}, 1))); };
        const auto titleCount = [](qsizetype count) {
            return [count](const std::any& read) {
                return std::any_cast<const PageResult<Book>&>(read).items.size() == count;
            };
        };
        cases.push_back({"25 titles, long texts", size, longTitles(size), titles, titleCount(25)});
        const QByteArray many = manyTitles(size);
        cases.push_back({"many small titles", size, many, titles, titleCount(many.count("\"id\""))});
        cases.push_back(
            {"many tiny values", size, tinyValues(size),
             [](CatalogRepository& catalogue) { return std::any(runTask(catalogue.apiCategories())); },
             [](const std::any& read) { return std::any_cast<const QList<CatalogOption>&>(read).isEmpty(); }});
        const QByteArray refusal = fieldErrors(size);
        // The exception keeps the first hundred fields, which is more than any form has.
        const qsizetype fields = std::min<qsizetype>(refusal.count("field_"), 100);
        cases.push_back({"field errors (422)",
                         size,
                         refusal,
                         &refusalOf,
                         [fields](const std::any& read) {
                             return read.has_value() && std::any_cast<const FieldErrors&>(read).size() == fields;
                         },
                         {},
                         422});
    }

    Heartbeat heartbeat;
    for (int run = 0; run < runs; ++run) {
        for (Case& one : cases) {
            server.serve(one.body, one.status);
            settle(20);
            heartbeat.start();
            std::any records = one.read(*repository);
            settle(100);  // whatever is freed after the records arrive
            one.longest.push_back(heartbeat.stopMs());
            if (!one.check(records)) {
                std::fprintf(stderr, "%s, %lld bytes: the records were not read as sent\n", one.shape,
                             static_cast<long long>(one.body.size()));
                return 1;
            }
        }
    }

    std::printf("Longest block of the window's thread per answer, ms (median and worst of %d runs)\n", runs);
    std::printf("%-24s %10s %8s %8s\n", "shape", "body", "median", "worst");
    for (const Case& one : cases)
        std::printf("%-24s %7.2f MiB %8.1f %8.1f\n", one.shape, double(one.body.size()) / MiB, median(one.longest),
                    *std::max_element(one.longest.begin(), one.longest.end()));
    server.quit();
    server.wait();
    return 0;
}
