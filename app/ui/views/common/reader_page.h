#pragma once

// What the reader area's pages share: texts in their own direction, ids as numbers.
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <optional>

class AppLabel;
struct TextStyle;

// Under Urdu, a text from the service or one shown in English in both languages in a
// first-strong isolate: it reads in its own direction inside the right-to-left line
// ("request." keeps its full stop at its end, "30 days" its number first). Unchanged
// under English.
QString ownReadingOrder(const QString& text);

// An id as the service sent it, read as a whole number (what the pages it opens take);
// none when it is not one.
std::optional<qint64> wholeNumberOf(const std::optional<QString>& id);

// Takes a widget out of its page at once and deletes it on the next turn, as a click
// on it may still be under way; null does nothing.
void discardLater(QWidget* widget);

// A wrapping label of such a text in its own reading order, named `objectName`.
AppLabel* ownOrderLabel(const QString& text, const TextStyle& style, const char* objectName, QWidget* parent);
