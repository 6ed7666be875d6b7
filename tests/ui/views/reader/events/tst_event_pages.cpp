/*
 * Exercises the event page and the reader's registrations list in a full application window, with
 * a fake service, a test image picker, a fixed clock and a fixed time zone. init() builds these
 * for each test and serves a free event; a test then stores a session or replaces answers, calls
 * open() and works through block(), the registration part of the newest event page. Registering
 * posts to the service and, on success, loads the event again, so tests set the next event answer
 * before they click. Counts of the recorded requests show whether a page was reloaded or something
 * was sent twice.
 */
#include <QtTest>

#include "l10n/app_localizations.h"
#include "platform/platform_services.h"
#include "providers/membership_activity_state.h"
#include "route/route_names.h"
#include "support/app_window_fixture.h"
#include "support/fixed_time_zone.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/test_image_picker.h"
#include "support/widget_test_helpers.h"
#include "toolkit/clock.h"
#include "views/common/proof_image.h"
#include "views/reader/events/event_card.h"
#include "views/reader/events/event_detail_screen.h"
#include "views/reader/events/event_registration_block.h"
#include "views/reader/events/my_registrations_screen.h"
#include "views/common/proof_preview.h"
#include "views/reader/libraries/library_detail_body.h"
#include "views/reader/libraries/library_detail_screen.h"
#include "widgets/badges.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/detail_parts.h"
#include "widgets/headers.h"
#include "widgets/message_state_view.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

// Lets these types travel in a QVariant and so serve as columns of test data. The macro
// specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(RegistrationCase)
Q_DECLARE_METATYPE(PillTone)
Q_DECLARE_METATYPE(AsyncDetailBody::Shows)

namespace {

const QString get = QStringLiteral("GET");
const QString post = QStringLiteral("POST");
// The 5 matches the id in evening() and the default argument of open(); the three have to change
// together.
const QString eventPath = QStringLiteral("events/5");
const QString registerPath = QStringLiteral("events/5/registrations");
const QString registrationsPath = QStringLiteral("me/event-registrations");

// Wraps the data in the envelope of a successful answer. Tests of refusals write out their own
// JSON.
Json ok(const Json& data)
{
    return {{"success", true}, {"data", data}};
}

// An evening at the library, 6 to 8 PM in Karachi, open for registration.
Json evening(const Json& changes = Json::object())
{
    // The times are in UTC. The tests run in a zone five hours ahead, so 13:00Z is shown as 6:00
    // PM and 15:00Z as 8:00 PM.
    Json event = {{"id", 5},
                  {"title", "Poetry evening"},
                  {"description", "Readings by local poets."},
                  {"library", {{"id", 7}, {"name", "Central Library"}}},
                  {"location", "Mall Road"},
                  {"city", "Lahore"},
                  {"country", "Pakistan"},
                  {"start_at", "2026-12-19T13:00:00Z"},
                  {"end_at", "2026-12-19T15:00:00Z"},
                  {"is_free", true}};
    // Replaces whole top-level values: a new "library" drops the old name as well as the old id. A
    // value of nullptr leaves the key in place with JSON null, which is how the rows below test
    // missing facts.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        event[it.key()] = it.value();
    return event;
}

// Turns the free event into one that costs PKR 1,500. The changes are applied last, so they can
// override the fee too.
Json paidEvening(const Json& changes = Json::object())
{
    Json event = evening({{"is_free", false}, {"fee", {{"amount", 1500}, {"currency", "PKR"}}}});
    for (auto it = changes.begin(); it != changes.end(); ++it)
        event[it.key()] = it.value();
    return event;
}

// Each part of an Urdu line reads in its own direction.
QString isolated(const QString& text)
{
    // U+2068 starts a run whose direction follows its first strong character, and U+2069 ends it,
    // so an English date does not reorder the Urdu words around it.
    return QChar(0x2068) + text + QChar(0x2069);
}

// Lists the values in the order in which the rows are found below the page, leaving out hidden
// ones. Visibility is judged relative to the page, so it does not matter whether the page itself
// is on screen.
QStringList shownRows(QWidget* page)
{
    QStringList rows;
    for (DetailRow* row : page->findChildren<DetailRow*>())
        if (row->isVisibleTo(page))
            rows << row->value();
    return rows;
}

}  // namespace

