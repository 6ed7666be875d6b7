#pragma once

// What the reader area's pushed pages share on the desktop.
#include <QString>
#include <QtGlobal>

#include <optional>

class QAbstractButton;
class QWidget;

// Escape, Alt+Left (the platform's Back keys) and the mouse's back button anywhere on
// page press back: the header's back button, so the page goes the way that button
// takes it. Keys a child uses itself (an open editor's Escape) stay with the child.
void followHeaderBack(QWidget* page, QAbstractButton* back);

// Under Urdu, a text from the service or one shown in English in both languages in a
// first-strong isolate: it reads in its own direction inside the right-to-left line
// ("request." keeps its full stop at its end, "30 days" its number first). Unchanged
// under English.
QString ownReadingOrder(const QString& text);

// An id as the service sent it, read as a whole number (what the pages it opens take);
// none when it is not one.
std::optional<qint64> wholeNumberOf(const std::optional<QString>& id);

// The widest a page's column of text and cards grows; wider windows leave margins.
constexpr int readableColumnWidth = 760;

// content in the middle of a row, as wide as the row up to readableColumnWidth.
// Takes content over.
QWidget* readableColumn(QWidget* content, int maxWidth = readableColumnWidth);
