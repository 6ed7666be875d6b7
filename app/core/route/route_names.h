/*
 * Gives each page the text by which it is opened, and tells the sign-in pages from the others.
 * Start-up, notifications and account changes pass these names on as plain text, so two pages must
 * not share one. The names are inline static QStrings: the translation units of a program image
 * share one object for each, built while the program starts, so another static object's
 * initialiser must not count on them being ready.
 */
#pragma once

#include <QString>
#include <QStringList>

// Every route name of the application, written once: the route table and the code
// that opens or looks for a route use these.
struct RouteNames
{
    // Every other name here begins with this text too, so compare whole names and not beginnings.
    static inline const QString splash = QStringLiteral("/");
    static inline const QString onboarding = QStringLiteral("/onboarding");
    static inline const QString login = QStringLiteral("/login");
    // The text differs from the member's name, as it does for staffOnly; go through the member and
    // don't build a route from its name.
    static inline const QString registration = QStringLiteral("/register");
    static inline const QString verifyEmail = QStringLiteral("/verify_email");
    static inline const QString forgotPassword = QStringLiteral("/forgot_password");
    static inline const QString resetPassword = QStringLiteral("/reset_password");
    static inline const QString changePassword = QStringLiteral("/change_password");
    static inline const QString staffOnly = QStringLiteral("/desktop_staff_only");

    // The reader area.
    static inline const QString home = QStringLiteral("/home");
    // Unrelated to the website's "/explore/libraries", which DeepLinks reads into a target of kind
    // LibraryDirectory.
    static inline const QString libraryDirectory = QStringLiteral("/library_directory");
    static inline const QString areaSelection = QStringLiteral("/area_selection");
    static inline const QString locationUnavailable = QStringLiteral("/location_unavailable");
    static inline const QString feedback = QStringLiteral("/feedback");
    static inline const QString contentPage = QStringLiteral("/content_page");
    static inline const QString libraryDetail = QStringLiteral("/library_detail");
    // PushRoute::resolve opens this with the book's id as a qint64 argument, not as text.
    static inline const QString bookDetail = QStringLiteral("/book_detail");
    static inline const QString books = QStringLiteral("/books");
    static inline const QString marketplace = QStringLiteral("/marketplace");
    static inline const QString marketplaceListing = QStringLiteral("/marketplace_listing");
    static inline const QString requestOwner = QStringLiteral("/request_owner");
    // From a notification this comes with the event's id as a qint64 argument; an event
    // notification without an id does not lead here.
    static inline const QString eventDetail = QStringLiteral("/event_detail");
    static inline const QString myRegistrations = QStringLiteral("/my_registrations");
    // The fallback of PushRoute::resolve, opened without an argument when a notification fits no
    // other page.
    static inline const QString notifications = QStringLiteral("/notifications");
    static inline const QString membershipCard = QStringLiteral("/membership_card");
    static inline const QString subscribe = QStringLiteral("/subscribe");

    // The staff area.
    static inline const QString staffHome = QStringLiteral("/staff_home");
    static inline const QString staffProfile = QStringLiteral("/staff_profile");
    static inline const QString staffLibraryDetail = QStringLiteral("/staff_library_detail");
    static inline const QString staffLibraryForm = QStringLiteral("/staff_library_form");
    static inline const QString staffRoom = QStringLiteral("/staff_room");
    static inline const QString staffPlaceForm = QStringLiteral("/staff_place_form");
    static inline const QString staffRevenue = QStringLiteral("/staff_revenue");
    static inline const QString staffSendNotification = QStringLiteral("/staff_send_notification");
    static inline const QString staffScan = QStringLiteral("/staff_scan");
    static inline const QString staffCopy = QStringLiteral("/staff_copy");
    static inline const QString staffIssue = QStringLiteral("/staff_issue");
    static inline const QString staffAddCopy = QStringLiteral("/staff_add_copy");
    // A "subscription_requested" notification leads here for staff only; for other users it ends
    // at the notification list.
    static inline const QString staffMembers = QStringLiteral("/staff_members");

    // The pages of signing in, registering and recovering a password. Compared when
    // asked rather than kept as a list: a constant copied from the names above may be
    // made before they are (another program image, another start-up order).
    static bool isSignInPage(const QString& name)
    {
        // Whole names are compared, case included. changePassword is not among them, nor are
        // splash, onboarding and staffOnly, so a new sign-in page has to be added here by hand.
        return name == login || name == registration || name == verifyEmail || name == forgotPassword
            || name == resetPassword;
    }
};