// The event's page and the reader's registrations in the application's root stack over
// the fake service: what the registration part offers, the facts, the proof of payment
// from picking to sending, the answers to a registration, the registrations list.
class TestEventPages : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppWindowFixture> app;
    // Shared with PlatformServices, so the test can set the next pick and read the requests while
    // the application uses the same picker.
    std::shared_ptr<TestImagePicker> picker;
    // Each test writes its pictures into a new directory; QTemporaryDir deletes the old one when
    // init() replaces it.
    std::unique_ptr<QTemporaryDir> files;

    // Takes the last event page found, which is the one opened most recently when two are stacked.
    // A test that needs the lower page must keep its pointer before opening another.
    EventDetailScreen* screen() const
    {
        const QList<EventDetailScreen*> screens = app->window.findChildren<EventDetailScreen*>();
        return screens.isEmpty() ? nullptr : screens.last();
    }
    // Looked up on each call because the page loads again after a registration; a pointer kept
    // across a reload could refer to an old part.
    EventRegistrationBlock* block() const { return screen() ? screen()->registration() : nullptr; }
    MyRegistrationsScreen* registrations() const { return app->window.findChild<MyRegistrationsScreen*>(); }
    // Counts registrations for event 5 only; those of other events go to other paths.
    qsizetype sent() const { return app->fake.requestsTo(post, registerPath).size(); }
    qsizetype eventLoads() const { return app->fake.requestsTo(get, eventPath).size(); }

    // Sets what later loads of event 5 receive. Called again in the middle of a test, it decides
    // what the next reload brings.
    void serve(const Json& event) { app->fake.reply(get, eventPath, FakeReply::json(200, ok(event))); }

    // Waits until the page shows a result of some kind. Content, "not found" and an error all end
    // the wait, so tests of failing loads use it as well.
    void open(const QVariant& argument = QVariant::fromValue(qint64(5)))
    {
        app->navigator->pushNamed(RouteNames::eventDetail, argument);
        QVERIFY(waitUntil([&] {
            return screen() && screen()->body()->shows() != AsyncDetailBody::Shows::Loading
                && screen()->body()->shows() != AsyncDetailBody::Shows::Nothing;
        }));
        settle();
    }

    // Called before open() when the page should know the reader from its first load. The token
    // turns up again in the Authorization header of a registration.
    void signIn() { storeSignedInSession(app->container, QStringLiteral("reader-token")); }

    // Picks the named file through the picker, as the reader does with "Choose image".
    void choose(const QString& path)
    {
        picker->nextPick = path;
        // The picker may have been asked earlier in the same test, so the wait compares with the
        // count before the click.
        const qsizetype asked = picker->requests.size();
        block()->chooseImageButton()->click();
        QVERIFY(waitUntil([&] { return picker->requests.size() > asked; }));
        settle();
    }

    // Reads the state from the provider and not from a button, so it also tells when no request
    // was ever sent.
    bool registrationRunning() const
    {
        return app->container.read(apiEventRegistrationNotifierProvider).state == States::Loading;
    }

    // Gives an empty text while no toast is shown, so a comparison fails with a readable message
    // instead of using a null pointer.
    QString toastText() const { return app->toast() ? app->toast()->text() : QString(); }

