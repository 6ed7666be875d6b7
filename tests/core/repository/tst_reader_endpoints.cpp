/*
 * Checks, one table row per operation, that a repository call turns into exactly the expected HTTP
 * request: method, encoded path, query, body or form parts, and the Authorization header. A row
 * stores the call as a function taking the container, so it runs later, against the fixture that
 * init() builds for that row. The test scripts a reply for the row's method and path, runs the
 * call and compares what the fake recorded. Two further tests cover calls that must fail before
 * anything is sent: those without a session, and those whose id cannot stand as a path segment.
 */
#include <QtTest>

#include "network/data_exception.h"
#include "repository/email_verification_repository.h"
#include "repository/events_repository.h"
#include "repository/forgot_password_repository.h"
#include "repository/member_actions_repository.h"
#include "repository/my_books_repository.h"
#include "repository/my_libraries_repository.h"
#include "repository/notifications_repository.h"
#include "repository/profile_repository.h"
#include "repository/register_repository.h"
#include "repository/request_owner_repository.h"
#include "repository/reset_password_repository.h"
#include "support/service_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"

#include <QTemporaryDir>

#include <functional>

namespace {

using Call = std::function<QCoro::Task<void>(ProviderContainer&)>;

// Where the upload rows find their files.
QString uploads;

// Needs uploads to be set, which initTestCase() does. The rows call it inside their functions, so
// the path is built when the call runs.
QString upload(const QString& name)
{
    return uploads + QLatin1Char('/') + name;
}

// The pointer that read() returns is gone once this returns, so the reference is good only while
// something else, such as the container, keeps the repository alive. The rows use it at once, with
// the fixture still in place.
template <class R>
auto& repo(ProviderContainer& container, const R& provider)
{
    return *container.read(provider);
}

// These values reappear in the body of the sign-up row, so change both together. The role in that
// body is not set here; it is added on the way out.
RegisterRequest signUp()
{
    return RegisterRequest{.name = QStringLiteral("Sara Khan"),
                           .email = QStringLiteral("sara@example.com"),
                           .password = QStringLiteral("secret-12"),
                           .passwordConfirmation = QStringLiteral("secret-12"),
                           .countryId = 1,
                           .cityName = QStringLiteral("Multan"),
                           .phone = QStringLiteral("+923001234567")};
}

// The empty address is deliberate: the paid plan row expects no library_address part, which shows
// that an empty optional text is left out of the form. The other values must match the parts
// listed in that row.
RequestOwnerRequest paidApplication()
{
    return RequestOwnerRequest{.packageId = 3,
                               .transactionReference = QStringLiteral("TX-9"),
                               .screenshotPath = upload(QStringLiteral("proof.png")),
                               .libraryName = QStringLiteral("Book Nook"),
                               .libraryType = QStringLiteral("public"),
                               .libraryCountryId = 1,
                               .libraryCityId = 5,
                               .libraryAddress = QString(),
                               .libraryPhone = QStringLiteral("0300"),
                               .bankName = QStringLiteral("HBL"),
                               .bankAccountTitle = QStringLiteral("Sara Khan"),
                               .bankIban = QStringLiteral("PK00")};
}

}  // namespace

// Lets a std::function travel through the test table, whose cells are QVariants. The macro
// specializes a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Call)

// Every reader-side operation through the real request routine against the fake
// service: what goes out, where, and with or without the token, while a session is
// stored.
class TestReaderEndpoints : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServiceFixture> fixture;
    // A member and not a local, because the directory and its files are deleted with this object
    // and the upload rows need them until the last test.
    QTemporaryDir files;

