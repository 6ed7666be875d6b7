/*
 * Checks the staff memberships screen from two sides: single cards are built straight from JSON
 * and read part by part, and the whole screen is driven by clicks, keys and typing over a fake
 * HTTP service. A fixture made anew for each test owns the window, the provider container and the
 * fake, which hands out prepared answers and records the requests that tests count and inspect. An
 * answer has to be prepared before the step that triggers its request. Requests, reloads and
 * toasts finish later on the event loop, so tests hold answers back with a delay to see the busy
 * state and poll with waitUntil() for the outcome. The expected texts rest on a fixed clock, set
 * before the fixture is built.
 */
#include <QtTest>

#include "models/staff/staff_membership.h"
#include "network/data_exception.h"
#include "providers/staff_lists.h"
#include "providers/staff_state.h"
#include "repository/staff_repository.h"
#include "route/route_names.h"
#include "support/staff_circulation_fixture.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "theme/app_colors.h"
#include "toolkit/async.h"
#include "toolkit/clock.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "utils/crash_reporter.h"
#include "utils/session_store.h"
#include "network/network_repository.h"
#include "views/staff/circulation/members/staff_members_screen.h"
#include "views/staff/circulation/members/staff_membership_card.h"
#include "views/staff/circulation/members/staff_membership_dialogs.h"
#include "views/staff/circulation/members/staff_membership_looks.h"
#include "views/staff/common/staff_membership_pieces.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/custom_toast.h"
#include "widgets/image_loader.h"
#include "widgets/paged_list_view.h"
#include "widgets/text_fields.h"

#include <QApplication>
#include <QLayout>
#include <QPainter>
#include <QScrollBar>
#include <QCoro/QCoroTimer>

// Test columns keep their values in QVariant, which needs these types registered. The macro has to
// stand at global scope, so it can't move into the namespace below.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(PillTone)

namespace {

// A membership as the service lists it: Ayesha Khan on the Gold plan at Central.
Json membershipJson(qint64 id, const QString& status, const Json& extra = Json::object())
{
    // The base holds no dates, notes, loan count or can_ flags. A test that depends on one passes
    // it in extra, and a row that leaves it out is checking the card's fallback, such as
    // "Joined|—".
    Json membership{
        {"id", id},
        {"status", status.toStdString()},
        {"member", {{"id", 5}, {"name", "Ayesha Khan"}, {"email", "ayesha@example.org"}, {"phone", "0300 1234567"}}},
        {"library", {{"id", 7}, {"name", "Central"}}},
        {"plan", {{"id", 2}, {"name", "Gold"}, {"borrowing_limit", 3}}},
        {"amount", 500},
        {"currency", "PKR"},
        {"payment_method", "Cash"}};
    // Extra fields replace whole top-level values and are not merged into them: passing {"plan",
    // {{"id", 2}}} leaves a plan without name or borrowing limit. A null is stored as a null, so
    // the key stays present.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        membership[it.key()] = it.value();
    return membership;
}

// The page is the first and the last one, so the list has nothing more to fetch. The total follows
// the items, but the stats don't: unless given, they say 2 pending, 0 active and 5 history
// whatever the rows are.
Json listPage(const Json& items, const Json& stats = Json{{"pending", 2}, {"active", 0}, {"history", 5}})
{
    return Json{
        {"data", items},
        {"meta", {{"pagination", {{"current_page", 1}, {"last_page", 1}, {"total", items.size()}}}, {"stats", stats}}}};
}

// Flattens a fact into one comparable string, label|value|note|colour. A missing note or colour
// adds nothing, not even a separator: "Expires|—" has neither, while "On loan|1|book|#b45309" has
// both. QColor::name() writes the colour in lower case, so expected values must too.
QString factText(const StaffFact& fact)
{
    QString text = fact.label + QLatin1Char('|') + fact.value;
    if (fact.note)
        text += QLatin1Char('|') + *fact.note;
    if (fact.noteColor)
        text += QLatin1Char('|') + fact.noteColor->name();
    return text;
}

// The service's membership calls, failing in ways the service never does.
class FailingStaffRepository : public StaffRepository
{
public:
    using StaffRepository::StaffRepository;

    // Approving ends up here. The short sleep lets the caller get back to the event loop first, so
    // a test can see the row busy before the exception arrives.
    QCoro::Task<StaffMembership> apiMembershipAction(qint64, bool, std::optional<QString>) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        throw std::runtime_error("Disk full");
    }
    // Deactivating ends up here, which lets one test cover both an action sent at once and one
    // that goes through a sheet.
    QCoro::Task<StaffMembership> apiMembershipSetActive(qint64, bool, std::optional<QString>) override
    {
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        throw std::runtime_error("Disk full");
    }
};

}  // namespace

// The memberships screen in the wide staff area over the fake service, at 14:00 on
// 12 July 2024 in Karachi.
class TestStaffMembersScreen : public QObject
{
    Q_OBJECT

private:
    // Made in init() and dropped in cleanup(), so requests recorded in one test never count in
    // another.
    std::unique_ptr<StaffCirculationFixture> app;

    OverlayHost* overlays() const { return OverlayHost::of(&app->window); }
    template <class Content>
    Content* overlay() const
    {
        // Looks only at the topmost overlay, so a sheet covered by another is not found. With
        // nothing open the result is null, which lets tests wait for an overlay to appear.
        QWidget* top = overlays()->hasOpenOverlay() ? overlays()->topOverlay() : nullptr;
        if (!top)
            return nullptr;
        // The overlay itself may be the content wanted. findChild() searches descendants only, so
        // it has to be tested first.
        if (auto* content = qobject_cast<Content*>(top))
            return content;
        return top->findChild<Content*>();
    }
    QWidget* confirmDialog() const
    {
        // Works like overlay(), but the dialog is known by its object name instead of its type.
        QWidget* top = overlays()->hasOpenOverlay() ? overlays()->topOverlay() : nullptr;
        if (top && top->objectName() == QLatin1String("confirmDialog"))
            return top;
        return top ? top->findChild<QWidget*>(QStringLiteral("confirmDialog")) : nullptr;
    }

    void answerList(const Json& body, int delayMs = 0)
    {
        // Sets what list loads started after this call receive. A delay keeps the load open long
        // enough to check what the screen shows meanwhile.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/memberships"),
                        FakeReply::json(200, body).withDelay(delayMs));
    }
    // Counts from the start of the test, the first load included. Tests that look for a reload
    // therefore note the number beforehand and compare against it.
    qsizetype listLoads() const
    {
        return app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/memberships")).size();
    }
    qsizetype dashboardLoads() const
    {
        // The dashboard request is how tests notice that an action refreshed more than the list.
        return app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/dashboard")).size();
    }
    QList<RecordedRequest> posts(const QString& path) const
    {
        return app->fake.requestsTo(QStringLiteral("POST"), path);
    }

    // The list's answer must be set before this, because showing the screen starts its first load.
    // Returns null when the page on top is some other one.
    StaffMembersScreen* open()
    {
        app->pages()->pushNamed(RouteNames::staffMembers);
        settle();
        return app->top<StaffMembersScreen>();
    }
    // Opens the screen on a list and waits for its cards.
    StaffMembersScreen* openOn(const Json& items)
    {
        answerList(listPage(items));
        StaffMembersScreen* screen = open();
        // A timeout gives null rather than failing here: QVERIFY expands to a plain return and
        // can't be used in a function that returns a value. Callers check the pointer instead.
        if (!screen || !waitUntil([&] { return screen->feed()->itemCount() == qsizetype(items.size()); }))
            return nullptr;
        return screen;
    }
    // The card over a row, as the keyboard reaches it.
    StaffMembershipCard* cardAt(StaffMembersScreen* screen, int row)
    {
        // Focus goes to the list first, then the row becomes current, and settle() gives the
        // screen time to put a live card over it. recordRow() turns a record's number into the
        // model's row, as the two need not be equal.
        PagedListView* list = screen->list();
        list->setFocus();
        list->setCurrentIndex(list->listModel()->index(list->listModel()->recordRow(row)));
        settle();
        return screen->liveCard();
    }
    // No toast reads as an empty string, so comparing with "" checks that none was shown.
    QString toastText() const { return app->toast() ? app->toast()->text() : QString(); }

