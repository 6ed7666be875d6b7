#pragma once

#include "toolkit/json.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// New copies of one book on one rack, as the add-copy form sends them: either joining
// a title of the shared catalogue (by its id) or described by the form's details.
// Texts are kept as typed; toJson trims them and leaves out what is empty.
struct StaffNewCopies
{
    qint64 shelfId = 0;
    int copies = 1;
    QString condition = QStringLiteral("Good");
    QString accessionNumber{};  // sent only with a single copy
    // A catalogue title in use: the copies join it and no detail below is sent.
    std::optional<qint64> genericBookId{};
    QString title{};
    QString authors{};  // names separated by commas
    QString isbn{};
    QString publisher{};
    QString year{};
    std::optional<qint64> materialTypeId{};
    std::optional<qint64> languageId{};
    // What the online lookup found for this ISBN.
    std::optional<QString> description{};
    std::optional<qint64> pageCount{};
    std::optional<QString> coverImageUrl{};
    std::optional<QString> googleBookId{};
    // A photo of the user's own goes with the request: the looked-up cover is not sent.
    bool withOwnPhoto = false;

    // The body in the order the service lists its keys.
    Json toJson() const;

    bool operator==(const StaffNewCopies&) const = default;
};

// The names in a comma-separated text: each trimmed, empty ones dropped, in order.
QStringList staffAuthorNames(const QString& text);

// A description the service takes whole: over 500 UTF-16 units it becomes its first
// 497 and "…", one unit fewer when the 497th would end inside a surrogate pair.
QString staffShortDescription(const QString& text);
