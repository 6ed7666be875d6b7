/*
 * Turns picture paths into sources, and sources into images sized for a box. A network picture
 * passes through request, fetch and settle: its waiters sit in m_waiting until settle takes them,
 * stores the answer, decodes it for the waiting boxes and only then runs the callbacks. Drawing is
 * separate: picture starts no request and tries the decoded sizes, then the encoded bytes, then
 * the largest size kept. The source's location is the key in every memory, so a change to one of
 * them must keep the others in step.
 */
#include "widgets/image_loader.h"

#include "toolkit/uncaught_errors.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

constexpr auto assetPrefix = QLatin1String("assets/");

// Accepts only a path that cleanPath leaves unchanged: "assets/../x.png" cleans to "x.png" and
// "assets//x.png" to "assets/x.png", so both are refused.
bool isAssetPath(const QString& path)
{
    if (!path.startsWith(assetPrefix) || path.contains(QLatin1Char('\\')) || path.contains(QLatin1Char(':')))
        return false;
    // No "..", "." or empty segment can lead it out of the assets.
    return QDir::cleanPath(path) == path && !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

}  // namespace

PictureSource networkSourceOf(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return {PictureSource::Kind::Network, address};
    return {};
}

PictureSource pictureSourceOf(const QString& path)
{
    if (path.isEmpty())
        return {};
    if (path.startsWith(QLatin1String("http")))
        return networkSourceOf(path);
    if (isAssetPath(path))
        return {PictureSource::Kind::Asset, QStringLiteral(":/") + path};
    return {};
}

