#pragma once

#include <QList>
#include <QString>

class DetailRow;
class DetailSection;

// A titled card around a text of the service's, shown as written (never as markup).
DetailSection* serviceTextSection(const QString& title, const QString& text);

// A titled card of detail rows; rows without a value take no room.
DetailSection* detailRowsSection(const QString& title, const QList<DetailRow*>& rows);
