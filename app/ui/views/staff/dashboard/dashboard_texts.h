#pragma once

// The dashboard's worded values, in the active language.
#include "models/staff_profile.h"
#include "utils/utils.h"

#include <QDateTime>
#include <QString>
#include <QTime>
#include <QtGlobal>

#include <optional>

// "Good morning" before 12, "Good afternoon" before 17, else "Good evening"; with
// ", " and the first name when there is one.
QString dashboardGreeting(QTime time, const QString& firstName);

// The library the numbers are for: the only library, else the selected one, else
// "All libraries"; "Dashboard" for a library without a name.
QString dashboardTitle(const QList<StaffLibrary>& libraries, const std::optional<StaffLibrary>& selected);

// A count in words: the fixed "one" text for exactly 1, else the number, written by
// `number`, and the word.
QString countedText(qint64 count, const QString& one, const QString& otherSuffix,
                    QString (*number)(qint64) = Utils::formatCount);

// The dashboard's counts, in plain digits.
QString titleCount(qint64 titles);
QString roomCount(qint64 rooms);
QString loanCount(qint64 loans);

// A date the service sent, in a date pattern (or the skeletons "yMMMM", "yMMMd") of
// the active language, as written (not moved into local time).
QString serviceDate(const QDateTime& moment, const QString& icuPattern);
