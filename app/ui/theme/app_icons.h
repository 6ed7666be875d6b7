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
    ArrowDownward = 0xe5db,
    ArrowForward = 0xe5c8,
    AssignmentReturn = 0xe860,
    AutoStories = 0xe666,
    Badge = 0xea67,
    BookmarkBorder = 0xe867,
    Bookmarks = 0xe98b,
    Business = 0xe0af,
    CalendarMonth = 0xebcc,
    CalendarToday = 0xe935,
    Cancel = 0xe5c9,
    Chat = 0xe0b7,
    Check = 0xe5ca,
    CheckCircle = 0xe86c,
    ChevronLeft = 0xe5cb,
    ChevronRight = 0xe5cc,
    Close = 0xe5cd,
    ContentCopy = 0xe14d,
    Dashboard = 0xe871,
    Delete = 0xe872,
    DeleteOutline = 0xe92e,
    DocumentScanner = 0xe5fa,
    Edit = 0xe3c9,
    EditNote = 0xe745,
    Error = 0xe000,
    ErrorOutline = 0xe001,
    Event = 0xe878,
    EventNote = 0xe616,
    ExpandMore = 0xe5cf,
    Feedback = 0xe87f,
    Gavel = 0xe90e,
    GridView = 0xe9b0,
    Groups = 0xf233,
    HelpOutline = 0xe8fd,
    Home = 0xe88a,
    HowToReg = 0xe174,
    ImportContacts = 0xe0e0,
    Inbox = 0xe156,
    Info = 0xe88e,
    InfoOutline = 0xe88f,
    Inventory2 = 0xe1a1,
    Keyboard = 0xe312,
    KeyboardArrowDown = 0xe313,
    LibraryBooks = 0xe02f,
    LocalLibrary = 0xe54b,  // the font has no outlined face: the regular glyph stands in
    LocationOn = 0xe0c8,
    Lock = 0xe897,
    LockOutline = 0xe899,
    Logout = 0xe9ba,
    MailOutline = 0xe0e1,
    Map = 0xe55b,
    MeetingRoom = 0xeb4f,
    Menu = 0xe5d2,
    MenuBook = 0xea19,
    MyLocation = 0xe55c,
    NearMe = 0xe569,
    NotificationsNone = 0xe7f5,
    OpenInNew = 0xe89e,
    Outbox = 0xef5f,
    Park = 0xea63,
    Payments = 0xef63,
    People = 0xe7fb,
    Person = 0xe7fd,
    PersonOff = 0xe510,
    PersonOutline = 0xe7ff,
    Phone = 0xe0cd,
    PhotoCamera = 0xe412,
    PhotoLibrary = 0xe413,
    Place = 0xe55f,
    PrivacyTip = 0xf0dc,
    Public = 0xe80b,  // a globe
    QrCode2 = 0xe00a,
    QrCodeScanner = 0xf206,
    RateReview = 0xe560,
    Receipt = 0xe8b0,
    ReceiptLong = 0xef6e,
    Refresh = 0xe5d5,
    Remove = 0xe15b,
    Schedule = 0xe8b5,
    Search = 0xe8b6,
    Send = 0xe163,
    Settings = 0xe8b8,
    SpaceDashboard = 0xe66b,
    Star = 0xe838,
    StarBorder = 0xe83a,
    Storefront = 0xea12,
    SwapHoriz = 0xe8d4,
    SwapVert = 0xe8d5,
    Tune = 0xe429,
    Verified = 0xef76,
    VerifiedUser = 0xe8e8,
    ViewAgenda = 0xe8e9,
    ViewWeek = 0xe8f3,
    Visibility = 0xe8f4,
    VisibilityOff = 0xe8f5,
    WifiOff = 0xe648,
    WorkspacePremium = 0xe7af,
};

// The font draws some icons only hollow (the grid of squares). Their filled face, for a
// selected tab, is the same glyph with each of its outlines filled in: a value outside
// the font's code points that paintIcon knows.
inline constexpr char32_t solidIconFace = 0x100000;
constexpr AppIcon solidIcon(AppIcon icon)
{
    return AppIcon(char32_t(icon) | solidIconFace);
}

// Arrows and chevrons point the other way under right-to-left text.
bool mirrorsInRightToLeft(AppIcon icon);

// Draws the icon centred in rect at the given edge length.
void paintIcon(QPainter& painter, const QRectF& rect, AppIcon icon, qreal size, const QColor& color,
               Qt::LayoutDirection direction = Qt::LeftToRight);