private Q_SLOTS:
    // Set once before the first test, so the expected times do not depend on the machine. In this
    // notation the sign is reversed: "PKT-5" is five hours ahead of UTC.
    void initTestCase() { useFixedTimeZone("PKT-5"); }

    void init()
    {
        useKitTheme();
        // Stops the clock at noon UTC on 18 December 2026, the day before the event starts, so it
        // stays an upcoming event whenever the tests run.
        Clock::setSource([] { return QDateTime(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch(); });
        app = std::make_unique<AppWindowFixture>();
        picker = std::make_shared<TestImagePicker>();
        // In place before a test opens a page, so "Choose image" ends up at the test's picker.
        PlatformServices::registerImagePicker(picker);
        files = std::make_unique<QTemporaryDir>();
        serve(evening());
    }

    // As the tests in Urdu change the theme for the whole process, it is put back once the window
    // is gone.
    void cleanup()
    {
        app.reset();
        useKitTheme();
    }

    // --- The registration part

    void registrationPartFollowsTheReaderAndTheEvent_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<Json>("event");
        QTest::addColumn<RegistrationCase>("expected");
        // An empty text means that the registration part shows no status line.
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("asksForProof");

        const QString registered = QStringLiteral("You’re registered");
        QTest::newRow("guest, open event") << false << evening() << RegistrationCase::SignIn << "" << false;
        // Without a session the sign-in case wins, whatever the event says about a registration or
        // about free seats.
        QTest::newRow("guest, registered")
            << false << evening({{"my_registration_status", "approved"}}) << RegistrationCase::SignIn << "" << false;
        QTest::newRow("guest, full") << false << evening({{"is_full", true}}) << RegistrationCase::SignIn << ""
                                     << false;
        // The status is compared without regard to capitals, and a registered reader is no longer
        // asked for a proof even though the event costs money.
        QTest::newRow("approved, in capitals") << true << paidEvening({{"my_registration_status", "APPROVED"}})
                                               << RegistrationCase::Registered << registered << false;
        QTest::newRow("registered") << true << evening({{"my_registration_status", "registered"}})
                                    << RegistrationCase::Registered << registered << false;
        QTest::newRow("confirmed") << true << evening({{"my_registration_status", "confirmed"}})
                                   << RegistrationCase::Registered << registered << false;
        // The reader's own registration comes before the state of the event: pending is shown
        // although no seat is left.
        QTest::newRow("pending on a full event")
            << true << evening({{"my_registration_status", "pending"}, {"is_full", true}}) << RegistrationCase::Pending
            << "Registration pending review" << false;
        QTest::newRow("rejected") << true << evening({{"my_registration_status", "rejected"}})
                                  << RegistrationCase::Rejected << "Registration not approved" << false;
        // The is_full mark decides on its own; 4 available seats do not outweigh it.
        QTest::newRow("full, however many seats") << true << evening({{"is_full", true}, {"available_seats", 4}})
                                                  << RegistrationCase::Full << "This event is full" << false;
        QTest::newRow("closed without a reason") << true << evening({{"registration_available", false}})
                                                 << RegistrationCase::Closed << "Registration is closed" << false;
        // The service's reason replaces the general text that the row above expects.
        QTest::newRow("closed with a reason")
            << true
            << evening({{"registration_available", false}, {"registration_unavailable_reason", "Opens on Monday"}})
            << RegistrationCase::Closed << "Opens on Monday" << false;
        QTest::newRow("free and open") << true << evening() << RegistrationCase::Form << "" << false;
        QTest::newRow("paid and open") << true << paidEvening() << RegistrationCase::Form << "" << true;
        // A fee alone makes the event a paid one when is_free is null, and here the fee is a bare
        // number without a currency.
        QTest::newRow("paid, a fee without the free mark")
            << true << evening({{"is_free", nullptr}, {"fee", 300}}) << RegistrationCase::Form << "" << true;
        // A cancelled registration counts as none, so the form returns and asks for a new proof.
        QTest::newRow("cancelled registers again")
            << true << paidEvening({{"my_registration_status", "cancelled"}}) << RegistrationCase::Form << "" << true;
        // Null is not false: only a stated false closes registration.
        QTest::newRow("open is only an explicit false")
            << true << evening({{"registration_available", nullptr}}) << RegistrationCase::Form << "" << false;
    }

    void registrationPartFollowsTheReaderAndTheEvent()
    {
        QFETCH(bool, signedIn);
        QFETCH(Json, event);
        QFETCH(RegistrationCase, expected);
        QFETCH(QString, status);
        QFETCH(bool, asksForProof);
        if (signedIn)
            signIn();
        serve(event);
        open();
        QVERIFY(block());
        QCOMPARE(block()->shownCase(), expected);
        QCOMPARE(block()->statusText(), status);
        // Buttons that do not belong to the case are absent and not merely hidden, so the checks
        // compare pointers with null.
        QCOMPARE(block()->signInButton() != nullptr, expected == RegistrationCase::SignIn);
        QCOMPARE(block()->registerButton() != nullptr, expected == RegistrationCase::Form);
        QCOMPARE(block()->chooseImageButton() != nullptr, asksForProof);
    }

    void aGuestSignsInAndTheEventLoadsAgainWithTheirRegistration()
    {
        open();
        block()->signInButton()->click();
        QVERIFY(waitUntil([&] { return app->routes().last() == RouteNames::login; }));
        // The new answer and the session are both ready before the login page is popped, so the
        // reload on return finds the reader's pending registration.
        serve(evening({{"my_registration_status", "pending"}}));
        signIn();
        app->navigator->pop();
        QVERIFY(waitUntil([&] { return block() && block()->shownCase() == RegistrationCase::Pending; }));
        // One load as a guest and one after signing in.
        QCOMPARE(eventLoads(), 2);
    }

    // --- The event's facts

    void factsOfTheEvent()
    {
        serve(paidEvening({{"location_url", "https://maps.example/central"}, {"is_all_day", false}}));
        // The page accepts its id as text as well as a number; eventId() must give the number 5
        // for both.
        open(QVariant(QStringLiteral("5")));
        QCOMPARE(screen()->eventId(), qint64(5));
        QCOMPARE(screen()->header()->title(), QStringLiteral("Event"));
        auto* price = screen()->content()->findChild<PillBadge*>(QStringLiteral("eventPrice"));
        QCOMPARE(price->text(), QStringLiteral("PKR 1,500"));
        // The order matters: host, start, end, place and price. The place joins the location with
        // the city and country.
        QCOMPARE(shownRows(screen()->content()),
                 (QStringList{"Central Library", "Sat, 19 Dec 2026 · 6:00 PM", "Sat, 19 Dec 2026 · 8:00 PM",
                              "Mall Road · Lahore, Pakistan", "PKR 1,500"}));

        screen()->content()->mapsButton()->click();
        // The address given by the event is opened unchanged, and the fake link service records it
        // instead of starting a browser.
        QCOMPARE(app->services.links->opened(), QList<QUrl>{QUrl(QStringLiteral("https://maps.example/central"))});

        auto* host = screen()->content()->findChild<DetailRow*>(QStringLiteral("hostRow"));
        QVERIFY(host->isTappable());
        QTest::mouseClick(host, Qt::LeftButton);
        QCOMPARE(app->routes().last(), RouteNames::libraryDetail);
        // The host row passes on the library's id from the event, 7, as a qint64.
        QCOMPARE(app->navigator->routes().last().arguments, QVariant::fromValue(qint64(7)));
    }

    void factsThatDependOnWhatTheEventGives_data()
    {
        QTest::addColumn<Json>("event");
        QTest::addColumn<QString>("starts");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("hostOpens");
        QTest::addColumn<bool>("maps");

        // An all-day event keeps its date and shows "All day" where the time would be.
        QTest::newRow("all day") << evening({{"is_all_day", true}}) << "Sat, 19 Dec 2026 · All day"
                                 << "Mall Road · Lahore, Pakistan" << true << false;
        // A start that cannot be read as a date is shown exactly as it came.
        QTest::newRow("a start that is not a date") << evening({{"start_at", "Next Saturday"}}) << "Next Saturday"
                                                    << "Mall Road · Lahore, Pakistan" << true << false;
        // The library page needs a numeric id, so with "central" the host is still shown but
        // cannot be tapped.
        QTest::newRow("a host whose id is not a number")
            << evening({{"library", {{"id", "central"}, {"name", "Central Library"}}}}) << "Sat, 19 Dec 2026 · 6:00 PM"
            << "Mall Road · Lahore, Pakistan" << false << false;
        // The location equals the joined city and country, so the text appears once and not twice.
        QTest::newRow("the place is the city")
            << evening({{"location", "Lahore, Pakistan"}}) << "Sat, 19 Dec 2026 · 6:00 PM"
            << "Lahore, Pakistan" << true << false;
        // Missing parts take their separators with them: with neither a location nor a country
        // only "Lahore" is left.
        QTest::newRow("only a city") << evening({{"location", nullptr}, {"country", nullptr}})
                                     << "Sat, 19 Dec 2026 · 6:00 PM"
                                     << "Lahore" << true << false;
        // Both coordinates together give a map button even without a location_url; the next row
        // shows that one of them is not enough.
        QTest::newRow("coordinates") << evening({{"latitude", 31.56}, {"longitude", 74.31}})
                                     << "Sat, 19 Dec 2026 · 6:00 PM"
                                     << "Mall Road · Lahore, Pakistan" << true << true;
        QTest::newRow("one coordinate") << evening({{"latitude", 31.56}}) << "Sat, 19 Dec 2026 · 6:00 PM"
                                        << "Mall Road · Lahore, Pakistan" << true << false;
    }

    void factsThatDependOnWhatTheEventGives()
    {
        QFETCH(Json, event);
        QFETCH(QString, starts);
        QFETCH(QString, where);
        QFETCH(bool, hostOpens);
        QFETCH(bool, maps);
        const Event read = Event::fromJson(event);
        // isAllDay may hold no value; comparing it with true treats that as an event with times.
        QCOMPARE(EventDetailBody::when(read.startsOn, read.isAllDay == true), starts);
        QCOMPARE(EventDetailBody::where(read), where);
        serve(event);
        open();
        // The same JSON is checked twice, first through the static helpers that form the texts and
        // then on the opened page, where tappable rows and buttons exist.
        QCOMPARE(screen()->content()->findChild<DetailRow*>(QStringLiteral("hostRow"))->isTappable(), hostOpens);
        QCOMPARE(screen()->content()->mapsButton() != nullptr, maps);
        if (maps) {
            screen()->content()->mapsButton()->click();
            QCOMPARE(app->services.links->opened().size(), 1);
            // The opened address holds the latitude first and then the longitude, joined by a
            // comma.
            QVERIFY(app->services.links->opened().first().toString().contains(QStringLiteral("31.56,74.31")));
        }
    }

    void anEventThatCannotBeLoaded_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<AsyncDetailBody::Shows>("shows");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("retry");
        // A missing event has its own title and no retry button, while a server failure offers
        // one.
        QTest::newRow("gone") << 404 << AsyncDetailBody::Shows::NotFound << "This event is no longer available."
                              << false;
        QTest::newRow("failed") << 500 << AsyncDetailBody::Shows::Error << "Couldn’t load this event." << true;
    }

    void anEventThatCannotBeLoaded()
    {
        QFETCH(int, status);
        QFETCH(AsyncDetailBody::Shows, shows);
        QFETCH(QString, title);
        QFETCH(bool, retry);
        // Carries a message of its own, "Refused", which must not appear: for status 500 the page
        // shows "Internal server error".
        app->fake.reply(get, eventPath, FakeReply::json(status, {{"message", "Refused"}}));
        open();
        QCOMPARE(screen()->body()->shows(), shows);
        QCOMPARE(screen()->body()->stateView()->title(), title);
        QCOMPARE(screen()->body()->stateView()->actionButton() != nullptr, retry);
        if (!retry)
            return;
        QCOMPARE(screen()->body()->stateView()->message(), QStringLiteral("Internal server error"));
        // The working answer is set before the retry is clicked, so the second load succeeds and
        // the content appears.
        serve(evening());
        screen()->body()->stateView()->actionButton()->click();
        QVERIFY(waitUntil([&] { return screen()->content() != nullptr; }));
        // The failed load and the retry, with no automatic attempt in between.
        QCOMPARE(eventLoads(), 2);
    }

    // --- Registering

    void aPaidEventSendsThePickedPictureAsAJpeg()
    {
        signIn();
        serve(paidEvening());
        open();
        QCOMPARE(block()->chooseImageButton()->label(), QStringLiteral("Choose image"));

        // Without a proof nothing is sent.
        block()->registerButton()->click();
        settle();
        QCOMPARE(block()->proofError(), std::optional<QString>(QStringLiteral("Add your payment proof to register.")));
        QCOMPARE(sent(), 0);

        // Wider than the limit of 2000 on purpose, so that the scaling shows: 4000 x 3000 must
        // arrive as 2000 x 1500.
        choose(writeTestPng(files->path(), QStringLiteral("receipt.png"), QSize(4000, 3000)));
        QCOMPARE(picker->requests.last().quality, 85);
        QCOMPARE(picker->requests.last().maxWidth, 2000);
        // Only the width is limited; the height follows from the proportions of the picture.
        QVERIFY(!picker->requests.last().maxHeight);
        QVERIFY(block()->preview() && block()->preview()->hasPicture());
        QVERIFY(!block()->proofError());
        QCOMPARE(block()->chooseImageButton()->label(), QStringLiteral("Change image"));

        // Set before the click, together with the event's next answer, because the page loads the
        // event again as soon as the registration succeeds.
        app->fake.reply(post, registerPath,
                        FakeReply::json(201,
                                        {{"success", true},
                                         {"message", "You are registered."},
                                         {"data", {{"status", "pending"}, {"event", {{"id", 5}}}}}}));
        serve(paidEvening({{"my_registration_status", "pending"}}));
        block()->registerButton()->click();
        // Relative to the requests made so far, so it waits for the next one and does not depend
        // on how many came before.
        QVERIFY(app->fake.waitForRequests(app->fake.requestCount() + 1));
        QVERIFY(waitUntil([&] { return block() && block()->shownCase() == RegistrationCase::Pending; }));

        QCOMPARE(sent(), 1);
        const RecordedRequest request = app->fake.requestsTo(post, registerPath).first();
        // Name and file name of the single part, joined by "@". The picked receipt.png is sent as
        // receipt.jpg, since its content has become a JPEG.
        QCOMPARE(request.formParts(), QStringList{QStringLiteral("payment_proof@receipt.jpg")});
        const MultipartPart* proof = request.part(QStringLiteral("payment_proof"));
        QCOMPARE(proof->contentType, QByteArray("image/jpeg"));
        const QImage sentPicture = QImage::fromData(proof->data, "JPEG");
        QCOMPARE(sentPicture.size(), QSize(2000, 1500));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer reader-token"));

        // The message comes from the service's answer; the free event's test covers an answer
        // without one.
        QCOMPARE(toastText(), QStringLiteral("You are registered."));
        QVERIFY(!app->toast()->isError());
        // A successful registration uses up the proof, so it cannot be sent a second time from
        // this page.
        QVERIFY(!screen()->chosenProof());
        QCOMPARE(eventLoads(), 2);
    }

    void aFreeEventSendsNoBodyAndADoubleClickOneRequest()
    {
        signIn();
        open();
        // An answer without a message: nothing to say.
        app->fake.reply(post, registerPath,
                        FakeReply::json(201, {{"success", true}, {"data", {{"status", "approved"}}}}).withDelay(300));
        // What the reload after the registration receives; the wait below ends when the page shows
        // it.
        serve(evening({{"my_registration_status", "approved"}}));
        // A double click and one more click all fall within the 300 ms that the answer takes, so a
        // single request shows that the button ignores clicks while a registration is running.
        QTest::mouseDClick(block()->registerButton(), Qt::LeftButton);
        block()->registerButton()->click();
        QVERIFY(waitUntil([&] { return block() && block()->shownCase() == RegistrationCase::Registered; }));
        settle();

        QCOMPARE(sent(), 1);
        const RecordedRequest request = app->fake.requestsTo(post, registerPath).first();
        // A free registration needs no proof, so there is neither a body nor a part, and the
        // header must not announce a multipart form.
        QVERIFY(request.body.isEmpty());
        QVERIFY(request.parts.isEmpty());
        QVERIFY(!request.header("Content-Type").startsWith("multipart/"));
        QCOMPARE(app->toast(), nullptr);
        QCOMPARE(picker->requests.size(), 0);
    }

    void aPictureThatCannotBeReadIsNotSent_data()
    {
        QTest::addColumn<bool>("deletedBeforeSending");
        QTest::newRow("a file that is not a picture") << false;
        QTest::newRow("the prepared picture deleted before sending") << true;
    }

    void aPictureThatCannotBeReadIsNotSent()
    {
        QFETCH(bool, deletedBeforeSending);
        signIn();
        serve(paidEvening());
        open();
        const QString unreadable = unreadableProofImageText();
        // A good picture comes first in both rows, so the failure has a choice to drop.
        choose(writeTestPng(files->path(), QStringLiteral("first.png"), QSize(300, 200)));
        QVERIFY(screen()->chosenProof());
        if (deletedBeforeSending) {
            // Removes the file whose path the page keeps as its proof, so reading it fails only
            // when the registration is about to be sent. The other row fails earlier, at the
            // choice.
            QVERIFY(QFile::remove(*screen()->chosenProof()));
            block()->registerButton()->click();
        } else {
            // Plain text under a .png name: the content decides whether it is a picture, not the
            // ending.
            QFile notes(files->filePath(QStringLiteral("notes.png")));
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write("not a picture");
            // Closing writes the text out before the picker hands the file over.
            notes.close();
            choose(notes.fileName());
        }
        settle();
        // The choice is dropped and the message stands where the proof's errors go.
        QCOMPARE(block()->proofError(), std::optional<QString>(unreadable));
        QVERIFY(!screen()->chosenProof());
        QCOMPARE(block()->preview(), nullptr);
        QCOMPARE(block()->chooseImageButton()->label(), QStringLiteral("Choose image"));
        // A failure before sending must not leave the registration in its loading state, or the
        // button would stay blocked.
        QVERIFY(!registrationRunning());

        // With the choice gone, registering behaves as it does without a proof: nothing is sent
        // and the message changes.
        block()->registerButton()->click();
        settle();
        QCOMPARE(sent(), 0);
        QCOMPARE(block()->proofError(), std::optional<QString>(QStringLiteral("Add your payment proof to register.")));

        // Choosing again clears the message and registers.
        choose(writeTestPng(files->path(), QStringLiteral("again.png"), QSize(300, 200)));
        QVERIFY(!block()->proofError());
        // An answer with an empty data object still counts as a successful registration.
        app->fake.reply(post, registerPath, FakeReply::json(201, {{"success", true}, {"data", Json::object()}}));
        block()->registerButton()->click();
        QVERIFY(waitUntil([&] { return sent() == 1; }));
        QCOMPARE(app->fake.requestsTo(post, registerPath).first().formParts(),
                 QStringList{QStringLiteral("payment_proof@again.jpg")});
    }

    void aRefusedRegistrationSaysWhyAndKeepsTheProof_data()
    {
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("toast");
        // The message of the field is preferred to the general one when both are given.
        QTest::newRow("the proof refused")
            << FakeReply::json(422,
                               {{"message", "The given data was invalid."},
                                {"errors", {{"payment_proof", {"The payment proof must be an image."}}}}})
            << "The payment proof must be an image.";
        // An error of some other field is shown as well, here without a general message beside it.
        QTest::newRow("another field refused")
            << FakeReply::json(422, {{"errors", {{"event", {"Already registered."}}}}}) << "Already registered.";
        QTest::newRow("refused with a message")
            << FakeReply::json(409, {{"message", "Registration has closed."}}) << "Registration has closed.";
        // The success flag outranks the status: false makes a 200 a refusal.
        QTest::newRow("a success flag of false")
            << FakeReply::json(200, {{"success", false}, {"message", "No seats left."}}) << "No seats left.";
        // With neither a message nor field errors a general text stands in.
        QTest::newRow("a false flag without a message")
            << FakeReply::json(200, {{"success", false}}) << "Something went wrong";
        // The body of a server failure is not shown to the reader; "Stack trace" must not reach
        // the toast.
        QTest::newRow("server failure") << FakeReply::json(500, {{"message", "Stack trace"}})
                                        << "Internal server error";
    }

    void aRefusedRegistrationSaysWhyAndKeepsTheProof()
    {
        QFETCH(FakeReply, answer);
        QFETCH(QString, toast);
        signIn();
        serve(paidEvening());
        open();
        choose(writeTestPng(files->path(), QStringLiteral("receipt.png"), QSize(300, 200)));
        // Kept for comparison: the same file must still be chosen after the refusal, so the reader
        // can try again without picking it anew.
        const std::optional<QString> chosen = screen()->chosenProof();
        app->fake.reply(post, registerPath, answer);
        block()->registerButton()->click();
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        QCOMPARE(toastText(), toast);
        QVERIFY(app->toast()->isError());
        QCOMPARE(screen()->chosenProof(), chosen);
        QVERIFY(block()->preview());
        // Only the load from open(): a refusal does not fetch the event again.
        QCOMPARE(eventLoads(), 1);
    }

    void onlyThePageThatRegisteredAnswers()
    {
        signIn();
        serve(paidEvening());
        open();
        choose(writeTestPng(files->path(), QStringLiteral("receipt.png"), QSize(300, 200)));
        // Kept now, because screen() returns the newer page once event 6 is open.
        EventDetailScreen* below = screen();
        // Another event's page above it registers for that event.
        app->fake.reply(get, QStringLiteral("events/6"), FakeReply::json(200, ok(evening({{"id", 6}}))));
        // Event 6 has its own paths, so neither its load nor its registration is counted by
        // eventLoads() or sent().
        app->fake.reply(post, QStringLiteral("events/6/registrations"),
                        FakeReply::json(201, {{"success", true}, {"message", "Done"}, {"data", Json::object()}}));
        open(QVariant::fromValue(qint64(6)));
        QVERIFY(screen() != below);
        // block() now belongs to event 6, which is free, so it registers without a proof.
        block()->registerButton()->click();
        QVERIFY(waitUntil([&] { return app->toast() != nullptr; }));
        settle();
        // The page below shares the registration state but must not take the answer for its own:
        // its proof stays and event 5 is not loaded again.
        QCOMPARE(below->chosenProof().has_value(), true);
        QCOMPARE(eventLoads(), 1);
    }

    // --- Urdu

    void urduMirrorsAndKeepsEnglishOnlyTexts()
    {
        // init() built the window under the default theme, so it is dropped and built again under
        // Urdu.
        app.reset();
        useKitTheme(QStringLiteral("ur"));
        app = std::make_unique<AppWindowFixture>();
        // The new fixture starts without a session and without answers, so both are set again
        // here.
        signIn();
        serve(evening());
        open();
        QCOMPARE(screen()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(screen()->header()->title(), QStringLiteral("Event"));
        // The price is translated, while the header and the register button keep their English
        // text.
        QCOMPARE(screen()->content()->findChild<PillBadge*>(QStringLiteral("eventPrice"))->text(),
                 QStringLiteral("مفت"));
        QCOMPARE(block()->registerButton()->label(), QStringLiteral("Register"));

        app->fake.reply(get, QStringLiteral("events/9"), FakeReply::json(404, {{"message", "Not found"}}));
        open(QVariant::fromValue(qint64(9)));
        QCOMPARE(screen()->body()->stateView()->title(), QStringLiteral("یہ ایونٹ اب دستیاب نہیں ہے۔"));

        // The event has neither a library nor an amount, so the details line has just two parts,
        // the date and the word for free.
        app->fake.reply(
            get, registrationsPath,
            FakeReply::json(
                200,
                ok(Json::array(
                    {{{"status", "approved"},
                      {"event", {{"id", 5}, {"title", "Poetry evening"}, {"start_at", "2026-12-19T13:00:00Z"}}}}}))));
        app->navigator->pushNamed(RouteNames::myRegistrations);
        QVERIFY(waitUntil([&] { return registrations() && registrations()->cards().size() == 1; }));
        QCOMPARE(registrations()->header()->title(), QStringLiteral("My registrations"));
        // Each part is isolated separately and the dot between them stays outside, so it follows
        // the direction of the line.
        QCOMPARE(RegistrationCard::detailsOf(registrations()->cards().first()->registration()),
                 isolated(QStringLiteral("Sat, 19 Dec 2026")) + QStringLiteral(" · ")
                     + isolated(QStringLiteral("مفت")));
    }

    // --- My registrations

    void registrationCardsShowTheirState_data()
    {
        QTest::addColumn<Json>("registration");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<PillTone>("tone");
        QTest::addColumn<QString>("details");
        const Json event = {{"id", 5},
                            {"title", "Poetry evening"},
                            {"start_at", "2026-12-19T13:00:00Z"},
                            {"library", {{"id", 7}, {"name", "Central Library"}}}};
        // Lays the changes over a registration that holds only the event, so a row without a
        // status really has none.
        const auto with = [&](const Json& changes) {
            Json registration = {{"event", event}};
            for (auto it = changes.begin(); it != changes.end(); ++it)
                registration[it.key()] = it.value();
            return registration;
        };
        // Expected wherever a row gives no amount, or an amount of 0.
        const QString freeDetails = QStringLiteral("Sat, 19 Dec 2026 · Central Library · Free");
        QTest::newRow("approved") << with({{"status", "approved"}}) << "Approved" << PillTone::Dark << freeDetails;
        // The capital in the status makes no difference. The fraction is shown with two digits,
        // 1500.5 as 1,500.50, whereas the whole fee of 1500 elsewhere reads 1,500.
        QTest::newRow("pending, paid") << with({{"status", "Pending"}, {"amount", 1500.5}, {"currency", "PKR"}})
                                       << "Pending" << PillTone::Amber
                                       << "Sat, 19 Dec 2026 · Central Library · PKR 1,500.50";
        QTest::newRow("rejected") << with({{"status", "rejected"}}) << "Not approved" << PillTone::Outline
                                  << freeDetails;
        QTest::newRow("cancelled") << with({{"status", "cancelled"}}) << "Cancelled" << PillTone::Outline
                                   << freeDetails;
        // A state the card does not know is shown as the service wrote it, in the plainest tone.
        QTest::newRow("another state as it came")
            << with({{"status", "registered"}}) << "registered" << PillTone::Outline << freeDetails;
        // Without a state statusOf() returns nothing, so the tone given in this row is never
        // compared.
        QTest::newRow("no state, an amount of 0") << with({{"amount", 0}}) << "" << PillTone::Outline << freeDetails;
        // Missing parts leave no separator behind; only "Free" remains.
        QTest::newRow("no date nor library")
            << Json{{"status", "approved"}, {"event", {{"id", 5}, {"title", "Poetry evening"}}}} << "Approved"
            << PillTone::Dark << "Free";
    }

    void registrationCardsShowTheirState()
    {
        QFETCH(Json, registration);
        QFETCH(QString, pill);
        QFETCH(PillTone, tone);
        QFETCH(QString, details);
        const EventRegistration read = EventRegistration::fromJson(registration);
        // Holds the text and the tone of the pill, or nothing when the registration has no state.
        const auto status = RegistrationCard::statusOf(read);
        QCOMPARE(status ? status->first : QString(), pill);
        if (status)
            QVERIFY(status->second == tone);
        QCOMPARE(RegistrationCard::detailsOf(read), details);
    }

    void registrationsListAndOpeningAnEvent()
    {
        signIn();
        // The second registration has an event without an id, so its card has no page to open.
        app->fake.reply(
            get, registrationsPath,
            FakeReply::json(
                200,
                ok(Json::array({{{"status", "approved"}, {"event", {{"id", 5}, {"title", "Poetry evening"}}}},
                                {{"status", "pending"}, {"event", {{"title", "Gone event"}}}}}))));
        app->navigator->pushNamed(RouteNames::myRegistrations);
        QVERIFY(waitUntil([&] { return registrations() && registrations()->cards().size() == 2; }));
        const QList<RegistrationCard*> cards = registrations()->cards();
        // The list is asked for in one request of up to 100 entries.
        QCOMPARE(app->fake.requestsTo(get, registrationsPath).first().queryText(), QStringLiteral("per_page=100"));
        QCOMPARE(cards.first()->findChild<PillBadge*>(QStringLiteral("registrationStatus"))->text(),
                 QStringLiteral("Approved"));

        // A registration without its event leads nowhere.
        QVERIFY(!cards.last()->isTappable());
        QTest::mouseClick(cards.last(), Qt::LeftButton);
        // The click on the card without an event id must leave the list on top.
        QCOMPARE(app->routes().last(), RouteNames::myRegistrations);

        QTest::mouseClick(cards.first(), Qt::LeftButton);
        QCOMPARE(app->routes().last(), RouteNames::eventDetail);
        QCOMPARE(app->navigator->routes().last().arguments, QVariant::fromValue(qint64(5)));
        // The event itself comes from the answer set in init(); waiting for it lets the load end
        // before the window goes away.
        QVERIFY(waitUntil([&] { return screen() && screen()->content(); }));
    }

    void aRegistrationReloadsTheList()
    {
        signIn();
        app->fake.reply(get, registrationsPath, FakeReply::json(200, ok(Json::array())));
        // The list is opened first and stays in the stack below the event page, so its reload can
        // be seen without going back to it.
        app->navigator->pushNamed(RouteNames::myRegistrations);
        QVERIFY(waitUntil([&] { return registrations() && registrations()->body()->content(); }));
        auto* empty
            = registrations()->body()->content()->findChild<MessageStateView*>(QStringLiteral("noRegistrations"));
        QCOMPARE(empty->title(), QStringLiteral("No event registrations yet"));
        QCOMPARE(empty->message(), QStringLiteral("Events you register for appear here."));

        open();
        app->fake.reply(post, registerPath, FakeReply::json(201, {{"success", true}, {"data", Json::object()}}));
        // Replaces the empty list before the click, as the successful registration triggers the
        // reload.
        app->fake.reply(get, registrationsPath,
                        FakeReply::json(200, ok(Json::array({{{"status", "approved"}, {"event", {{"id", 5}}}}}))));
        block()->registerButton()->click();
        QVERIFY(waitUntil([&] { return registrations()->cards().size() == 1; }));
        // The first, empty load and the one caused by the registration.
        QCOMPARE(app->fake.requestsTo(get, registrationsPath).size(), 2);
    }

    void registrationsThatCannotBeLoaded_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("retry");
        QTest::newRow("gone") << true << 404 << "" << false;
        QTest::newRow("failed") << true << 500 << "Internal server error" << true;
        // The service would answer 200 here, so the error comes from the missing session and not
        // from the answer.
        QTest::newRow("no stored session") << false << 200 << "Session expired, please log in again" << true;
    }

    void registrationsThatCannotBeLoaded()
    {
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(bool, retry);
        if (signedIn)
            signIn();
        // The status 200 needs a valid list, the others an error body whose text, "No", must not
        // be shown.
        app->fake.reply(get, registrationsPath,
                        FakeReply::json(status, status == 200 ? ok(Json::array()) : Json{{"message", "No"}}));
        app->navigator->pushNamed(RouteNames::myRegistrations);
        QVERIFY(waitUntil([&] { return registrations() && registrations()->body()->stateView(); }));
        MessageStateView* state = registrations()->body()->stateView();
        QCOMPARE(state->title(), QStringLiteral("Couldn’t load your registrations."));
        QCOMPARE(state->message(), message);
        QCOMPARE(state->actionButton() != nullptr, retry);
        // Only the "failed" row goes on: "gone" has no button, and a retry without a session would
        // not succeed.
        if (!retry || !signedIn)
            return;
        app->fake.reply(get, registrationsPath, FakeReply::json(200, ok(Json::array())));
        state->actionButton()->click();
        QVERIFY(waitUntil([&] { return registrations()->body()->shows() == AsyncDetailBody::Shows::Content; }));
    }

    // --- Reaching the page

    void theLibraryPagesEventCardOpensThisPage()
    {
        app->fake.reply(get, QStringLiteral("libraries/7"),
                        FakeReply::json(200, ok({{"id", 7}, {"name", "Central Library"}})));
        // The library page takes its event cards from this list; the event page then loads event 5
        // on its own, from the answer set in init().
        app->fake.reply(get, QStringLiteral("events"), FakeReply::json(200, ok(Json::array({evening()}))));
        app->navigator->pushNamed(RouteNames::libraryDetail, QVariant::fromValue(qint64(7)));
        // Filled inside the wait, so it can be used only after that has succeeded.
        LibraryDetailScreen* library = nullptr;
        QVERIFY(waitUntil([&] {
            library = app->window.findChild<LibraryDetailScreen*>();
            return library && library->content() && !library->content()->eventCards().isEmpty();
        }));
        QTest::mouseClick(library->content()->eventCards().first(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return screen() && screen()->content(); }));
        // The card passes on the event's id, which the new page must have as the number 5.
        QCOMPARE(screen()->eventId(), qint64(5));
        QCOMPARE(app->routes().last(), RouteNames::eventDetail);
    }
};

QTEST_MAIN(TestEventPages)
#include "tst_event_pages.moc"
