#pragma once

// The pictures the interface has drawn, decoded at the sizes they were drawn, kept apart
// from the encoded answers so that a picture on screen stays however many others arrive.
#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <list>
#include <optional>

// How a picture fills its box: cropped to fill it, or whole inside it.
enum class PictureFit
{
    Cover,
    Contain
};

// image scaled for a box: whole inside it (Contain), or covering it and cropped to it
// round its centre (Cover).
QImage fittedTo(const QImage& image, const QSize& box, PictureFit fit);

// Decoded pictures by place, size and fit within a byte budget. Drawing one makes it the
// last to go; the least lately drawn go first, except the one kept last, which stays
// even when it alone is over the budget (else it would be decoded on every paint).
class DrawnPictures
{
public:
    explicit DrawnPictures(qint64 budget) : m_budget(budget) { }

    // The picture of place drawn for box with fit, marked as drawn now.
    std::optional<QImage> find(const QString& place, const QSize& box, PictureFit fit);
    // The largest picture of place kept for fit, whatever its box.
    std::optional<QImage> largest(const QString& place, PictureFit fit) const;
    bool holds(const QString& place) const { return m_byPlace.contains(place); }
    void keep(const QString& place, const QSize& box, PictureFit fit, const QImage& image);
    void forget(const QString& place);

    qint64 bytes() const { return m_bytes; }
    qsizetype count() const { return qsizetype(m_entries.size()); }

private:
    struct Entry
    {
        QString place;
        QString key;
        PictureFit fit;
        QImage image;
    };
    using Entries = std::list<Entry>;

    void drop(Entries::iterator entry);

    qint64 m_budget;
    qint64 m_bytes = 0;
    Entries m_entries;  // the most lately drawn first
    QHash<QString, Entries::iterator> m_byKey;
    QHash<QString, QList<Entries::iterator>> m_byPlace;
};
