#pragma once

#include "models/staff/staff_copy.h"
#include "models/staff/staff_places.h"

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <optional>

// The argument of "/staff_room".
struct StaffRoomArgs
{
    qint64 libraryId = 0;
    qint64 roomId = 0;

    bool operator==(const StaffRoomArgs&) const = default;
};

// The argument of "/staff_place_form": a room form, or with isShelf a rack form.
// Without the record to edit the form creates one.
struct StaffPlaceFormArgs
{
    std::optional<StaffRoom> room{};
    std::optional<StaffShelf> shelf{};
    bool isShelf = false;
    // New rooms are created in this library; a moving rack is offered its rooms.
    qint64 libraryId = 0;
    // The room that holds the rack; every rack form carries it.
    std::optional<qint64> roomId{};

    bool operator==(const StaffPlaceFormArgs&) const = default;
};

// What a scanned or typed code is taken as.
enum class StaffScanMode
{
    Copy,  // a copy's label or a rack's permanent label; the service tells which
    Member,  // a membership card, handed back to the opener
    Isbn,  // a book's back-cover barcode, its ISBN handed back to the opener
};

// What to do with a copy found in mode copy.
enum class StaffScanIntent
{
    Any,
    Issue,
    ReturnCopy,
};

// The action the copy page starts once, right after it first shows.
enum class StaffCopyAutoAction
{
    None,
    Issue,
    ReturnCopy,
};

// The value names ("copy", "returnCopy", ...); crash-report breadcrumbs use them.
QString staffScanModeName(StaffScanMode mode);
QString staffScanIntentName(StaffScanIntent intent);
QString staffCopyAutoActionName(StaffCopyAutoAction action);

// The copy page's action for a copy found with this intent.
StaffCopyAutoAction staffCopyAutoActionFor(StaffScanIntent intent);

// The argument of "/staff_scan"; the default is what the route uses without one.
struct StaffScanArgs
{
    StaffScanMode mode = StaffScanMode::Copy;
    StaffScanIntent intent = StaffScanIntent::Any;
    // A code already read before the screen opened (a hardware scan).
    std::optional<QString> code{};

    bool operator==(const StaffScanArgs&) const = default;
};

// The argument of "/staff_copy". The page always loads the copy by its id; a copy
// the opener already has is shown until the fresh one arrives.
struct StaffCopyArgs
{
    qint64 copyId = 0;
    std::optional<StaffCopy> copy{};
    StaffCopyAutoAction autoAction = StaffCopyAutoAction::None;

    bool operator==(const StaffCopyArgs&) const = default;
};

Q_DECLARE_METATYPE(StaffRoomArgs)
Q_DECLARE_METATYPE(StaffPlaceFormArgs)
Q_DECLARE_METATYPE(StaffScanArgs)
Q_DECLARE_METATYPE(StaffCopyArgs)