private Q_SLOTS:
    void init()
    {
        useKitTheme();
        // 09:00 UTC is 14:00 in Karachi, the same date in both. The day counts in the data rows,
        // such as "15 days left", are worked out from this date and would drift with the real
        // clock.
        Clock::setSource([] { return QDateTime(QDate(2024, 7, 12), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch(); });
        app = std::make_unique<StaffCirculationFixture>();
        QVERIFY(app->shell());
        // The filters live for the process: every test starts from the defaults.
        app->container.set(staffMembershipTabProvider, QStringLiteral("pending"));
        // A search left over from an earlier test would go on narrowing the list, so it is cleared
        // along with the tab.
        app->container.set(staffMembershipSearchProvider, QString());
        // Actions refresh the dashboard as well as the list. This gives that request an answer in
        // each test, though its content doesn't matter.
        app->fake.reply(QStringLiteral("GET"), QStringLiteral("owner/dashboard"),
                        FakeReply::json(200, envelope(Json::object())));
    }

    void cleanup()
    {
        // The fixture goes while the clock is still fixed, so nothing it does on the way out sees
        // the time jump. Only then is the source cleared for the next test.
        app.reset();
        Clock::setSource({});
    }

    // --- how a membership reads

    void memberLayouts_data()
    {
        // The facts are written the way factText() joins them. An empty reason means that no note
        // may appear, and the invalid colour beside it is then not compared.
        QTest::addColumn<Json>("membership");
        QTest::addColumn<QColor>("stripe");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<PillTone>("tone");
        QTest::addColumn<QStringList>("facts");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QColor>("reasonColour");

        const QString plan = QStringLiteral("Plan|Gold|PKR 500");
        // Builds an approved membership, which the card calls "Active". The loan count is written
        // after the extra fields, so it is 2 whatever the caller passes.
        const auto active = [](const Json& extra) {
            Json fields = extra;
            fields["active_loans_count"] = 2;
            return membershipJson(41, QStringLiteral("approved"), fields);
        };
        // 27 July less 12 July is 15 days, the first count that raises no warning: sage pill,
        // primary stripe and an uncoloured note.
        QTest::newRow("active, 15 days left")
            << active({{"expires_at", "2024-07-27T10:00:00Z"}}) << AppColors::primary << "Active" << PillTone::Sage
            << QStringList{plan, "Expires|Jul 27, 2024|15 days left", "On loan|2|books"} << QString() << QColor();
        // 26 July less 12 July is 14 days, the longest that counts as ending soon. Stripe, pill
        // and note change together.
        QTest::newRow("active, 14 days left")
            << active({{"expires_at", "2024-07-26T10:00:00Z"}}) << AppColors::gold << "Active" << PillTone::Amber
            << QStringList{plan, "Expires|Jul 26, 2024|14 days left|#b45309", "On loan|2|books"} << QString()
            << QColor();
        // 20:00 UTC on the 26th is 01:00 on the 27th in Karachi.
        QTest::newRow("active, ends a UTC evening")
            << active({{"expires_at", "2024-07-26T20:00:00Z"}}) << AppColors::primary << "Active" << PillTone::Sage
            << QStringList{plan, "Expires|Jul 27, 2024|15 days left", "On loan|2|books"} << QString() << QColor();
        // The end is 08:00 on the 13th in Karachi, only 18 hours after the fixed clock. It still
        // counts as one day because calendar dates are compared, not hours, and the note uses the
        // singular.
        QTest::newRow("active, 1 day left")
            << active({{"expires_at", "2024-07-13T03:00:00Z"}}) << AppColors::gold << "Active" << PillTone::Amber
            << QStringList{plan, "Expires|Jul 13, 2024|1 day left|#b45309", "On loan|2|books"} << QString() << QColor();
        // 18:00 UTC is 23:00 in Karachi, still the 12th, so the difference is 0 days and the note
        // says so in words.
        QTest::newRow("active, ends today")
            << active({{"expires_at", "2024-07-12T18:00:00Z"}}) << AppColors::gold << "Active" << PillTone::Amber
            << QStringList{plan, "Expires|Jul 12, 2024|Ends today|#b45309", "On loan|2|books"} << QString() << QColor();
        // The end lies 11 days back, but the service still calls the membership approved. The
        // status decides the layout, and the note stops at "Ends today" instead of showing a
        // negative count.
        QTest::newRow("active, end passed")
            << active({{"expires_at", "2024-07-01T10:00:00Z"}}) << AppColors::gold << "Active" << PillTone::Amber
            << QStringList{plan, "Expires|Jul 1, 2024|Ends today|#b45309", "On loan|2|books"} << QString() << QColor();
        // Without an end date there is nothing to count down, so the fact has a dash, no note and
        // no warning colour.
        QTest::newRow("active, no end") << active(Json::object()) << AppColors::primary << "Active" << PillTone::Sage
                                        << QStringList{plan, "Expires|—", "On loan|2|books"} << QString() << QColor();
        // For an expired membership the end date carries no countdown. The loan fact takes the
        // warning colour instead, because a book is still out, and one loan reads "book".
        QTest::newRow("expired, a book still out")
            << membershipJson(43, "expired", {{"expires_at", "2024-07-01T10:00:00Z"}, {"active_loans_count", 1}})
            << AppColors::hint << "Expired" << PillTone::Outline
            << QStringList{plan, "Expired|Jul 1, 2024", "On loan|1|book|#b45309"} << QString() << QColor();
        // The reason is trimmed before it is shown. A rejected request never became a membership,
        // so it has a request date and no loan fact.
        QTest::newRow("rejected with a reason")
            << membershipJson(44, "rejected",
                              {{"submitted_at", "2024-07-05T10:00:00Z"}, {"notes", "  Receipt unreadable "}})
            << AppColors::error << "Rejected" << PillTone::Outline << QStringList{plan, "Requested|Jul 5, 2024"}
            << "Receipt unreadable" << AppColors::error;
        // An amount of 0 reads "Free" where the price would stand, and a missing loan count reads
        // as 0. The reason is muted here, while a rejection shows it in the error colour.
        QTest::newRow("inactive with a reason, free plan")
            << membershipJson(45, "cancelled",
                              {{"approved_at", "2024-01-10T10:00:00Z"}, {"notes", "Moved away"}, {"amount", 0}})
            << AppColors::hint << "Inactive" << PillTone::Outline
            << QStringList{"Plan|Gold|Free", "Joined|Jan 10, 2024", "On loan|0|books"} << "Moved away"
            << AppColors::muted;
        // A reason of spaces alone is empty once trimmed, so no note is made. The missing approval
        // date leaves a dash after "Joined".
        QTest::newRow("inactive, blank reason")
            << membershipJson(46, "cancelled", {{"notes", "   "}}) << AppColors::hint << "Inactive" << PillTone::Outline
            << QStringList{plan, "Joined|—", "On loan|0|books"} << QString() << QColor();
        // A status the card has no wording for is shown as it came, with the stripe, pill and
        // facts of an inactive membership.
        QTest::newRow("a status of its own")
            << membershipJson(47, "frozen", {{"approved_at", "2024-02-01T10:00:00Z"}}) << AppColors::hint << "frozen"
            << PillTone::Outline << QStringList{plan, "Joined|Feb 1, 2024", "On loan|0|books"} << QString() << QColor();
    }

    void memberLayouts()
    {
        QFETCH(Json, membership);
        QFETCH(QColor, stripe);
        QFETCH(QString, pill);
        QFETCH(PillTone, tone);
        QFETCH(QStringList, facts);
        QFETCH(QString, reason);
        QFETCH(QColor, reasonColour);

        // The card is built on its own, without screen or list. The false says that it isn't busy.
        StaffMembershipCard card(app->container.read(imageLoaderProvider), StaffMembership::fromJson(membership), false,
                                 {});
        QVERIFY(!card.isRequest());
        QCOMPARE(card.look().stripe, stripe);
        QCOMPARE(card.pill()->text(), pill);
        // Compared as numbers, so that a mismatch prints both values.
        QCOMPARE(int(card.pill()->tone()), int(tone));
        // The avatar is dimmed for each status other than approved, the unknown one included.
        QCOMPARE(card.look().dimAvatar, membership["status"] != "approved");
        QStringList shown;
        for (const StaffFact& fact : card.look().facts)
            shown << factText(fact);
        QCOMPARE(shown, facts);
        QVERIFY(card.facts());
        // The look only describes the facts. This checks that the strip really made one column for
        // each of them.
        QCOMPARE(card.facts()->columns().size(), facts.size());
        // Compares both ways: a reason must bring a note, and no reason must bring none.
        QCOMPARE(card.reasonNote() != nullptr, !reason.isEmpty());
        if (card.reasonNote()) {
            QCOMPARE(card.reasonNote()->findChild<AppLabel*>(QStringLiteral("staffReasonText"))->text(), reason);
            QCOMPARE(card.reasonNote()->accent(), reasonColour);
        }
        // The plan panel belongs to requests; a member's plan is the first fact in the strip.
        QVERIFY(!card.planPanel());
    }

    void requestWaiting_data()
    {
        QTest::addColumn<Json>("submitted");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("place");

        // A null stands for a request without a submission date. The pill then can't count days,
        // and the place line is the library alone.
        QTest::newRow("no date") << Json() << "Pending"
                                 << "Central";
        // 02:00 UTC is 07:00 in Karachi on the 12th, the day the clock is fixed to.
        QTest::newRow("this morning") << Json("2024-07-12T02:00:00Z") << "New today"
                                      << "Central · Requested Jul 12, 2024";
        // 20:00 UTC on the 11th is already the 12th in Karachi.
        QTest::newRow("a UTC evening") << Json("2024-07-11T20:00:00Z") << "New today"
                                       << "Central · Requested Jul 12, 2024";
        // Only 23 hours before the fixed clock, but on the previous date in Karachi, so it counts
        // as one day and uses the singular.
        QTest::newRow("yesterday") << Json("2024-07-11T10:00:00Z") << "Waiting 1 day"
                                   << "Central · Requested Jul 11, 2024";
        // 12 July less 2 July gives 10 days.
        QTest::newRow("ten days") << Json("2024-07-02T10:00:00Z") << "Waiting 10 days"
                                  << "Central · Requested Jul 2, 2024";
        // A date eight days ahead would give a negative wait. The pill treats it like today, while
        // the place line still shows the date as sent.
        QTest::newRow("ahead of today") << Json("2024-07-20T10:00:00Z") << "New today"
                                        << "Central · Requested Jul 20, 2024";
    }

    void requestWaiting()
    {
        QFETCH(Json, submitted);
        QFETCH(QString, pill);
        QFETCH(QString, place);

        Json json = membershipJson(31, QStringLiteral("pending"));
        // The key is left out altogether for the null row, so the card sees a missing date and not
        // a null one.
        if (!submitted.is_null())
            json["submitted_at"] = submitted;
        StaffMembershipCard card(app->container.read(imageLoaderProvider), StaffMembership::fromJson(json), false, {});
        QVERIFY(card.isRequest());
        QCOMPARE(card.look().stripe, AppColors::gold);
        QCOMPARE(card.pill()->text(), pill);
        // A request's pill stays amber however long the wait; only its text changes.
        QCOMPARE(int(card.pill()->tone()), int(PillTone::Amber));
        QCOMPARE(card.libraryLine()->text(), place);
        // The fact strip is for memberships already decided on. memberLayouts() checks the
        // opposite.
        QVERIFY(!card.facts());
    }

    void prices_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("price");  // "" for a free plan

        QTest::newRow("whole") << 500.0 << "PKR"
                               << "PKR 500";
        // A fraction brings two decimals, so 12.5 becomes 12.50, while a whole amount is written
        // without any.
        QTest::newRow("a fraction") << 12.5 << "PKR"
                                    << "PKR 12.50";
        // The space goes with the currency: without one the price is the bare number.
        QTest::newRow("no currency") << 500.0 << QString() << "500";
        QTest::newRow("no grouping") << 1234567.0 << "PKR"
                                     << "PKR 1234567";
        QTest::newRow("thousands with cents, ungrouped") << 4500.5 << "PKR"
                                                         << "PKR 4500.50";
        QTest::newRow("zero") << 0.0 << "PKR" << QString();
        // A negative amount is treated as free and not written with a minus sign.
        QTest::newRow("below zero") << -5.0 << "PKR" << QString();
        // The amount is priced but has too many digits to write, so a dash takes its place and the
        // currency stays. It must not turn into "Free".
        QTest::newRow("too large to write") << 1e300 << "PKR"
                                            << "PKR —";
        // Fifteen nines are below 2^53, so a double holds the number exactly and the text can be
        // compared digit for digit.
        QTest::newRow("the largest written") << 999999999999999.0 << "PKR"
                                             << "PKR 999999999999999";
    }

    void prices()
    {
        QFETCH(double, amount);
        QFETCH(QString, currency);
        QFETCH(QString, price);

        // An empty column stands for no currency here. The card below gets an empty string in its
        // JSON instead, and both must give the same text.
        const std::optional<QString> written
            = staffMembershipPrice(amount, currency.isEmpty() ? std::nullopt : std::optional<QString>(currency));
        QCOMPARE(written.value_or(QString()), price);
        // A request's plan panel says "Free" for no price, and a missing amount is none.
        Json json
            = membershipJson(31, QStringLiteral("pending"), {{"amount", amount}, {"currency", currency.toStdString()}});
        // Only the zero row loses its amount. The row below zero keeps it, so "Free" is reached
        // once from a missing amount and once from a negative one.
        if (amount == 0)
            json.erase("amount");
        StaffMembershipCard card(app->container.read(imageLoaderProvider), StaffMembership::fromJson(json), false, {});
        QCOMPARE(card.planPanel()->amountLabel()->text(), price.isEmpty() ? QStringLiteral("Free") : price);
    }

    void paymentProof_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("hasProof");
        QTest::addColumn<bool>("tile");
        QTest::addColumn<bool>("warning");

        // The warning needs both a price and a missing receipt. The tile depends on the receipt
        // alone, so a free plan with a receipt still shows it.
        QTest::newRow("priced, no receipt") << 500.0 << false << false << true;
        QTest::newRow("free, no receipt") << 0.0 << false << false << false;
        QTest::newRow("free, a receipt") << 0.0 << true << true << false;
        QTest::newRow("priced, a receipt") << 500.0 << true << true << false;
    }

    void paymentProof()
    {
        QFETCH(double, amount);
        QFETCH(bool, hasProof);
        QFETCH(bool, tile);
        QFETCH(bool, warning);

        // The parts are read as soon as the card is built, so the tile hangs on the URL being
        // present and not on a picture having loaded.
        Json json = membershipJson(31, QStringLiteral("pending"), {{"amount", amount}});
        if (hasProof)
            json["payment_proof_url"] = "http://127.0.0.1:1/receipt.jpg";
        StaffMembershipCard card(app->container.read(imageLoaderProvider), StaffMembership::fromJson(json), false, {});
        QCOMPARE(card.proofTile() != nullptr, tile);
        QCOMPARE(card.proofWarning() != nullptr, warning);
    }

    void memberActionsFollowTheFlags_data()
    {
        QTest::addColumn<bool>("canDeactivate");
        QTest::addColumn<bool>("canReactivate");
        QTest::addColumn<QStringList>("buttons");

        QTest::newRow("deactivate") << true << false << QStringList{"staffMembershipDeactivate"};
        QTest::newRow("reactivate") << false << true << QStringList{"staffMembershipReactivate"};
        // When the service allows both, the card offers one button, and deactivating wins.
        QTest::newRow("both: deactivate only") << true << true << QStringList{"staffMembershipDeactivate"};
        QTest::newRow("neither") << false << false << QStringList();
    }

    void memberActionsFollowTheFlags()
    {
        QFETCH(bool, canDeactivate);
        QFETCH(bool, canReactivate);
        QFETCH(QStringList, buttons);

        // The status is approved in all rows, so the flags alone decide: the second row offers
        // reactivation although the member is active.
        const Json json = membershipJson(41, QStringLiteral("approved"),
                                         {{"can_deactivate", canDeactivate}, {"can_reactivate", canReactivate}});
        // The true makes the card busy, as it is while a request for it is under way. The buttons
        // are still made, but disabled.
        StaffMembershipCard card(app->container.read(imageLoaderProvider), StaffMembership::fromJson(json), true, {});
        QStringList names;
        for (AppButton* button : card.actionButtons()) {
            names << button->objectName();
            QVERIFY2(!button->isEnabled(), "a busy card's buttons are off");
            // The member's name is added so that a screen reader can tell the same button on
            // different cards apart.
            QCOMPARE(button->accessibleName(), button->text() + QStringLiteral(": Ayesha Khan"));
        }
        // Comparing the names after the loop also covers the row without buttons, where the loop
        // checks nothing.
        QCOMPARE(names, buttons);
    }

    // --- the list

    void chipsCountOnlyOnceAPageIsIn()
    {
        // The stats leave out the history count on purpose, and the delay leaves time to read the
        // chips before the answer is in.
        answerList(listPage(Json::array({membershipJson(31, "pending")}), {{"pending", 1}, {"active", 0}}), 300);
        StaffMembersScreen* screen = open();
        QVERIFY(screen);
        // Before any answer the chips have no numbers, since a 0 would claim that the tab is
        // empty.
        QCOMPARE(screen->chipLabels(), (QStringList{"Requests", "Members", "History"}));
        QVERIFY(waitUntil([&] { return screen->feed()->itemCount() == 1; }));
        settle();
        // The active count was sent as 0 and is shown. The history count wasn't sent, so its chip
        // keeps the bare label.
        QCOMPARE(screen->chipLabels(), (QStringList{"Requests · 1", "Members · 0", "History"}));
        const RecordedRequest request
            = app->fake.requestsTo(QStringLiteral("GET"), QStringLiteral("owner/memberships")).last();
        QCOMPARE(request.queryValue(QStringLiteral("tab")), QStringLiteral("pending"));
        QCOMPARE(request.queryValue(QStringLiteral("per_page")), QStringLiteral("25"));

        // Another tab loads anew, showing that it loads.
        answerList(listPage(Json::array(), {{"pending", 1}, {"active", 0}, {"history", 0}}), 300);
        screen->tabChips()->chips().at(1)->click();
        // The second request is out, but its answer is still up to 300 ms away. The checks that
        // follow see the tab while it loads.
        QVERIFY(waitUntil([&] { return listLoads() == 2; }));
        // Having no rows is not enough for the empty notice: until the answer arrives, nobody
        // knows whether the tab is empty.
        QCOMPARE(screen->list()->footerWidget()->findChildren<QWidget*>(QStringLiteral("staffMembersEmpty")).size(), 0);
        QCOMPARE(app->container.read(staffMembershipTabProvider), QStringLiteral("active"));
        // Only the second answer carries a history count, so this label marks the moment when it
        // has been taken in. The empty notice may be expected from then on.
        QVERIFY2(waitUntil([&] { return screen->chipLabels().last() == QStringLiteral("History · 0"); }),
                 qPrintable(screen->chipLabels().join(QLatin1Char('/'))));
        QVERIFY(screen->list()->footerWidget()->findChild<QWidget*>(QStringLiteral("staffMembersEmpty")));
    }

    // --- the four requests

    void approveSendsAtOnceAndStaysBusyUntilTheRequestLeaves()
    {
        // There are two requests, so that one can be seen busy while the other stays free.
        StaffMembersScreen* screen
            = openOn(Json::array({membershipJson(31, "pending"), membershipJson(32, "pending")}));
        QVERIFY(screen);
        // Held back for 200 ms, so that the busy state can be checked before the answer ends the
        // request.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/memberships/31/approve"),
                        FakeReply::json(200, envelope(membershipJson(31, "approved"))).withDelay(200));
        // The reload still holds the request as pending, for a while.
        answerList(listPage(Json::array({membershipJson(31, "pending"), membershipJson(32, "pending")})), 100);
        const qsizetype loadsBefore = listLoads();
        const qsizetype dashboardsBefore = dashboardLoads();

        StaffMembershipCard* card = cardAt(screen, 0);
        QVERIFY(card);
        // Choosing a row must leave the focus on the list. If a button took it, the next Enter or
        // Space could decide a request by accident.
        QVERIFY2(!QApplication::focusWidget() || !card->isAncestorOf(QApplication::focusWidget()),
                 "no card button takes the focus by itself");
        card->button(StaffMembershipAction::Approve)->click();
        QVERIFY2(!overlays()->hasOpenOverlay(), "approving asks nothing");
        // Checked right after the click with no event loop in between, so the row must turn busy
        // within the click itself. Otherwise a second click could send the request twice.
        QVERIFY(screen->isBusy(31));
        QVERIFY(!screen->isBusy(32));
        QVERIFY(!screen->liveCard()->button(StaffMembershipAction::Approve)->isEnabled());
        // Rejecting is blocked too, because both buttons decide the same request.
        QVERIFY(!screen->liveCard()->button(StaffMembershipAction::Reject)->isEnabled());

        QVERIFY(waitUntil([&] { return posts(QStringLiteral("owner/memberships/31/approve")).size() == 1; }));
        // The body is an empty JSON object, not a missing body.
        QCOMPARE(*posts(QStringLiteral("owner/memberships/31/approve")).first().json(), Json::object());
        QVERIFY(waitUntil([&] { return toastText() == QLatin1String("Membership approved"); }));
        // One action causes exactly one list reload. The dashboard only has to load again, however
        // often.
        QVERIFY(waitUntil([&] { return listLoads() == loadsBefore + 1 && dashboardLoads() > dashboardsBefore; }));
        // The request was counted when it was sent. Its answer comes 100 ms later and has to be in
        // before the next check says anything about the reloaded list.
        QVERIFY(waitUntil([&] { return !screen->feed()->isLoading(); }));
        settle();
        QVERIFY2(screen->isBusy(31), "a reloaded list that still holds the request keeps it busy");

        // Now the list comes back without 31. Busy ends because the id is gone: POST answered,
        // reload still holding 31, busy; next load with 32 alone, free.
        answerList(listPage(Json::array({membershipJson(32, "pending")})));
        // Starts the reload without waiting for it. The count falling from 2 to 1 shows that it is
        // done.
        spawn(screen->feed()->reset(), QStringLiteral("test"));
        QVERIFY(waitUntil([&] { return screen->feed()->itemCount() == 1; }));
        QVERIFY(!screen->isBusy(31));
    }

    void requestBodies_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("toast");

        // The action travels through the table as an int and is cast back in the test.
        const int reject = int(StaffMembershipAction::Reject);
        const int deactivate = int(StaffMembershipAction::Deactivate);
        // The reason is trimmed before sending: two spaces on each side are typed and none arrive.
        QTest::newRow("reject with a reason")
            << "pending" << reject << "  Blurry receipt  "
            << "owner/memberships/31/reject" << Json{{"notes", "Blurry receipt"}} << "Request rejected";
        // Spaces alone count as no reason. The body then has no notes key at all, rather than an
        // empty one.
        QTest::newRow("reject without") << "pending" << reject << "   "
                                        << "owner/memberships/31/reject" << Json::object() << "Request rejected";
        QTest::newRow("deactivate with a reason")
            << "approved" << deactivate << " Moved away"
            << "owner/memberships/31/deactivate" << Json{{"notes", "Moved away"}} << "Member marked inactive";
        QTest::newRow("deactivate without")
            << "approved" << deactivate << QString() << "owner/memberships/31/deactivate" << Json::object()
            << "Member marked inactive";
    }

    void requestBodies()
    {
        QFETCH(QString, status);
        QFETCH(int, action);
        QFETCH(QString, typed);
        QFETCH(QString, path);
        QFETCH(Json, body);
        QFETCH(QString, toast);

        // Both kinds of row get the same extra fields. The two open loans matter to the
        // deactivation, whose sheet has to mention them.
        StaffMembersScreen* screen
            = openOn(Json::array({membershipJson(31, status, {{"can_deactivate", true}, {"active_loans_count", 2}})}));
        QVERIFY(screen);
        app->fake.reply(QStringLiteral("POST"), path, FakeReply::json(200, envelope(membershipJson(31, status))));
        cardAt(screen, 0)->button(StaffMembershipAction(action))->click();
        settle();
        AppTextField* reason = nullptr;
        // Which sheet opens depends on the action. If neither does, reason stays null and the
        // check after these blocks fails.
        if (auto* sheet = overlay<StaffRejectSheet>())
            reason = sheet->reasonField();
        if (auto* sheet = overlay<StaffDeactivateSheet>()) {
            reason = sheet->reasonField();
            QVERIFY(sheet->loansNotice());
            QCOMPARE(sheet->findChild<AppLabel*>(QStringLiteral("staffSheetTitle"))->text(),
                     QStringLiteral("Mark Ayesha Khan inactive?"));
        }
        QVERIFY(reason);
        QVERIFY2(posts(path).isEmpty(), "nothing goes before the sheet is answered");
        if (!typed.isEmpty())
            typeInto(reason, typed);
        QWidget* sheet = overlays()->topOverlay();
        // Both sheets give their confirm button the same object name, so one lookup serves either.
        sheet->findChild<AppButton*>(QStringLiteral("staffReasonConfirm"))->click();
        QVERIFY(waitUntil([&] { return posts(path).size() == 1; }));
        QCOMPARE(*posts(path).first().json(), body);
        QVERIFY(waitUntil([&] { return toastText() == toast; }));
        // Checked for members only. A decided request may stay busy while the reloaded list still
        // holds it, as the approve test shows, and the list here keeps returning 31.
        if (status == QLatin1String("approved"))
            QVERIFY2(!screen->isBusy(31), "a member's change ends busy once done");
    }

    void reactivateAsksFirstAndSendsNoNotes()
    {
        // The flag is what puts the Reactivate button on the card; the cancelled status alone
        // doesn't ask for it.
        StaffMembersScreen* screen = openOn(Json::array({membershipJson(31, "cancelled", {{"can_reactivate", true}})}));
        QVERIFY(screen);
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/memberships/31/reactivate"),
                        FakeReply::json(200, envelope(membershipJson(31, "approved"))));

        cardAt(screen, 0)->button(StaffMembershipAction::Reactivate)->click();
        // Reactivating takes no reason, so it opens a plain confirmation instead of a sheet with a
        // text field.
        QVERIFY(waitUntil([&] { return confirmDialog() != nullptr; }));
        const auto* message = confirmDialog()->findChild<QLabel*>(QStringLiteral("message"));
        QCOMPARE(message->text(),
                 QStringLiteral("Ayesha Khan's membership starts again from today for the plan's full period."));
        // Declining comes first, to show that it leaves the card usable: not busy, button enabled,
        // and the same click opens the dialog again.
        confirmDialog()->findChild<AppButton*>(QStringLiteral("cancelButton"))->click();
        settle();
        QVERIFY2(posts(QStringLiteral("owner/memberships/31/reactivate")).isEmpty(), "a declined dialog sends nothing");
        QVERIFY(!screen->isBusy(31));
        QVERIFY(screen->liveCard()->button(StaffMembershipAction::Reactivate)->isEnabled());

        screen->liveCard()->button(StaffMembershipAction::Reactivate)->click();
        QVERIFY(waitUntil([&] { return confirmDialog() != nullptr; }));
        confirmDialog()->findChild<AppButton*>(QStringLiteral("confirmButton"))->click();
        QVERIFY(waitUntil([&] { return posts(QStringLiteral("owner/memberships/31/reactivate")).size() == 1; }));
        // The list holds one recorded POST, so it is the confirmed one. Its body is an empty
        // object without notes.
        QCOMPARE(*posts(QStringLiteral("owner/memberships/31/reactivate")).first().json(), Json::object());
        QVERIFY(waitUntil([&] { return toastText() == QLatin1String("Membership active again"); }));
        // A member's change is over once it has succeeded, although the list still shows the old
        // record. A request would wait for its row to leave.
        QVERIFY(!screen->isBusy(31));
    }

    void aDismissedSheetSendsNothing()
    {
        StaffMembersScreen* screen = openOn(Json::array({membershipJson(31, "pending")}));
        QVERIFY(screen);
        cardAt(screen, 0)->button(StaffMembershipAction::Reject)->click();
        QVERIFY(waitUntil([&] { return overlay<StaffRejectSheet>() != nullptr; }));
        // A typed reason makes the check stricter: closing the sheet must drop it, not send it.
        typeInto(overlay<StaffRejectSheet>()->reasonField(), QStringLiteral("Not today"));
        // The key goes to whatever has the focus, as a real key press would, so the sheet must
        // react to Escape while its text field is being used.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return !overlays()->hasOpenOverlay(); }));
        settle();
        QVERIFY(posts(QStringLiteral("owner/memberships/31/reject")).isEmpty());
        QVERIFY(!screen->isBusy(31));
        QVERIFY(screen->liveCard()->button(StaffMembershipAction::Reject)->isEnabled());
    }

    // --- failures

    void failuresEndBusy_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("answer");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("sessionDialogs");

        // The message for the field wins over the general "Invalid", because it says what is
        // actually wrong.
        QTest::newRow("a field error") << 422
                                       << Json{{"message", "Invalid"},
                                               {"errors", {{"subscription", {"Already decided."}}}}}
                                       << "Already decided." << 0;
        QTest::newRow("a message") << 409 << Json{{"message", "Already a member."}} << "Already a member." << 0;
        // The session dialog is the one message.
        QTest::newRow("signed out") << 401 << Json{{"message", "Unauthenticated."}} << "" << 1;
    }

    void failuresEndBusy()
    {
        QFETCH(int, status);
        QFETCH(Json, answer);
        QFETCH(QString, toast);
        QFETCH(int, sessionDialogs);

        StaffMembersScreen* screen = openOn(Json::array({membershipJson(31, "pending")}));
        QVERIFY(screen);
        // The delay keeps the row busy long enough to be seen, so the wait below can't pass on a
        // row that never was.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/memberships/31/approve"),
                        FakeReply::json(status, answer).withDelay(100));
        const qsizetype loadsBefore = listLoads();
        cardAt(screen, 0)->button(StaffMembershipAction::Approve)->click();
        QVERIFY(screen->isBusy(31));
        // The row is still in the list, yet busy ends: after a failure the request is undecided
        // and must be open to another try.
        QVERIFY(waitUntil([&] { return !screen->isBusy(31); }));
        settle();
        QCOMPARE(toastText(), toast);
        // With an empty text there is no toast to ask, so the error look is checked only when one
        // is expected.
        if (!toast.isEmpty())
            QVERIFY(app->toast()->isError());
        QVERIFY(screen->liveCard()->button(StaffMembershipAction::Approve)->isEnabled());
        QCOMPARE(app->sessionDialog->shown, sessionDialogs);
        // A failure changed nothing on the service, so the list isn't loaded again.
        QCOMPARE(listLoads(), loadsBefore);
    }

    void anotherFailureEndsBusyAndIsReported()
    {
        // The replacement gets the usual network and session objects, so the list still loads from
        // the fake service and only the two overridden calls fail.
        app->container.overrideWith(staffRepository, [](Ref& ref) -> std::shared_ptr<StaffRepository> {
            return std::make_shared<FailingStaffRepository>(ref.watch(networkRepositoryProvider),
                                                            ref.watch(sessionStoreProvider));
        });
        // A repository may already have been built while the fixture was set up. Invalidating it
        // before the screen opens makes the next read use the override.
        app->container.invalidate(staffRepository);
        StaffMembersScreen* screen = openOn(
            Json::array({membershipJson(31, "pending"), membershipJson(32, "approved", {{"can_deactivate", true}})}));
        QVERIFY(screen);
        // Shared with the observer, which keeps its own reference, so the list stays valid for as
        // long as the observer is installed.
        auto reported = std::make_shared<QStringList>();
        const CrashReporterObserver previous = CrashReporter::setObserver(
            {.onError = [reported](const RecordedError& error) { *reported << error.error; }});
        // The observer is shared by the process. The guard puts the previous one back even when a
        // failed check returns early.
        const auto restore = qScopeGuard([previous] { CrashReporter::setObserver(previous); });

        cardAt(screen, 0)->button(StaffMembershipAction::Approve)->click();
        QVERIFY(screen->isBusy(31));
        QVERIFY(waitUntil([&] { return !screen->isBusy(31); }));
        QVERIFY2(toastText().contains(QStringLiteral("Disk full")), qPrintable(toastText()));
        QVERIFY(app->toast()->isError());
        // Exactly one report: the error reaches the crash reporter once, in addition to the toast.
        // The failures answered by the service are covered by the test above.
        QCOMPARE(reported->size(), 1);

        cardAt(screen, 1)->button(StaffMembershipAction::Deactivate)->click();
        QVERIFY(waitUntil([&] { return overlay<StaffDeactivateSheet>() != nullptr; }));
        overlays()->topOverlay()->findChild<AppButton*>(QStringLiteral("staffReasonConfirm"))->click();
        // Busy starts only after the sheet is confirmed. Waiting for it first keeps the next wait
        // from passing before the request has begun.
        QVERIFY(waitUntil([&] { return screen->isBusy(32); }));
        QVERIFY(waitUntil([&] { return !screen->isBusy(32); }));
        // The counter goes on from the approval, so 2 means that this failure added one report.
        QCOMPARE(reported->size(), 2);
        QVERIFY(screen->liveCard()->button(StaffMembershipAction::Deactivate)->isEnabled());
    }

    void anActionDoneAfterLeavingStillRefreshes()
    {
        StaffMembersScreen* screen = openOn(Json::array({membershipJson(31, "pending")}));
        QVERIFY(screen);
        // 300 ms is long enough for the page to be closed before the answer comes.
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/memberships/31/approve"),
                        FakeReply::json(200, envelope(membershipJson(31, "approved"))).withDelay(300));
        cardAt(screen, 0)->button(StaffMembershipAction::Approve)->click();
        const qsizetype dashboardsBefore = dashboardLoads();
        // From here on the test asks the fixture only. The screen pointer need not outlive its
        // page.
        app->pages()->maybePop();
        settle();
        QVERIFY(!app->top<StaffMembersScreen>());
        QVERIFY(waitUntil([&] { return posts(QStringLiteral("owner/memberships/31/approve")).size() == 1; }));
        // The refresh can't depend on the screen, which is gone. It still has to happen, since
        // other pages show the same numbers.
        QVERIFY2(waitUntil([&] { return dashboardLoads() > dashboardsBefore; }), "the lists and the dashboard follow");
        settle();
        // A success toast would turn up over a page that has nothing to do with it.
        QVERIFY2(toastText() != QLatin1String("Membership approved"), "silently");
    }

    // --- measuring and placing the rows

    // Each row is measured from its record, as tall as its card lays itself out.
    void aRowIsMeasuredAsItsCardLaysItselfOut_data()
    {
        QTest::addColumn<Json>("membership");
        // 150 times nine characters gives 1350, with spaces to break at, so labels must wrap over
        // many lines or cut the text short.
        const std::string longText = QStringLiteral("borrowed ").repeated(150).toStdString();
        const Json person{{"id", 5}, {"name", "Ayesha Khan"}};
        QTest::newRow("request with a proof") << membershipJson(
            31, "pending",
            {{"payment_proof_url", "http://127.0.0.1:1/r.jpg"}, {"submitted_at", "2024-07-05T10:00:00Z"}});
        QTest::newRow("priced request without a proof") << membershipJson(32, "pending");
        // The nulls and the bare plan remove each optional line, which checks that measuring
        // leaves out the same lines as the layout.
        QTest::newRow("free request, name only") << membershipJson(33, "pending",
                                                                   {{"amount", 0},
                                                                    {"member", person},
                                                                    {"library", nullptr},
                                                                    {"payment_method", nullptr},
                                                                    {"plan", {{"id", 2}}}});
        QTest::newRow("request with a long plan")
            << membershipJson(34, "pending", {{"plan", {{"id", 2}, {"name", longText}, {"borrowing_limit", 1}}}});
        QTest::newRow("request, long name and place")
            << membershipJson(35, "pending",
                              {{"member", {{"id", 5}, {"name", longText}, {"email", longText}}},
                               {"library", {{"id", 7}, {"name", longText}}},
                               {"submitted_at", "2024-07-05T10:00:00Z"}});
        QTest::newRow("request, long method and price") << membershipJson(
            36, "pending", {{"payment_method", "Bank transfer"}, {"currency", longText.substr(0, 40)}});
        QTest::newRow("active member") << membershipJson(41, "approved",
                                                         {{"membership_number", "M-0042"},
                                                          {"can_deactivate", true},
                                                          {"expires_at", "2024-07-20T10:00:00Z"},
                                                          {"active_loans_count", 1}});
        QTest::newRow("rejected, a long reason")
            << membershipJson(42, "rejected", {{"notes", longText}, {"submitted_at", "2024-07-05T10:00:00Z"}});
        QTest::newRow("cancelled, nothing beside the facts") << membershipJson(
            43, "cancelled", {{"library", nullptr}, {"can_reactivate", true}, {"notes", "Moved away"}});
        QTest::newRow("number only") << membershipJson(44, "expired",
                                                       {{"library", nullptr}, {"membership_number", "M-7"}});
        QTest::newRow("request, long method") << membershipJson(37, "pending", {{"payment_method", longText}});
        // The long number has no spaces, so it can't wrap between words. The unknown status puts
        // 400 characters into the pill.
        QTest::newRow("member, long number and status") << membershipJson(
            46, QString::fromStdString(longText.substr(0, 400)), {{"membership_number", std::string(300, '7')}});
        QTest::newRow("member, long facts") << membershipJson(
            45, "approved", {{"plan", {{"id", 2}, {"name", longText}}}, {"currency", longText.substr(0, 300)}});
    }

    void aRowIsMeasuredAsItsCardLaysItselfOut()
    {
        QFETCH(Json, membership);
        const StaffMembership record = StaffMembership::fromJson(membership);
        // Both directions are tried because mirroring changes where text and buttons stand, and
        // the measured height must not drift from the layout.
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            for (const int width : {300, 520, 860}) {
                StaffMembershipCard card(app->container.read(imageLoaderProvider), record, false, {});
                card.setLayoutDirection(direction);
                // Applies style and fonts first. Sizes asked of an unpolished card could come from
                // other fonts than the ones it is drawn with.
                card.ensurePolished();
                // Works from the record without a widget, which is what lets the list size rows it
                // never draws. If it differs from the real layout, rows cut off their cards or
                // leave a gap.
                const int measured = StaffMembershipCard::heightFor(record, width, direction);
                QVERIFY2(measured == card.heightForWidth(width),
                         qPrintable(QStringLiteral("width %1, %2: measured %3, laid out %4")
                                        .arg(width)
                                        .arg(direction == Qt::LeftToRight ? "ltr" : "rtl")
                                        .arg(measured)
                                        .arg(card.heightForWidth(width))));
                // Laid out at that size, every piece stays inside the card (300 is below
                // the narrowest a list gives a card).
                if (width < 520)
                    continue;
                card.resize(width, measured);
                // The card is never shown, so grabbing it is what forces the layout to run and
                // gives the pieces their places.
                card.grab();
                for (const QWidget* piece : card.findChildren<QWidget*>()) {
                    // The search goes through all levels, and a nested piece knows its position
                    // only within its parent. It is mapped to the card before comparing.
                    const QRect inCard(piece->mapTo(&card, QPoint()), piece->size());
                    // QRect::right() is left + width - 1, so a piece flush with the edge of a 520
                    // pixel card ends at 519 and passes.
                    QVERIFY2(inCard.right() < width && inCard.bottom() < measured,
                             qPrintable(QStringLiteral("width %1: %2 stands at %3, %4 to %5, %6")
                                            .arg(width)
                                            .arg(piece->objectName().isEmpty() ? piece->metaObject()->className()
                                                                               : piece->objectName())
                                            .arg(inCard.left())
                                            .arg(inCard.top())
                                            .arg(inCard.right())
                                            .arg(inCard.bottom())));
                }
            }
        }
    }

    // Only cards that are drawn are made: measuring a long list makes none.
    void rowsAreMeasuredWithoutMakingCards()
    {
        struct CardCount : QObject
        {
            int made = 0;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                // Qt polishes a widget once before it is first shown, so counting these events
                // counts the cards put to use. The filter sits on the application because the
                // cards don't exist yet.
                if (event->type() == QEvent::Polish && qobject_cast<StaffMembershipCard*>(watched))
                    ++made;
                // Returning false passes the event on, so the cards are still polished as usual.
                return false;
            }
        } cards;
        Json items = Json::array();
        for (int i = 0; i < 400; ++i)
            items.push_back(membershipJson(100 + i, i % 2 ? "pending" : "approved"));
        qApp->installEventFilter(&cards);
        StaffMembersScreen* screen = openOn(items);
        // Taken off before the checks, so the count covers opening the list and nothing after it.
        qApp->removeEventFilter(&cards);
        QVERIFY(screen);
        // The bound is the number of cards the delegate keeps, far below the 400 rows. Making a
        // card for each row to measure it would go past it.
        QVERIFY2(cards.made <= StaffMembershipDelegate::keptCards, qPrintable(QString::number(cards.made)));
    }

    // Ten thousand rows follow one another without a gap or an overlap, as tall as
    // their cards, and the last one can be reached.
    void tenThousandRowsStandApart()
    {
        Json items = Json::array();
        for (int i = 0; i < 10'000; ++i)
            items.push_back(
                membershipJson(1 + i, i % 3 ? "pending" : "cancelled", {{"notes", i % 7 ? "" : "Moved away"}}));
        StaffMembersScreen* screen = openOn(items);
        QVERIFY(screen);
        PagedListView* list = screen->list();
        // All rows share one width, so it is read once and used for the measurements below.
        const int width = list->recordRect(0).width();
        QRect previous;
        for (qsizetype i = 0; i < 10'000; ++i) {
            const QRect row = list->recordRect(i);
            // Measuring a card is the slow part, so a sample is enough: rows 0, 97, 194 up to
            // 9991. Since 97 shares no factor with 3 or 7, the sample meets each mix of kind and
            // reason.
            if (i % 97 == 0) {
                const StaffMembership& record = screen->feed()->rows()[i].records.constFirst();
                const int card = StaffMembershipCard::heightFor(record, width, list->layoutDirection());
                // The space between cards is part of the row, so a row is the card's height plus
                // the gap.
                QCOMPARE(row.height(), card + StaffMembershipDelegate::gap);
            }
            QVERIFY(row.height() > StaffMembershipDelegate::gap);
            // QRect::bottom() is the last pixel inside, so the next row starts one below: a row at
            // 0 with height 200 ends at 199, and the next starts at 200. Nothing scrolls during
            // the loop, so the positions can be compared.
            if (i > 0 && row.top() != previous.bottom() + 1)
                QFAIL(qPrintable(QStringLiteral("row %1 starts at %2, the one above ends at %3")
                                     .arg(i)
                                     .arg(row.top())
                                     .arg(previous.bottom())));
            previous = row;
        }
        QTest::keyClick(list, Qt::Key_End);
        settle();
        QVERIFY(list->viewport()->rect().intersects(list->recordRect(9'999)));
        // Ten thousand rows of a little over 100 pixels pass a million, so the bar must hold large
        // offsets without cutting them off.
        QVERIFY(list->verticalScrollBar()->value() > 1'000'000);
    }

    // --- mouse, keyboard and the proof

    void aClickOnADrawnCardRunsItsButton()
    {
        StaffMembersScreen* screen
            = openOn(Json::array({membershipJson(31, "pending"), membershipJson(32, "pending")}));
        QVERIFY(screen);
        app->fake.reply(QStringLiteral("POST"), QStringLiteral("owner/memberships/32/approve"),
                        FakeReply::json(200, envelope(membershipJson(32, "approved"))));
        PagedListView* list = screen->list();
        // Row 1 is never made current, so its card is only a drawing in the list and has no live
        // button to press.
        const QRect row = list->recordRect(1);
        // Builds a twin of the drawn card to find out where its button is. The same record at the
        // same width gives the same layout.
        StaffMembershipCard drawn(app->container.read(imageLoaderProvider),
                                  StaffMembership::fromJson(membershipJson(32, "pending")), false, {});
        drawn.resize(row.width(), drawn.heightForWidth(row.width()));
        drawn.grab();  // lays it out, as drawing the list does
        AppButton* approve = drawn.button(StaffMembershipAction::Approve);
        // The button's centre is first found within the card and then moved by the row's corner,
        // which gives a point in the viewport.
        const QPoint at = row.topLeft() + approve->mapTo(&drawn, approve->rect().center());
        // The click goes to the viewport, not to a widget of the card, so the list has to work out
        // row and button by itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(waitUntil([&] { return posts(QStringLiteral("owner/memberships/32/approve")).size() == 1; }));
        QVERIFY(posts(QStringLiteral("owner/memberships/31/approve")).isEmpty());
    }

    // A card too tall to keep as a picture is drawn from its widget, only what shows;
    // a click still finds its button.
    void aClickOnATallCardRunsItsButton()
    {
        // The reason is 12 characters repeated 700 times, 8400 in all, which makes the card tall
        // by text alone. The flag gives it a button to click.
        const Json tallCancelled = membershipJson(
            33, "cancelled",
            {{"can_deactivate", true}, {"notes", QStringLiteral("Moved away. ").repeated(700).toStdString()}});
        StaffMembersScreen* screen = openOn(Json::array({tallCancelled}));
        QVERIFY(screen);
        PagedListView* list = screen->list();
        // Makes sure that the card really passes the limit. If the limit were raised, the test
        // would otherwise go on passing through the picture path.
        QVERIFY(list->recordRect(0).height() > StaffMembershipDelegate::pictureLimit + StaffMembershipDelegate::gap);
        // The top of the card fills the viewport at first, so the list is scrolled to its end to
        // bring the button into view.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        settle();
        // Read again after scrolling, because the rectangle is relative to the viewport and its
        // top is now negative.
        const QRect row = list->recordRect(0);
        StaffMembershipCard drawn(app->container.read(imageLoaderProvider), StaffMembership::fromJson(tallCancelled),
                                  false, {});
        // The row's height includes the gap, which isn't part of the card.
        drawn.resize(row.width(), row.height() - StaffMembershipDelegate::gap);
        drawn.grab();
        AppButton* button = drawn.button(StaffMembershipAction::Deactivate);
        QVERIFY(button);
        const QPoint at = row.topLeft() + button->mapTo(&drawn, button->rect().center());
        QVERIFY(list->viewport()->rect().contains(at));

        // What shows of the row is the card as it draws itself.
        const QRect shown = QRect(row.topLeft(), drawn.size()) & list->viewport()->rect();
        const QImage onScreen = list->viewport()->grab(shown).toImage().convertToFormat(QImage::Format_RGB32);
        QImage expected(shown.size(), QImage::Format_RGB32);
        // The card is rendered below without a background of its own, so whatever it leaves
        // unpainted must already have the list's colour.
        expected.fill(list->viewport()->palette().color(QPalette::Window));
        QPainter painter(&expected);
        drawn.render(&painter, QPoint(), QRegion(shown.translated(-row.topLeft())), QWidget::DrawChildren);
        // The painter must let go of the image before its pixels are read.
        painter.end();
        // Edges blended through a picture may differ by a shade.
        QCOMPARE(onScreen.size(), expected.size());
        qsizetype different = 0;
        for (int y = 0; y < onScreen.height(); ++y)
            for (int x = 0; x < onScreen.width(); ++x) {
                const QRgb a = onScreen.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                // A pixel counts as different when one channel is off by more than 8 of 255.
                if (qAbs(qRed(a) - qRed(b)) > 8 || qAbs(qGreen(a) - qGreen(b)) > 8 || qAbs(qBlue(a) - qBlue(b)) > 8)
                    ++different;
            }
        // Fewer than one pixel in a thousand may differ, for example under 480 in a visible part
        // of 800 by 600.
        QVERIFY2(different < onScreen.width() * onScreen.height() / 1000, qPrintable(QString::number(different)));

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(waitUntil([&] { return overlay<StaffDeactivateSheet>() != nullptr; }));
    }

    void enterOnACardApprovesNothingAndTabReachesItsButtons()
    {
        StaffMembersScreen* screen
            = openOn(Json::array({membershipJson(31, "pending", {{"payment_proof_url", "http://127.0.0.1:1/r.jpg"}})}));
        QVERIFY(screen);
        StaffMembershipCard* card = cardAt(screen, 0);
        // The keys below go to the list, as they would for someone moving through the rows.
        QVERIFY(screen->list()->hasFocus());
        // Enter on a row must not decide anything, since approving asks no question and would be
        // sent at once.
        QTest::keyClick(screen->list(), Qt::Key_Return);
        settle();
        QVERIFY(app->fake.requestsTo(QStringLiteral("POST"), QStringLiteral("owner/memberships/31/approve")).isEmpty());
        QVERIFY(!overlays()->hasOpenOverlay());

        QStringList reached;
        for (int i = 0; i < 3; ++i) {
            // The focus moves with each press, so the receiver is looked up again every time. The
            // order puts the proof before the two decisions, and rejecting before approving.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(reached, (QStringList{"staffProofTile", "staffMembershipReject", "staffMembershipApprove"}));
        QCOMPARE(card->button(StaffMembershipAction::Approve)->accessibleName(),
                 QStringLiteral("Approve: Ayesha Khan"));
    }

    void theProofZoomsPansAndCloses()
    {
        StaffMembersScreen* screen
            = openOn(Json::array({membershipJson(31, "pending", {{"payment_proof_url", "http://127.0.0.1:1/r.jpg"}})}));
        QVERIFY(screen);
        cardAt(screen, 0)->proofTile()->click();
        QVERIFY(waitUntil([&] { return overlay<StaffProofDialog>() != nullptr; }));
        StaffProofImageView* image = overlay<StaffProofDialog>()->imageView();
        QCOMPARE(image->scale(), 1.0);
        // Zooming in comes first, because the drag below is expected to move the picture only once
        // it is larger than its frame.
        turnWheel(image, 3);
        QVERIFY(image->scale() > 1.5);
        const QPointF before = image->offset();
        QTest::mousePress(image, Qt::LeftButton, {}, image->rect().center());
        QTest::mouseMove(image, image->rect().center() + QPoint(30, 20));
        QTest::mouseRelease(image, Qt::LeftButton, {}, image->rect().center() + QPoint(30, 20));
        QVERIFY(image->offset() != before);
        // Far more steps back than were made forward: the scale stops at 1 and the offset returns
        // to zero, so the picture can't be left off centre.
        turnWheel(image, -20);
        QCOMPARE(image->scale(), 1.0);
        QCOMPARE(image->offset(), QPointF(0, 0));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return !overlays()->hasOpenOverlay(); }));
        // Opened a second time to try the other way out, the close button. It also shows that the
        // tile still works after the first closing.
        cardAt(screen, 0)->proofTile()->click();
        QVERIFY(waitUntil([&] { return overlay<StaffProofDialog>() != nullptr; }));
        overlay<StaffProofDialog>()->closeButton()->click();
        QVERIFY(waitUntil([&] { return !overlays()->hasOpenOverlay(); }));
    }
};

// Supplies main() with a QApplication, which the widgets need. The test class with its Q_OBJECT
// stands in this source file and not in a header, so the moc output has to be included after it.
QTEST_MAIN(TestStaffMembersScreen)
#include "tst_staff_members_screen.moc"
