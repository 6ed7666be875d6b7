/*
 * Small helpers for text direction, ids, labels and the removal of widgets.
 */
#include "views/common/reader_page.h"

#include "l10n/app_localizations.h"
#include "widgets/app_label.h"

QString ownReadingOrder(const QString& text)
{
    if (text.isEmpty() || !loc().isUrdu())
        return text;
    // U+2068 opens the isolate and U+2069 closes it. Both become part of the string, so the result
    // is for display and no longer equals the original text.
    return QChar(0x2068) + text + QChar(0x2069);
}

std::optional<qint64> wholeNumberOf(const std::optional<QString>& id)
{
    bool ok = false;
    // A missing id becomes an empty string, which fails to parse just as "4a" does; "42" gives 42.
    const qint64 value = id.value_or(QString()).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

void discardLater(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

AppLabel* ownOrderLabel(const QString& text, const TextStyle& style, const char* objectName, QWidget* parent)
{
    auto* label = new AppLabel(ownReadingOrder(text), style, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    return label;
}
