/*
 * Lists the application's routes and decides what argument each screen is given. makeTable fills
 * the rows through small templates that pair a builder with the rule and type its conversion
 * relies on. RouteRow::screenArgument applies the rule first, and the builder then converts the
 * result without checking it again, so the two must be called in that order. findRoute serves
 * lookups from a hash of pointers into the one static list, which is why that list must not change
 * once built.
 */
#include "route/route_table.h"

#include "models/auth_args.h"
#include "models/content_page_type.h"
#include "models/discovery_route_args.h"
#include "models/membership_route_args.h"
#include "models/staff/staff_copy.h"
#include "models/staff/staff_places.h"
#include "models/staff/staff_route_args.h"
#include "route/deep_link_target.h"
#include "route/route_names.h"
#include "toolkit/provider.h"
#include "views/account/sign_in/email_verification_screen.h"
#include "views/account/sign_in/forgot_password_screen.h"
#include "views/account/sign_in/onboarding_screen.h"
#include "views/account/sign_in/register_screen.h"
#include "views/account/sign_in/reset_password_screen.h"
#include "views/reader/catalogue/book_detail_screen.h"
#include "views/reader/catalogue/books_screen.h"
#include "views/account/content_pages/content_page_screen.h"
#include "views/reader/events/event_detail_screen.h"
#include "views/reader/events/my_registrations_screen.h"
#include "views/account/feedback/feedback_screen.h"
#include "views/reader/home/area_selection_screen.h"
#include "views/reader/home/location_unavailable_screen.h"
#include "views/reader/libraries/library_detail_screen.h"
#include "views/reader/libraries/library_directory_screen.h"
#include "views/account/sign_in/login_screen.h"
#include "views/reader/marketplace/listing_detail_screen.h"
#include "views/reader/marketplace/marketplace_screen.h"
#include "views/reader/membership_card/membership_card_screen.h"
#include "views/reader/notifications/notifications_screen.h"
#include "views/account/profile/change_password_screen.h"
#include "views/reader/shell/main_shell_screen.h"
#include "views/reader/request_owner/request_owner_screen.h"
#include "views/splash/splash_screen.h"
#include "views/staff/circulation/add_copy/staff_add_copy_screen.h"
#include "views/staff/circulation/issue/staff_issue_screen.h"
#include "views/staff/circulation/members/staff_members_screen.h"
#include "views/staff/circulation/staff_copy_screen.h"
#include "views/staff/circulation/staff_scan_screen.h"
#include "views/staff/dashboard/staff_revenue_screen.h"
#include "views/staff/dashboard/staff_send_notification_screen.h"
#include "views/staff/library/staff_library_detail_screen.h"
#include "views/staff/library/staff_library_form_screen.h"
#include "views/staff/library/staff_place_form_screen.h"
#include "views/staff/library/staff_room_screen.h"
#include "views/staff/more/staff_profile_screen.h"
#include "views/staff/shell/staff_shell_screen.h"
#include "views/reader/subscribe/subscribe_screen.h"

#include <QHash>

