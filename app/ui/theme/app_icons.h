#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

// The kit's icons: glyphs of the bundled Material icon font, named as in that font.
// Add a member with the glyph's code point to use another icon.
enum class AppIcon : char32_t
{
    AccountBalance = 0xe84f,
    Add = 0xe145,
    Apps = 0xe5c3,
    ArrowBack = 0xe5c4,
    ArrowForward = 0xe5c8,
    AutoStories = 0xe666,
    BookmarkBorder = 0xe867,
    Bookmarks = 0xe98b,
    CalendarMonth = 0xebcc,
    CalendarToday = 0xe935,
    Cancel = 0xe5c9,
    Check = 0xe5ca,
    ChevronLeft = 0xe5cb,
    ChevronRight = 0xe5cc,
    Close = 0xe5cd,
    Dashboard = 0xe871,
    Delete = 0xe872,
    DeleteOutline = 0xe92e,
    Edit = 0xe3c9,
    Error = 0xe000,
    ErrorOutline = 0xe001,
    Event = 0xe878,
    EventNote = 0xe616,
    ExpandMore = 0xe5cf,
    GridView = 0xe9b0,
    Home = 0xe88a,
    ImportContacts = 0xe0e0,
    Inbox = 0xe156,
    Info = 0xe88e,
    InfoOutline = 0xe88f,
    Inventory2 = 0xe1a1,
    LibraryBooks = 0xe02f,
    LocalLibrary = 0xe54b,  // the font has no outlined face: the regular glyph stands in
    LocationOn = 0xe0c8,
    Lock = 0xe897,
    LockOutline = 0xe899,
    Logout = 0xe9ba,
    MailOutline = 0xe0e1,
    Map = 0xe55b,
    MeetingRoom = 0xeb4f,
    MenuBook = 0xea19,
    MyLocation = 0xe55c,
    Park = 0xea63,
    Person = 0xe7fd,
    PersonOutline = 0xe7ff,
    QrCodeScanner = 0xf206,
    Refresh = 0xe5d5,
    Search = 0xe8b6,
    SpaceDashboard = 0xe66b,
    Tune = 0xe429,
    Verified = 0xef76,
    VerifiedUser = 0xe8e8,
    ViewAgenda = 0xe8e9,
    Visibility = 0xe8f4,
    VisibilityOff = 0xe8f5,
    WifiOff = 0xe648,
};

// Arrows and chevrons point the other way under right-to-left text.
bool mirrorsInRightToLeft(AppIcon icon);

// Draws the icon centred in rect at the given edge length.
void paintIcon(QPainter& painter, const QRectF& rect, AppIcon icon, qreal size, const QColor& color,
               Qt::LayoutDirection direction = Qt::LeftToRight);