private Q_SLOTS:
    // Runs once, before the first row. The files must exist under exactly these names, because the
    // upload rows open them and expect the names in the form parts.
    void initTestCase()
    {
        QVERIFY(files.isValid());
        uploads = files.path();
        for (const char* name : {"avatar.png", "proof.png", "receipt.jpg"}) {
            QFile file(upload(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("image bytes");
        }
    }

    // Runs before each table row as well as before each plain test, so the request count starts at
    // zero every time.
    void init()
    {
        fixture = std::make_unique<ServiceFixture>();
        storeSignedInSession(fixture->container, QStringLiteral("t-1"));
    }

    void cleanup() { fixture.reset(); }

    void operationSendsItsRequest_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("method");
        // The two path columns differ only where an id is encoded: the renew row is scripted as
        // me/loans/a/b?c/renew but must go out as me/loans/a%2Fb%3Fc/renew.
        QTest::addColumn<QString>("scriptPath");  // as the fake decodes it
        QTest::addColumn<QByteArray>("rawPath");  // as it went out
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<bool>("authorized");

        // Takes the path once, in its encoded form, and derives the decoded column from it, so the
        // two cannot drift apart. Paths are given in full because the legacy rows lie under
        // /api/auth and not under /api/v1. The cells must be streamed in the order of the columns
        // above.
        const auto row = [](const char* name, const char* method, const char* path, const char* query, const char* body,
                            QStringList parts, bool authorized, Call call) {
            QTest::newRow(name) << call << QString::fromLatin1(method) << QUrl::fromPercentEncoding(path)
                                << QByteArray(path) << QString::fromUtf8(query) << QByteArray(body) << parts
                                << authorized;
        };
        const QStringList noParts;

        // Before sign-in: never the token, even while one is stored.
        row("registration options", "GET", "/api/v1/auth/base-data", "", "", noParts, false,
            [](ProviderContainer& c) { return finished(repo(c, registerRepository).apiRegistrationOptions()); });
        // The body is compared as bytes, so the order of the keys counts as well as their values.
        row("sign-up", "POST", "/api/v1/auth/register", "",
            R"({"name":"Sara Khan","email":"sara@example.com","password":"secret-12",)"
            R"("password_confirmation":"secret-12","country_id":1,"city":"Multan","phone":"+923001234567","role":"public"})",
            noParts, false,
            [](ProviderContainer& c) { return finished(repo(c, registerRepository).apiRegister(signUp())); });
        // The code has to travel as a JSON string: as a number, 012345 would lose its leading
        // zero.
        row("verify code (legacy)", "POST", "/api/auth/verify-otp", "",
            R"({"email":"sara@example.com","otp":"012345"})", noParts, false, [](ProviderContainer& c) {
                return finished(
                    repo(c, emailVerificationRepository)
                        .apiVerifyEmail({.email = QStringLiteral("sara@example.com"), .otp = QStringLiteral("012345")},
                                        false));
            });
        row("resend code (legacy)", "POST", "/api/auth/resend-otp", "", R"({"email":"sara@example.com"})", noParts,
            false, [](ProviderContainer& c) {
                return finished(
                    repo(c, emailVerificationRepository).apiResendCode({.email = QStringLiteral("sara@example.com")}));
            });
        row("forgotten password", "POST", "/api/v1/auth/forgot-password", "", R"({"email":"sara@example.com"})",
            noParts, false, [](ProviderContainer& c) {
                return finished(
                    repo(c, forgotPasswordRepository).apiForgotPassword({.email = QStringLiteral("sara@example.com")}));
            });
        row("reset password", "POST", "/api/v1/auth/reset-password", "",
            R"({"email":"sara@example.com","otp":"654321","password":"new-pass-1","password_confirmation":"new-pass-1"})",
            noParts, false, [](ProviderContainer& c) {
                return finished(repo(c, resetPasswordRepository)
                                    .apiResetPassword({.email = QStringLiteral("sara@example.com"),
                                                       .otp = QStringLiteral("654321"),
                                                       .password = QStringLiteral("new-pass-1"),
                                                       .passwordConfirmation = QStringLiteral("new-pass-1")}));
            });

        // The signed-in reader's own account.
        row("profile", "GET", "/api/v1/me", "", "", noParts, true,
            [](ProviderContainer& c) { return finished(repo(c, profileRepository).apiProfile()); });
        // Only the name is set. The phone still goes out, as an explicit null, and is not left out
        // of the body.
        row("profile update", "PATCH", "/api/v1/me", "", R"({"name":"Sara","phone":null})", noParts, true,
            [](ProviderContainer& c) {
                return finished(repo(c, profileRepository).apiUpdateProfile({.name = QStringLiteral("Sara")}));
            });
        // In the parts column, name=value stands for a text field and name@file for an uploaded
        // file, shown by its bare file name without the directory. The photo goes by POST to the
        // same address that the profile update reaches by PATCH.
        row("photo upload", "POST", "/api/v1/me", "", "", {QStringLiteral("avatar@avatar.png")}, true,
            [](ProviderContainer& c) {
                return finished(repo(c, profileRepository).apiUploadPhoto(upload(QStringLiteral("avatar.png"))));
            });
        row("photo removal", "DELETE", "/api/v1/me/avatar", "", "", noParts, true,
            [](ProviderContainer& c) { return finished(repo(c, profileRepository).apiRemovePhoto()); });

        row("latest owner application", "GET", "/api/v1/me/owner-request", "", "", noParts, true,
            [](ProviderContainer& c) { return finished(repo(c, requestOwnerRepository).apiLatestOwnerRequest()); });
        // Parts are compared in order: the text fields come first and the screenshot last,
        // although the request struct holds the screenshot path third.
        row("owner application, paid plan", "POST", "/api/v1/me/owner-request", "", "",
            {QStringLiteral("package_id=3"), QStringLiteral("transaction_reference=TX-9"),
             QStringLiteral("library_name=Book Nook"), QStringLiteral("library_type=public"),
             QStringLiteral("library_country_id=1"), QStringLiteral("library_city_id=5"),
             QStringLiteral("library_phone=0300"), QStringLiteral("bank_name=HBL"),
             QStringLiteral("bank_account_title=Sara Khan"), QStringLiteral("bank_iban=PK00"),
             QStringLiteral("transaction_screenshot@proof.png")},
            true, [](ProviderContainer& c) {
                return finished(repo(c, requestOwnerRepository).apiRequestOwner(paidApplication()));
            });
        // Nothing is sent for a field that is empty or unset: the empty transaction reference and
        // the missing screenshot, country, city and phone leave no part behind.
        row("owner application, free plan", "POST", "/api/v1/me/owner-request", "", "",
            {QStringLiteral("package_id=1"), QStringLiteral("library_name=Nook"),
             QStringLiteral("library_type=private"), QStringLiteral("library_email=a@b.co"),
             QStringLiteral("bank_name=HBL"), QStringLiteral("bank_account_title=S")},
            true, [](ProviderContainer& c) {
                return finished(repo(c, requestOwnerRepository)
                                    .apiRequestOwner({.packageId = 1,
                                                      .transactionReference = QString(),
                                                      .libraryName = QStringLiteral("Nook"),
                                                      .libraryType = QStringLiteral("private"),
                                                      .libraryEmail = QStringLiteral("a@b.co"),
                                                      .bankName = QStringLiteral("HBL"),
                                                      .bankAccountTitle = QStringLiteral("S")}));
            });

        // Loans, the wishlist and memberships.
        row("wishlist tab", "GET", "/api/v1/me/wishlist", "per_page=100", "", noParts, true, [](ProviderContainer& c) {
            return finished(repo(c, myBooksRepository).apiMyBooks({.tab = QStringLiteral("wishlist")}));
        });
        // The history tab uses the same address as the other loans and differs only in the status
        // filter.
        row("history tab", "GET", "/api/v1/me/loans", "per_page=100&status=returned", "", noParts, true,
            [](ProviderContainer& c) {
                return finished(repo(c, myBooksRepository).apiMyBooks({.tab = QStringLiteral("history")}));
            });
        // A tab name without a rule of its own asks for the loans with no status filter.
        row("another tab", "GET", "/api/v1/me/loans", "per_page=100", "", noParts, true, [](ProviderContainer& c) {
            return finished(repo(c, myBooksRepository).apiMyBooks({.tab = QStringLiteral("all")}));
        });
        row("memberships", "GET", "/api/v1/me/subscriptions", "per_page=100", "", noParts, true,
            [](ProviderContainer& c) { return finished(repo(c, myLibrariesRepository).apiMyLibraries({})); });
        row("payment methods", "GET", "/api/v1/libraries/4/payment-methods", "", "", noParts, true,
            [](ProviderContainer& c) { return finished(repo(c, memberActionsRepository).apiPaymentMethods(4)); });
        // The arguments are library, payment method, package and file: 4 goes into the path, 2 and
        // p-7 become text parts, with the package sent first.
        row("membership request, paid", "POST", "/api/v1/libraries/4/subscriptions", "", "",
            {QStringLiteral("subscription_package_id=p-7"), QStringLiteral("payment_method_id=2"),
             QStringLiteral("transaction_screenshot@receipt.jpg")},
            true, [](ProviderContainer& c) {
                return finished(repo(c, memberActionsRepository)
                                    .apiSubscribe(4, 2, QStringLiteral("p-7"), upload(QStringLiteral("receipt.jpg"))));
            });
        // Without a payment method and a receipt the request is still a form, now with the package
        // as its only part.
        row("membership request, free", "POST", "/api/v1/libraries/4/subscriptions", "", "",
            {QStringLiteral("subscription_package_id=p-1")}, true, [](ProviderContainer& c) {
                return finished(repo(c, memberActionsRepository)
                                    .apiSubscribe(4, std::nullopt, QStringLiteral("p-1"), std::nullopt));
            });
        // The id is handed over as text but goes out as a JSON number, without quotes.
        row("add to wishlist", "POST", "/api/v1/me/wishlist", "", R"({"generic_book_id":12})", noParts, true,
            [](ProviderContainer& c) {
                return finished(repo(c, memberActionsRepository).apiAddToWishlist(QStringLiteral("12")));
            });
        // An id that does not parse as a number is not refused here: the request still goes out,
        // with null in its place.
        row("add to wishlist, id not a number", "POST", "/api/v1/me/wishlist", "", R"({"generic_book_id":null})",
            noParts, true, [](ProviderContainer& c) {
                return finished(repo(c, memberActionsRepository).apiAddToWishlist(QStringLiteral("isbn-1")));
            });
        // Left as they are, the slash would split the id into two path segments and the question
        // mark would start a query. Encoded as %2F and %3F, both stay inside one segment.
        row("renew, id with / and ?", "POST", "/api/v1/me/loans/a%2Fb%3Fc/renew", "", "", noParts, true,
            [](ProviderContainer& c) {
                return finished(repo(c, memberActionsRepository).apiRenew(QStringLiteral("a/b?c")));
            });
        row("withdraw a return", "DELETE", "/api/v1/me/loans/77/return", "", "", noParts, true,
            [](ProviderContainer& c) {
                return finished(repo(c, memberActionsRepository).apiCancelReturn(QStringLiteral("77")));
            });

        // Events: the list and an event carry the token when one is stored.
        row("events", "GET", "/api/v1/events", "upcoming=true&search=novel&free_paid=paid&library_id=4&per_page=100",
            "", noParts, true, [](ProviderContainer& c) {
                // The search text goes out trimmed, so "  novel " becomes search=novel, and the
                // filter "paid" becomes free_paid=paid. The query is compared as one text, which
                // fixes the order of its parameters too.
                return finished(repo(c, eventsRepository)
                                    .apiEvents({.libraryId = 4,
                                                .filter = QStringLiteral("paid"),
                                                .searchText = QStringLiteral("  novel ")}));
            });
        // The filter "upcoming" adds no free_paid parameter; upcoming=true is sent for the paid
        // filter as well. An empty search text and an unset library are left out of the query.
        row("events, no filter", "GET", "/api/v1/events", "upcoming=true&per_page=100", "", noParts, true,
            [](ProviderContainer& c) {
                return finished(repo(c, eventsRepository)
                                    .apiEvents({.filter = QStringLiteral("upcoming"), .searchText = QString()}));
            });
        row("one event", "GET", "/api/v1/events/9", "", "", noParts, true,
            [](ProviderContainer& c) { return finished(repo(c, eventsRepository).apiEvent(9)); });
        // Without a proof there is no form at all, just an empty body. With one, in the next row,
        // the file is the only part.
        row("register for a free event", "POST", "/api/v1/events/9/registrations", "", "", noParts, true,
            [](ProviderContainer& c) { return finished(repo(c, eventsRepository).apiRegister(9, std::nullopt)); });
        row("register with a payment proof", "POST", "/api/v1/events/9/registrations", "", "",
            {QStringLiteral("payment_proof@proof.png")}, true, [](ProviderContainer& c) {
                return finished(repo(c, eventsRepository).apiRegister(9, upload(QStringLiteral("proof.png"))));
            });
        row("my registrations", "GET", "/api/v1/me/event-registrations", "per_page=100", "", noParts, true,
            [](ProviderContainer& c) { return finished(repo(c, eventsRepository).apiMyRegistrations()); });

        // Notifications.
        row("inbox page", "GET", "/api/v1/me/notifications", "page=2&per_page=20", "", noParts, true,
            [](ProviderContainer& c) { return finished(repo(c, notificationsRepository).apiNotifications(2)); });
        row("mark read, id with / and ?", "PATCH", "/api/v1/me/notifications/n%2F1%3Fx/read", "", "", noParts, true,
            [](ProviderContainer& c) {
                return finished(repo(c, notificationsRepository).apiMarkRead(QStringLiteral("n/1?x")));
            });
        row("mark all read", "POST", "/api/v1/me/notifications/read-all", "", "", noParts, true,
            [](ProviderContainer& c) { return finished(repo(c, notificationsRepository).apiMarkAllRead()); });
        row("delete", "DELETE", "/api/v1/me/notifications/5", "", "", noParts, true, [](ProviderContainer& c) {
            return finished(repo(c, notificationsRepository).apiDelete(QStringLiteral("5")));
        });
        // The caller gives only the token; the platform is filled in on the way out.
        row("register device", "POST", "/api/v1/me/device-tokens", "", R"({"token":"push-1","platform":"android"})",
            noParts, true, [](ProviderContainer& c) {
                return finished(repo(c, notificationsRepository).apiRegisterDevice(QStringLiteral("push-1")));
            });
        // The token is named in the body of the DELETE and not in the path, so the body must not
        // be dropped for this method.
        row("unregister device", "DELETE", "/api/v1/me/device-tokens", "", R"({"token":"push-1"})", noParts, true,
            [](ProviderContainer& c) {
                return finished(repo(c, notificationsRepository).apiUnregisterDevice(QStringLiteral("push-1")));
            });
        // Mind the argument order: the message text comes first, then the library, then the title.
        // Both texts are strings, so swapping them would compile, and only this body comparison
        // would show it.
        row("staff send", "POST", "/api/v1/owner/notifications", "",
            R"({"library_id":4,"title":"Closed","body":"Closed on Friday."})", noParts, true, [](ProviderContainer& c) {
                return finished(repo(c, notificationsRepository)
                                    .apiStaffSend(QStringLiteral("Closed on Friday."), 4, QStringLiteral("Closed")));
            });
        // Notification lists are asked for by page, 20 at a time, while the lists asked for in one
        // go use per_page=100.
        row("staff history", "GET", "/api/v1/owner/notifications", "page=1&per_page=20", "", noParts, true,
            [](ProviderContainer& c) { return finished(repo(c, notificationsRepository).apiStaffHistory(1)); });

        // The libraries of a place picker.
        row("libraries of a city", "GET", "/api/v1/libraries", "city_id=5&sort=name&per_page=100", "", noParts, true,
            [](ProviderContainer& c) { return finished(repo(c, registerRepository).apiLibraryOptions(5)); });
        // Without a city the city_id parameter is left out altogether. Unlike the registration
        // options, which come from the same repository, both library rows carry the stored token.
        row("libraries of every city", "GET", "/api/v1/libraries", "sort=name&per_page=100", "", noParts, true,
            [](ProviderContainer& c) { return finished(repo(c, registerRepository).apiLibraryOptions(std::nullopt)); });
    }

    // Handles every row alike, so it suits only operations that send a single request. The default
    // tab of apiMyBooks(), for one, sends two and could not pass here.
    void operationSendsItsRequest()
    {
        // QFETCH finds a cell by the variable's name, so names and types here must match the
        // addColumn() calls.
        QFETCH(Call, call);
        QFETCH(QString, method);
        QFETCH(QString, scriptPath);
        QFETCH(QByteArray, rawPath);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, parts);
        QFETCH(bool, authorized);
        // The reply is the same for every row, so each operation has to cope with an empty object
        // as its data. The data key must stay: the staff send fails on an answer without it.
        fixture->fake.reply(
            method, scriptPath,
            FakeReply::json(200, Json{{"success", true}, {"message", "Done."}, {"data", Json::object()}}));

        runTask(call(fixture->container));

        // Exactly one request: a silent retry or an extra lookup would fail the row even if the
        // last request looked right.
        QCOMPARE(fixture->fake.requestCount(), 1);
        const RecordedRequest request = fixture->fake.lastRequest();
        QCOMPARE(request.method, method);
        QCOMPARE(request.rawPath(), rawPath);
        QCOMPARE(request.queryText(), query);
        // A form's raw body is not compared; its content is checked through the parts below. The
        // body cell of a form row is empty and says nothing about the real body.
        if (parts.isEmpty())
            QCOMPARE(request.body, body);
        // Runs for the other rows too, where it proves that no form was sent.
        QCOMPARE(request.formParts(), parts);
        // A null and an empty QByteArray compare equal, so this cannot tell a missing header from
        // an empty one. withoutASession() asks hasHeader() for that.
        QCOMPARE(request.header("Authorization"), authorized ? QByteArray("Bearer t-1") : QByteArray());
    }

    // Signed out, the list and an event go without a token; what needs one fails
    // at once with 401 and sends nothing.
    void withoutASession()
    {
        // Drops the signed-in fixture from init() before the new one is built. In a plain
        // assignment the old one would be destroyed after the new one had been set up.
        fixture.reset();
        fixture = std::make_unique<ServiceFixture>();
        fixture->fake.reply(QStringLiteral("GET"), QStringLiteral("events"),
                            FakeReply::json(200, Json{{"success", true}, {"data", Json::array()}}));

        runTask(repo(fixture->container, eventsRepository).apiEvents({}));
        QVERIFY(!fixture->fake.lastRequest().hasHeader("Authorization"));

        // Forgets the events request just sent, so that the count at the end starts from zero.
        fixture->fake.clear();
        // Takes any task type, since the calls below return different results, and moves it
        // because a task cannot be copied. The task is created outside the try, so the failure has
        // to come out when the task is run. A failed check inside leaves only this lambda: the
        // remaining calls are still tried, and the test is still marked as failed.
        const auto expectUnsent = [](auto task) {
            try {
                runTask(std::move(task));
                QFAIL("a call that needs the token must fail without one");
            } catch (const DataException& failure) {
                QCOMPARE(failure.statusCode(), 401);
                QCOMPARE(failure.message(), QStringLiteral("Session expired, please log in again"));
            }
        };
        expectUnsent(repo(fixture->container, memberActionsRepository).apiRenew(QStringLiteral("7")));
        expectUnsent(repo(fixture->container, notificationsRepository).apiMarkRead(QStringLiteral("5")));
        expectUnsent(repo(fixture->container, eventsRepository).apiMyRegistrations());
        expectUnsent(repo(fixture->container, profileRepository).apiProfile());
        // The count covers all four calls above, so one request from any of them fails the test.
        QCOMPARE(fixture->fake.requestCount(), 0);
    }

    // An id that address resolution would read as a folder never reaches the service.
    void idThatIsNoPathSegmentIsRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        // Encoding does not help here, because a dot needs none. As a path, me/loans/./renew
        // resolves to me/loans/renew.
        QTest::newRow("dot") << QStringLiteral(".");
        // Here me/loans/../renew would resolve to me/renew, a different address altogether.
        QTest::newRow("two dots") << QStringLiteral("..");
    }

    void idThatIsNoPathSegmentIsRefused()
    {
        QFETCH(QString, id);
        try {
            runTask(repo(fixture->container, memberActionsRepository).apiRenew(id));
            QFAIL("the id must be refused");
        } catch (const DataException& failure) {
            // init() has stored a session, so the refusal is about the id and not about a missing
            // token, which would give 401. Status 0 goes with a failure that no service answer
            // caused.
            QCOMPARE(failure.statusCode(), 0);
            QCOMPARE(failure.message(), QStringLiteral("Something went wrong"));
        }
        QCOMPARE(fixture->fake.requestCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestReaderEndpoints)
#include "tst_reader_endpoints.moc"
