#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <optional>

// The argument of "/feedback": the library the feedback is about; empty for none.
struct FeedbackArgs
{
    std::optional<qint64> libraryId{};
    std::optional<QString> libraryName{};

    bool operator==(const FeedbackArgs&) const = default;
};

// The argument of "/books": the library whose catalogue is shown; empty for the
// whole catalogue.
struct BooksArgs
{
    std::optional<qint64> libraryId{};
    std::optional<QString> libraryName{};

    bool operator==(const BooksArgs&) const = default;
};

Q_DECLARE_METATYPE(FeedbackArgs)
Q_DECLARE_METATYPE(BooksArgs)
