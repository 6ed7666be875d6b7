/*
 * Scales pictures to their boxes and keeps the results in a list ordered by last use, within a
 * byte budget. Two hashes hold iterators into that list, one by full key and one by place; a
 * std::list keeps them valid while other entries move or go. Entries leave through drop, which
 * keeps the list, both hashes and the byte count in step.
 */
#include "widgets/drawn_pictures.h"

namespace {

QString keyOf(const QString& place, const QSize& box, PictureFit fit)
{
    return QStringLiteral("%1|%2x%3|%4")
        .arg(place)
        .arg(box.width())
        .arg(box.height())
        .arg(fit == PictureFit::Cover ? 'c' : 'f');
}

qint64 costOf(const QImage& image)
{
    // At least 1, so that a null image, which has 0 bytes, still counts against the budget.
    return qMax<qint64>(1, image.sizeInBytes());
}

}  // namespace

QImage fittedTo(const QImage& image, const QSize& box, PictureFit fit)
{
    if (image.isNull() || box.isEmpty())
        return {};
    const QSize fitted
        = image.size().scaled(box, fit == PictureFit::Cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    QImage scaled
        = image.size() == fitted ? image : image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A 400x200 image covering a 100x100 box is scaled to 200x100, then loses 50 from each side.
    if (fit == PictureFit::Cover) {
        const QSize cut = box.boundedTo(scaled.size());
        if (cut != scaled.size())
            scaled = scaled.copy((scaled.width() - cut.width()) / 2, (scaled.height() - cut.height()) / 2, cut.width(),
                                 cut.height());
    }
    return scaled;
}

std::optional<QImage> DrawnPictures::find(const QString& place, const QSize& box, PictureFit fit)
{
    const auto found = m_byKey.constFind(keyOf(place, box, fit));
    if (found == m_byKey.constEnd())
        return std::nullopt;
    // Moves the node to the front without copying it, so the iterators in both hashes stay valid.
    m_entries.splice(m_entries.begin(), m_entries, *found);
    return (*found)->image;
}

std::optional<QImage> DrawnPictures::largest(const QString& place, PictureFit fit) const
{
    std::optional<QImage> best;
    for (const Entries::iterator& entry : m_byPlace.value(place)) {
        const QImage& image = entry->image;
        if (entry->fit == fit
            && (!best || qint64(image.width()) * image.height() > qint64(best->width()) * best->height()))
            best = image;
    }
    return best;
}

void DrawnPictures::keep(const QString& place, const QSize& box, PictureFit fit, const QImage& image)
{
    const QString key = keyOf(place, box, fit);
    // An entry under the same key goes first, or its bytes would stay counted and its iterator
    // would linger under the place.
    if (const auto kept = m_byKey.constFind(key); kept != m_byKey.constEnd())
        drop(*kept);
    m_entries.push_front(Entry{place, key, fit, image});
    m_byKey.insert(key, m_entries.begin());
    m_byPlace[place].append(m_entries.begin());
    m_bytes += costOf(image);
    while (m_bytes > m_budget && m_entries.size() > 1)
        drop(std::prev(m_entries.end()));
}

void DrawnPictures::forget(const QString& place)
{
    // A copy, since drop takes entries out of the stored list and erases it with the last one.
    const QList<Entries::iterator> entries = m_byPlace.value(place);
    for (const Entries::iterator& entry : entries)
        drop(entry);
}

void DrawnPictures::drop(Entries::iterator entry)
{
    m_bytes -= costOf(entry->image);
    m_byKey.remove(entry->key);
    auto versions = m_byPlace.find(entry->place);
    versions->removeOne(entry);
    if (versions->isEmpty())
        m_byPlace.erase(versions);
    // Last, because the lines above still read the entry's image, key and place.
    m_entries.erase(entry);
}
