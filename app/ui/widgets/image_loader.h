#pragma once

// Pictures from the network and from the program's assets for every image of the
// interface. It lives in the interface library because decoding needs Qt Gui.
#include "toolkit/provider.h"
#include "widgets/drawn_pictures.h"

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Where a picture path points. Network: an http or https address. Asset: a file in
// the program's resources ("assets/…" is ":/assets/…"). Nothing: any other path
// (absolute, with "..", "file:", another scheme) or an empty one, which the disk and
// the network never see.
struct PictureSource
{
    enum class Kind
    {
        Nothing,
        Network,
        Asset
    };
    Kind kind = Kind::Nothing;
    QString location;

    bool operator==(const PictureSource&) const = default;
};

// AppImage's rule: a path beginning with "http" is a network address, any other an
// asset path.
PictureSource pictureSourceOf(const QString& path);
// A network address only (covers and logos): anything else is nothing.
PictureSource networkSourceOf(const QString& address);

// Loads pictures for every image of the interface, through one network access of its
// own that never carries the session's token. One request per address is in flight
// however many wait for it. Two memories, each within a byte budget: the answers as they
// arrived, and the pictures decoded at the sizes they are drawn. A picture stays ready
// while either holds it, so one on screen is never fetched again while it stays there,
// however many large answers arrive after it; it is fetched again only once it has not
// been drawn for a while (others drawn since filled the budget) and its answer is gone too,
// or when a box needs it sharper than any size kept. A failure (no answer, an error
// status, an answer that is not a picture, a picture beyond Qt's allocation limit) is
// remembered for a while, so that repainting a stand-in asks nothing again.
class ImageLoader : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Unknown,
        Loading,
        Ready,
        Failed
    };

    // A picture for a box, and whether it is as sharp as the box needs (false: scaled
    // up from a smaller size kept, while its answer is gone).
    struct Picture
    {
        QImage image;
        bool sharp = false;
    };

    // Budgets of the memories, in bytes. The drawn budget is more than a large screen's
    // pixels, so what is on screen at once always fits.
    static constexpr qint64 fetchedBudget = 16 * 1024 * 1024;
    static constexpr qint64 drawnBudget = 48 * 1024 * 1024;
    // The largest answer taken; longer ones are dropped as failures.
    static constexpr qint64 answerLimit = 10 * 1024 * 1024;
    static constexpr int failureMemoryMs = 120'000;
    static constexpr int transferTimeoutMs = 30'000;

    explicit ImageLoader(QObject* parent = nullptr);
    ~ImageLoader() override;

    State state(const PictureSource& source);
    // Starts loading a network picture for a box of pixelSize unless it is loading, its
    // answer is in memory or it failed a short while ago; what arrives is decoded for that
    // box at once. done runs when it ends, unless context is gone by then. Assets need no
    // loading.
    void request(const PictureSource& source, const QSize& pixelSize, PictureFit fit, QObject* context,
                 std::function<void()> done);
    // The picture for a box of pixelSize: as kept for that box, else decoded from its
    // answer, else scaled from the largest size kept. Null when none of them is in memory
    // or it cannot be decoded.
    Picture picture(const PictureSource& source, const QSize& pixelSize, PictureFit fit);

    int requestsSent() const { return m_requestsSent; }
    const DrawnPictures& drawn() const { return m_drawn; }

Q_SIGNALS:
    // A network picture arrived or failed.
    void finished(const QString& address);

private:
    struct Waiter
    {
        QPointer<QObject> context;
        std::function<void()> done;
        QSize pixelSize;
        PictureFit fit;
    };

    void fetch(const QString& address);
    void settle(const QString& address, QNetworkReply* reply);
    void fail(const QString& address);
    QByteArray encoded(const PictureSource& source);
    // Decodes and keeps the picture for a box; null (and the address failed) when its
    // answer is no picture that can be decoded.
    QImage decodeAndKeep(const PictureSource& source, const QByteArray& bytes, const QSize& pixelSize, PictureFit fit);

    QNetworkAccessManager* m_network;
    QCache<QString, QByteArray> m_fetched;
    DrawnPictures m_drawn{drawnBudget};
    QHash<QString, QList<Waiter>> m_waiting;
    QHash<QString, QElapsedTimer> m_failed;
    int m_requestsSent = 0;
};

// The one loader of the process.
inline const Provider<std::shared_ptr<ImageLoader>> imageLoaderProvider{
    "imageLoaderProvider", [](Ref&) { return std::make_shared<ImageLoader>(); }};

// A picture decoded from encoded bytes for a box of pixelSize: scaled while it is
// read (cropped to the box's shape for Cover); null when the bytes are no picture or
// the picture would need more memory than Qt's allocation limit allows.
QImage decodePicture(const QByteArray& bytes, const QSize& pixelSize, PictureFit fit);
