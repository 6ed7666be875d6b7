#pragma once

#include <QList>
#include <QString>

class AppLabel;
class DetailRow;
class DetailSection;

// Makes a label of English-only or service text read in its own direction (a full
// stop stays at its end on an Urdu page) while it sits at the start of the page.
void readInOwnDirection(AppLabel* label);

// A titled card around a text of the service's, shown as written (never as markup).
DetailSection* serviceTextSection(const QString& title, const QString& text);

// A titled card of detail rows; rows without a value take no room.
DetailSection* detailRowsSection(const QString& title, const QList<DetailRow*>& rows);
