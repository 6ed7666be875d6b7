#include "utils/scanner_key_buffer.h"

bool ScannerKeyBuffer::continuesAt(qint64 timestampMs) const
{
    if (!m_lastKeyAt)
        return false;
    // A clock that went backwards (it wrapped, or the events came out of order)
    // cannot vouch for a burst.
    const qint64 gap = timestampMs - *m_lastKeyAt;
    return gap >= 0 && gap <= maxGapMs;
}

std::optional<QString> ScannerKeyBuffer::add(const ScannerKey& key)
{
    if (key.kind != ScannerKey::Kind::Down)
        return std::nullopt;
    const bool gap = m_lastKeyAt && !continuesAt(key.timestampMs);
    if (key.isEnter) {
        const QString code = m_buffer.trimmed();
        reset();
        if (gap || code.size() < minLength)
            return std::nullopt;
        return code;
    }
    if (!isPrintable(key.text))
        return std::nullopt;
    if (gap)
        m_buffer.clear();
    m_buffer += key.text;
    m_lastKeyAt = key.timestampMs;
    return std::nullopt;
}

void ScannerKeyBuffer::reset()
{
    m_buffer.clear();
    m_lastKeyAt.reset();
}