namespace {

// Compares the exact stored type and never converts. With T as QString, a variant holding the
// number 5 gives none, although QVariant could turn it into "5".
template <class T>
std::optional<T> optionalArgument(const QVariant& argument)
{
    return argument.metaType() == QMetaType::fromType<T>() ? std::optional<T>(argument.value<T>()) : std::nullopt;
}

// Screen needs its own Q_OBJECT: without it staticMetaObject is the base class's, and the row
// would carry the wrong name.
template <class Screen>
QString classNameOf()
{
    return QString::fromLatin1(Screen::staticMetaObject.className());
}

// A built screen that takes only the container; its argument is ignored.
template <class Screen>
RouteRow screen(const QString& name)
{
    // The rule keeps its default, Ignored, so screenArgument passes on an empty variant whatever
    // the caller sent.
    return RouteRow{.name = name,
                    .screen = classNameOf<Screen>(),
                    .build = [](ProviderContainer& container, const QVariant&) -> std::unique_ptr<QWidget> {
                        return std::make_unique<Screen>(container);
                    }};
}

// A built screen that takes the container and an Argument, checked by rule.
template <class Screen, class Argument>
RouteRow screen(const QString& name, ArgumentRule rule, Argument defaultArgument = Argument())
{
    // The default value is stored only under Defaulted. A call that leaves it out still constructs
    // an Argument, so the type must be default-constructible even under Required, where the value
    // is discarded.
    return RouteRow{.name = name,
                    .screen = classNameOf<Screen>(),
                    .rule = rule,
                    .argumentType = QMetaType::fromType<Argument>(),
                    .defaultArgument
                    = rule == ArgumentRule::Defaulted ? QVariant::fromValue(defaultArgument) : QVariant(),
                    .build = [](ProviderContainer& container, const QVariant& argument) -> std::unique_ptr<QWidget> {
                        // On a type that does not convert, value() quietly returns a
                        // default-constructed Argument, so the rule must already have settled the
                        // type. Identifier yields qint64 and AnyValue yields QString whatever
                        // argumentType says; rows under those rules have to name the matching
                        // type.
                        return std::make_unique<Screen>(container, argument.value<Argument>());
                    }};
}

// A built screen that takes the container and an optional Argument: an instance of
// the type, else none.
template <class Screen, class Argument>
RouteRow screenOrNone(const QString& name)
{
    return RouteRow{.name = name,
                    .screen = classNameOf<Screen>(),
                    .rule = ArgumentRule::OrNone,
                    .argumentType = QMetaType::fromType<Argument>(),
                    .build = [](ProviderContainer& container, const QVariant& argument) -> std::unique_ptr<QWidget> {
                        // An empty variant becomes nullopt here, so the screen can tell "no
                        // argument" from an empty one: a QString holding "" still arrives as a
                        // filled optional.
                        return std::make_unique<Screen>(container, optionalArgument<Argument>(argument));
                    }};
}

// An integer passes unchanged; anything else is read through its text form, the way a
// link or a number typed as text arrives. A decimal never names an id.
std::optional<qint64> identifierOf(const QVariant& argument)
{
    switch (argument.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return argument.toLongLong();
    // Floating-point values are refused before the text step, since 5.0 prints as "5" and would
    // otherwise pass as an id.
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::UnknownType:
        return std::nullopt;
    default:
        break;
    }
    bool ok = false;
    // The whole text must be a decimal integer that fits 64 bits: "42" gives 42, while "42a",
    // "4.5" and empty text give none. Zero and negative numbers pass, as no range is checked here.
    const qint64 id = argument.toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Each name should appear in one row only: findRoute's index keeps the last row inserted for a
// name, while the list would still show both.
QList<RouteRow> makeTable()
{
    using R = ArgumentRule;
    using N = RouteNames;
    // Written out by hand because the splash accepts either of two types, which the one-type
    // templates cannot express. argumentType stays unset, as the Splash rule names both types
    // itself.
    RouteRow splash{.name = N::splash,
                    .screen = classNameOf<SplashScreen>(),
                    .rule = R::Splash,
                    .build = [](ProviderContainer& container, const QVariant& argument) -> std::unique_ptr<QWidget> {
                        // A variant holds a single type, so at most one of these two optionals is
                        // filled.
                        return std::make_unique<SplashScreen>(container, optionalArgument<AuthArgs>(argument),
                                                              optionalArgument<DeepLinkTarget>(argument));
                    }};

    // No library is a new one: the argument stays optional.
    RouteRow libraryForm{
        .name = N::staffLibraryForm,
        .screen = classNameOf<StaffLibraryFormScreen>(),
        .rule = R::OrNone,
        .argumentType = QMetaType::fromType<StaffManagedLibrary>(),
        .build = [](ProviderContainer& container, const QVariant& argument) -> std::unique_ptr<QWidget> {
            return std::make_unique<StaffLibraryFormScreen>(container, optionalArgument<StaffManagedLibrary>(argument));
        }};

    // Library, listing and event ids use Identifier and arrive as qint64, but a book's id uses
    // AnyValue and arrives as text, so an integer 7 reaches BookDetailScreen as "7".
    return {
        splash,
        screen<OnboardingScreen>(N::onboarding),
        screen<LoginScreen, AuthArgs>(N::login, R::Defaulted),
        screen<RegisterScreen, AuthArgs>(N::registration, R::Defaulted),
        screen<EmailVerificationScreen, AuthArgs>(N::verifyEmail, R::Defaulted),
        screen<ForgotPasswordScreen, AuthArgs>(N::forgotPassword, R::Defaulted),
        screen<ResetPasswordScreen, AuthArgs>(N::resetPassword, R::Defaulted),
        screen<ChangePasswordScreen>(N::changePassword),
        screen<MainShellScreen>(N::home),
        screen<LibraryDirectoryScreen>(N::libraryDirectory),
        screenOrNone<AreaSelectionScreen, QString>(N::areaSelection),
        screen<LocationUnavailableScreen>(N::locationUnavailable),
        screen<FeedbackScreen, FeedbackArgs>(N::feedback, R::Defaulted),
        screen<ContentPageScreen, ContentPageType>(N::contentPage, R::Defaulted, ContentPageType::About),
        screen<LibraryDetailScreen, qint64>(N::libraryDetail, R::Identifier),
        screen<BookDetailScreen, QString>(N::bookDetail, R::AnyValue),
        screen<BooksScreen, BooksArgs>(N::books, R::Defaulted),
        screen<MarketplaceScreen>(N::marketplace),
        screen<ListingDetailScreen, qint64>(N::marketplaceListing, R::Identifier),
        screen<RequestOwnerScreen>(N::requestOwner),
        screen<EventDetailScreen, qint64>(N::eventDetail, R::Identifier),
        screen<MyRegistrationsScreen>(N::myRegistrations),
        screen<NotificationsScreen>(N::notifications),
        screen<MembershipCardScreen, MembershipCardArgs>(N::membershipCard, R::Required),
        screen<SubscribeScreen, SubscribeArgs>(N::subscribe, R::Required),
        screen<StaffShellScreen>(N::staffHome),
        screen<StaffProfileScreen>(N::staffProfile),
        screen<StaffLibraryDetailScreen, qint64>(N::staffLibraryDetail, R::Identifier),
        libraryForm,
        screen<StaffRoomScreen, StaffRoomArgs>(N::staffRoom, R::Required),
        screen<StaffPlaceFormScreen, StaffPlaceFormArgs>(N::staffPlaceForm, R::Required),
        screen<StaffRevenueScreen>(N::staffRevenue),
        screen<StaffSendNotificationScreen>(N::staffSendNotification),
        screen<StaffScanScreen, StaffScanArgs>(N::staffScan, R::Defaulted),
        screen<StaffCopyScreen, StaffCopyArgs>(N::staffCopy, R::Required),
        screen<StaffIssueScreen, StaffCopy>(N::staffIssue, R::Required),
        screen<StaffAddCopyScreen>(N::staffAddCopy),
        screen<StaffMembersScreen>(N::staffMembers),
    };
}

}  // namespace

// The two levels of the result mean different things: an empty optional sends the caller to the
// error route, while an optional holding an empty QVariant opens the screen without an argument.
std::optional<QVariant> RouteRow::screenArgument(const QVariant& argument) const
{
    switch (rule) {
    case ArgumentRule::Ignored:
        return QVariant();
    case ArgumentRule::Defaulted:
        // A wrong type is replaced without an error: the content page given a plain string opens
        // on About.
        return argument.metaType() == argumentType ? argument : defaultArgument;
    case ArgumentRule::Required:
        // Only the type is checked; the values inside the argument are left to the screen.
        if (argument.metaType() == argumentType)
            return argument;
        return std::nullopt;
    case ArgumentRule::OrNone:
        return argument.metaType() == argumentType ? argument : QVariant();
    case ArgumentRule::Identifier:
        // Integer 42 and text "42" both leave as a qint64, the type the builders of these rows
        // read.
        if (const auto id = identifierOf(argument))
            return QVariant::fromValue(*id);
        return std::nullopt;
    case ArgumentRule::AnyValue:
        // Emptiness is judged on the variant and not on its text, so an empty string is still
        // passed to the screen.
        if (!argument.isValid() || argument.isNull())
            return std::nullopt;
        return QVariant(argument.toString());
    case ArgumentRule::Splash:
        // Any other type is dropped instead of refused, so a bad argument cannot keep the splash
        // from opening.
        if (argument.metaType() == QMetaType::fromType<AuthArgs>()
            || argument.metaType() == QMetaType::fromType<DeepLinkTarget>())
            return argument;
        return QVariant();
    }
    // Every listed rule returns above; this is reached only by a value outside the enum.
    return std::nullopt;
}

const QList<RouteRow>& routeTable()
{
    // Built on the first call, and const from then on, so pointers to its rows stay valid until
    // the program ends.
    static const QList<RouteRow> table = makeTable();
    return table;
}

const RouteRow* findRoute(const QString& name)
{
    // The table is completed inside this initializer, so it is destroyed after the index that
    // points into it.
    static const QHash<QString, const RouteRow*> byName = [] {
        QHash<QString, const RouteRow*> index;
        // Iterates by reference over the static list; taking a copy first would leave the stored
        // addresses dangling.
        for (const RouteRow& row : routeTable())
            index.insert(row.name, &row);
        return index;
    }();
    return byName.value(name, nullptr);
}
