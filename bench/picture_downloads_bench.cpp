// How often large pictures in view are downloaded: three payment-proof photos of 6 MiB
// (a 1600 × 1200 photo, its answer padded to that size) shown as the members screen's
// 52 × 52 thumbnails in a 1600 × 1150 window over the fake service on loopback, the
// window repainted every frame as a screen that animates is. Prints the downloads, the
// bytes fetched and the downloads per second after the given time (60 s unless the first
// argument gives another number of seconds).
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench/bench_picture_downloads [seconds]
#include "support/fake_service.h"
#include "theme/app_theme.h"
#include "widgets/image_loader.h"
#include "widgets/pictures.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr qsizetype answerBytes = 6 * 1024 * 1024;
constexpr int pictures = 3;
constexpr int frameMs = 16;

// A photo-like JPEG (noise compresses as badly as a photo's detail) padded to the
// answer's size with bytes a reader stops before.
QByteArray photo(quint32 seed)
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xFF000000u | (random.generate() & 0x00FFFFFFu);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    if (bytes.size() < answerBytes)
        bytes.append(QByteArray(answerBytes - bytes.size(), '\0'));
    return bytes;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    AppTheme::install();
    const int seconds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 60;

    FakeService fake;
    auto loader = std::make_shared<ImageLoader>();
    QWidget window;
    window.resize(1600, 1150);
    auto* row = new QHBoxLayout(&window);
    qint64 servedBytes = 0;
    for (int i = 0; i < pictures; ++i) {
        const QString path = QStringLiteral("/proofs/%1.jpg").arg(i);
        const QByteArray body = photo(quint32(i + 1));
        servedBytes = body.size();
        fake.reply(QStringLiteral("GET"), path, FakeReply::text(200, body, QByteArrayLiteral("image/jpeg")));
        row->addWidget(
            new AppImage(loader, fake.url(path).toString(),
                         {.width = 52, .height = 52, .radius = 10, .placeholderIcon = AppIcon::ReceiptLong}));
    }
    window.show();

    QTimer frames;
    frames.setInterval(frameMs);
    QObject::connect(&frames, &QTimer::timeout, &window, [&window] { window.update(); });
    frames.start();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    application.exec();

    const double elapsed = clock.elapsed() / 1000.0;
    const qsizetype downloads = fake.requestCount();
    std::printf("%d pictures of %.1f MiB in view for %.0f s\n", pictures, servedBytes / (1024.0 * 1024.0), elapsed);
    std::printf("downloads: %lld (%.1f per second), %.0f MiB fetched\n", static_cast<long long>(downloads),
                downloads / elapsed, downloads * servedBytes / (1024.0 * 1024.0));
    return 0;
}