QImage decodePicture(const QByteArray& bytes, const QSize& pixelSize, PictureFit fit)
{
    if (bytes.isEmpty() || pixelSize.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty())
        return {};
    // Refused before anything is allocated: a tiny answer may claim a huge picture.
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    // Four bytes a pixel are assumed, and a limit of 0 means Qt sets none. With 256 MB, 8192 by
    // 8192 just passes.
    if (limit > 0 && qint64(full.width()) * full.height() * 4 > limit)
        return {};
    // For a 4000 by 3000 picture and a 100 by 100 box, Cover gives 133 by 100 and Contain gives
    // 100 by 75.
    const QSize fitted
        = full.scaled(pixelSize, fit == PictureFit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // Only shrinking is done while reading; a smaller picture is read at its own size and left to
    // fittedTo.
    if (fitted.width() < full.width())
        reader.setScaledSize(fitted);
    return fittedTo(reader.read(), pixelSize, fit);
}

ImageLoader::ImageLoader(QObject* parent)
    : QObject(parent),
      m_network(new QNetworkAccessManager(this)),
      m_fetched(fetchedBudget)
{
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // A request that stalls is aborted and reaches settle as an error, so its waiters do not stay
    // in m_waiting.
    m_network->setTransferTimeout(transferTimeoutMs);
}

ImageLoader::~ImageLoader() = default;

// The order matters: a request in flight comes before everything else, and a size held in m_drawn
// keeps the picture ready even after its bytes were evicted.
ImageLoader::State ImageLoader::state(const PictureSource& source)
{
    switch (source.kind) {
    case PictureSource::Kind::Nothing:
        return State::Failed;
    case PictureSource::Kind::Asset:
        return QFile::exists(source.location) ? State::Ready : State::Failed;
    case PictureSource::Kind::Network:
        break;
    }
    if (m_waiting.contains(source.location))
        return State::Loading;
    if (m_fetched.contains(source.location) || m_drawn.holds(source.location))
        return State::Ready;
    auto failed = m_failed.find(source.location);
    if (failed != m_failed.end()) {
        if (!failed->hasExpired(failureMemoryMs))
            return State::Failed;
        // An expired failure is forgotten here, so the address reads as Unknown and may be
        // requested again.
        m_failed.erase(failed);
    }
    return State::Unknown;
}

void ImageLoader::request(const PictureSource& source, const QSize& pixelSize, PictureFit fit, QObject* context,
                          std::function<void()> done)
{
    if (source.kind != PictureSource::Kind::Network)
        return;
    // Taken before the waiter is added: a list in m_waiting makes the state Loading, and fetch
    // would then not be called.
    const State now = state(source);
    // The bytes are checked here rather than Ready: with only a drawn size left, a box that needs
    // another size takes a new answer. These early returns do not run done.
    if (now == State::Failed || m_fetched.contains(source.location))
        return;
    m_waiting[source.location].append({context, std::move(done), pixelSize, fit});
    if (now != State::Loading)
        fetch(source.location);
}

void ImageLoader::fetch(const QString& address)
{
    QNetworkRequest request{QUrl(address)};
    // A plain request of its own: no token, no cookies of the service's client.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = m_network->get(request);
    ++m_requestsSent;
    // The total is -1 while the length is unknown, so the bytes received are checked as well.
    // Aborting finishes the reply with an error, which settle records as a failure.
    connect(reply, &QNetworkReply::downloadProgress, reply,
            guarded("ImageLoader progress", [reply](qint64 received, qint64 total) {
                if (received > answerLimit || total > answerLimit)
                    reply->abort();
            }));
    connect(reply, &QNetworkReply::finished, this,
            guarded("ImageLoader answer", [this, address, reply] { settle(address, reply); }));
}

void ImageLoader::settle(const QString& address, QNetworkReply* reply)
{
    // The reply is still emitting finished, so it must not be deleted before control returns to
    // the event loop.
    reply->deleteLater();
    const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    QBuffer probe;
    probe.setData(bytes);
    probe.open(QIODevice::ReadOnly);
    // Taken out before any callback runs, so a callback that requests the address again starts a
    // new list.
    const QList<Waiter> waiters = m_waiting.take(address);
    // The format is detected from the content, so an error page sent with a success status counts
    // as a failure.
    if (bytes.isEmpty() || QImageReader(&probe).format().isEmpty()) {
        fail(address);
    } else {
        // The cache owns this copy and charges its size in bytes; inserting it may evict older
        // answers.
        m_fetched.insert(address, new QByteArray(bytes), qMax<qsizetype>(1, bytes.size()));
        // Decoded now for the boxes that asked: later answers may push these bytes out
        // before the boxes are painted.
        const PictureSource source{PictureSource::Kind::Network, address};
        for (const Waiter& waiter : waiters) {
            if (!waiter.context || waiter.pixelSize.isEmpty() || m_drawn.find(address, waiter.pixelSize, waiter.fit))
                continue;
            // Null means the address is already marked failed, and the other sizes would come from
            // the same bytes.
            if (decodeAndKeep(source, bytes, waiter.pixelSize, waiter.fit).isNull())
                break;
        }
    }
    for (const Waiter& waiter : waiters) {
        // A widget or a list gone before the answer gets nothing.
        if (waiter.context && waiter.done)
            waiter.done();
    }
    Q_EMIT finished(address);
}

void ImageLoader::fail(const QString& address)
{
    // Old failures go, so the memory of them stays small.
    for (auto failed = m_failed.begin(); failed != m_failed.end();)
        failed = failed->hasExpired(failureMemoryMs) ? m_failed.erase(failed) : std::next(failed);
    QElapsedTimer since;
    since.start();
    m_failed.insert(address, since);
}

QByteArray ImageLoader::encoded(const PictureSource& source)
{
    if (source.kind == PictureSource::Kind::Network) {
        // The lookup also marks the answer as recently used. The array returned shares its data,
        // which therefore outlives an eviction.
        const QByteArray* bytes = m_fetched.object(source.location);
        return bytes ? *bytes : QByteArray();
    }
    if (source.kind == PictureSource::Kind::Asset) {
        QFile file(source.location);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return {};
}

QImage ImageLoader::decodeAndKeep(const PictureSource& source, const QByteArray& bytes, const QSize& pixelSize,
                                  PictureFit fit)
{
    const QImage image = decodePicture(bytes, pixelSize, fit);
    if (image.isNull()) {
        // A network answer that will not decode leaves both memories, or state would go on calling
        // it Ready. An asset only yields null.
        if (source.kind == PictureSource::Kind::Network) {
            m_fetched.remove(source.location);
            m_drawn.forget(source.location);
            fail(source.location);
        }
        return {};
    }
    m_drawn.keep(source.location, pixelSize, fit, image);
    return image;
}

ImageLoader::Picture ImageLoader::picture(const PictureSource& source, const QSize& pixelSize, PictureFit fit)
{
    // Sharp here means that there is nothing better to wait for.
    if (source.kind == PictureSource::Kind::Nothing || pixelSize.isEmpty())
        return {.image = {}, .sharp = true};
    if (std::optional<QImage> kept = m_drawn.find(source.location, pixelSize, fit))
        return {.image = *kept, .sharp = true};
    if (const QByteArray bytes = encoded(source); !bytes.isEmpty())
        return {.image = decodeAndKeep(source, bytes, pixelSize, fit), .sharp = true};
    // The answer is gone: a size kept serves, sharp when it needs no enlarging and, for a
    // cropped picture, has the box's shape.
    const std::optional<QImage> largest = m_drawn.largest(source.location, fit);
    if (!largest)
        return {};
    const QImage image = fittedTo(*largest, pixelSize, fit);
    const QSize from = largest->size();
    const bool enlarged = image.width() > from.width() || image.height() > from.height();
    // Cross products compare the shapes with about a pixel of slack. For a 200 by 100 box, a kept
    // 401 by 200 differs by 100, within 401, and passes; a kept 200 by 200 differs by 20000 and
    // does not.
    const bool sameShape = fit == PictureFit::Contain
        || qAbs(qint64(pixelSize.width()) * from.height() - qint64(pixelSize.height()) * from.width())
            <= qMax(from.width(), from.height());
    const bool sharp = !enlarged && sameShape;
    // An image that is not sharp is not kept, or find would later return it as a sharp one.
    if (sharp)
        m_drawn.keep(source.location, pixelSize, fit, image);
    return {.image = image, .sharp = sharp};
}
