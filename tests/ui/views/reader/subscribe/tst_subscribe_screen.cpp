/*
 * Drives the subscribe screen inside an app window whose network is a fake service, then checks
 * what the reader sees and what form went out. Before a test row, init builds a new window, image
 * picker, temporary folder and signed-in session and sets the usual replies; a test may replace
 * those replies, then calls open, acts through the click helpers and usually ends with send. Open
 * returns after the payment methods' load has ended, and send after nothing is in flight, so
 * checks made straight after them see a settled page. A request that succeeds closes the page, so
 * the screen is looked up anew at each use and a null result means it has gone.
 */
#include <QtTest>

#include "models/membership_route_args.h"
#include "platform/platform_services.h"
#include "repository/member_actions_repository.h"
#include "route/route_names.h"
#include "support/app_window_fixture.h"
#include "support/session_fixture.h"
#include "support/test_helpers.h"
#include "support/test_image_picker.h"
#include "support/widget_test_helpers.h"
#include "theme/screen_util.h"
#include "views/reader/libraries/library_detail_body.h"
#include "views/reader/libraries/library_detail_screen.h"
#include "views/reader/subscribe/subscribe_parts.h"
#include "views/reader/subscribe/subscribe_screen.h"
#include "widgets/buttons.h"
#include "widgets/custom_toast.h"
#include "widgets/detail_parts.h"
#include "widgets/notes.h"
#include "widgets/tap_card.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

// QtTest keeps table cells as QVariant values, so a type used in addColumn and QFETCH has to be
// known to the meta-type system. These two serve the optional plan ids and the service's error
// objects.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const QString get = QStringLiteral("GET");
const QString post = QStringLiteral("POST");
// The 7 in both paths has to match the libraryId that argsFor gives the screen; otherwise the
// replies set in init and the counts in sent() would belong to another library.
const QString methodsPath = QStringLiteral("libraries/7/payment-methods");
const QString subscribePath = QStringLiteral("libraries/7/subscriptions");

// The messages are compared letter by letter, typographic apostrophe included, so rewording them
// on the screen means changing them here too.
const QString chooseMethodText = QStringLiteral("Choose how you paid.");
const QString addReceiptText = QStringLiteral("Add a photo of your payment receipt.");
const QString unreadableText = QStringLiteral("This image can’t be read. Choose it again.");

// Wraps a payload in the envelope that the fake service's successful reads use; error replies are
// written out by the tests themselves.
Json ok(const Json& data)
{
    return {{"success", true}, {"data", data}};
}

// The currency depends on whether a price is present, not on its value: a price of 0 still carries
// PKR, while a plan without a price has no currency either.
MembershipPlan plan(const char* id, const char* name, std::optional<double> price, std::optional<qint64> days = 30,
                    std::optional<qint64> limit = 3)
{
    return MembershipPlan{.id = QString::fromUtf8(id),
                          .name = QString::fromUtf8(name),
                          .price = price,
                          .currency = price ? std::optional<QString>(QStringLiteral("PKR")) : std::nullopt,
                          .storedDurationDays = days,
                          .borrowingLimit = limit};
}

// The ids 3 and 4 of this plan and the next come back in the expected forms as
// subscription_package_id, so changing them here breaks those rows.
MembershipPlan monthly()
{
    return plan("3", "Monthly", 500);
}
// Free by a price of 0 rather than by a missing price. One day and one book also make it the row
// that checks the singular wording.
MembershipPlan dayPass()
{
    return plan("4", "Day pass", 0, 1, 1);
}

// Leaving out planId stands for a reader who asked for no plan in particular; with a single plan
// in the list the screen then chooses that one itself.
SubscribeArgs argsFor(QList<MembershipPlan> plans, std::optional<QString> planId = std::nullopt)
{
    return SubscribeArgs{.libraryId = 7,
                         .libraryDisplayName = QStringLiteral("Central Library"),
                         .plans = std::move(plans),
                         .planId = std::move(planId)};
}

// The first method has instructions and the second has none, which gives both shapes of the
// details text. The ids are one more than the list positions, so the option at index 1 is the
// method with id 2.
Json methods()
{
    return Json::array({{{"id", 1},
                         {"name", "JazzCash"},
                         {"details", "0300 1234567 · Central Library"},
                         {"instructions", "Put your name in the note."}},
                        {{"id", 2}, {"name", "Bank transfer"}, {"details", "PK36 SCBL 0000 0011 2345 6702"}}});
}

// Deletes the prepared receipt once the screen has checked it, then sends as usual:
// the file is gone by the time the request is built.
class VanishingReceiptRepository : public MemberActionsRepository
{
public:
    using MemberActionsRepository::MemberActionsRepository;

    // This is a plain function handing on the base class's task, so the file is removed at the
    // moment of the call, before the base starts on the request. The path is passed on unchanged
    // and now names a file that does not exist. Without a receipt it behaves just like the base.
    QCoro::Task<QString> apiSubscribe(qint64 libraryId, std::optional<qint64> paymentMethodId, QString planId,
                                      std::optional<QString> receiptPath) override
    {
        if (receiptPath)
            QFile::remove(*receiptPath);
        return MemberActionsRepository::apiSubscribe(libraryId, paymentMethodId, planId, receiptPath);
    }
};

}  // namespace

// Joining a library in the root stack over the fake service: which plan is chosen at
// the start, what a paid plan needs before anything is sent, the receipt's upload,
// the service's refusals, the payment methods' load, and the way back to the library
// page.
class TestSubscribeScreen : public QObject
{
    Q_OBJECT

private:
    // Owns the window, navigator, container and fake service of the running test; it is replaced
    // for each row, so recorded requests and routes never carry over.
    std::unique_ptr<AppWindowFixture> app;
    // Shared with PlatformServices, where the screen gets its picker, so the tests can set the
    // next pick and read the recorded requests on the same object.
    std::shared_ptr<TestImagePicker> picker;
    // Holds the pictures the tests write as picks. The folder is deleted with the object, so it
    // has to outlast the window that may still read from it.
    std::unique_ptr<QTemporaryDir> files;

    // Returns null before the page is built and again after it has closed. Tests should call it
    // afresh after a send instead of keeping the pointer.
    SubscribeScreen* screen() const
    {
        return app->window.findChild<SubscribeScreen*>(QStringLiteral("subscribeScreen"));
    }
    // Counts posts that reached the fake service. A request that fails while it is being built on
    // the client is not in this number.
    qsizetype sent() const { return app->fake.requestsTo(post, subscribePath).size(); }

    // Pushes the route with its arguments and comes back once the page is visible and its payment
    // methods have been dealt with.
    void open(const SubscribeArgs& args)
    {
        app->navigator->pushNamed(RouteNames::subscribe, QVariant::fromValue(args));
        QVERIFY(waitUntil([&] { return screen() && screen()->isVisible(); }));
        // The load can end in three ways: options to choose from, a failure, or a note that the
        // library has no methods. Waiting for options alone would time out in the tests of the
        // other two.
        QVERIFY(waitUntil([&] {
            return !screen()->methodOptions().isEmpty() || screen()->methodsFailed()
                || screen()->findChild<QWidget*>(QStringLiteral("noPaymentMethods"));
        }));
        settle();
    }

    // Finds a row by plan id, so a test need not depend on the order of the rows; null when no row
    // has that id.
    PlanOption* planOption(const QString& id) const
    {
        for (PlanOption* option : screen()->planOptions())
            if (option->plan().id == id)
                return option;
        return nullptr;
    }

    // The index counts from zero in the order of methods() and must be within the loaded options,
    // as at() does not accept one outside the list.
    void chooseMethod(int index) { QTest::mouseClick(screen()->methodOptions().at(index), Qt::LeftButton); }

    // Picks a file through the screen's receipt button, as the reader does; none cancels.
    void pickFile(const std::optional<QString>& path)
    {
        // The picker has to know its answer before the click, because the click is what asks for
        // it.
        picker->nextPick = path;
        // Requests pile up over a test, so the wait compares with the count before this click.
        // Waiting for a request rather than for a receipt also lets a cancelled or refused pick
        // end it.
        const qsizetype asked = picker->requests.size();
        screen()->receiptButton()->click();
        QVERIFY(waitUntil([&] { return picker->requests.size() > asked; }));
        settle();
    }

    // For tests in which the pick must succeed: it checks that the screen took the receipt. The
    // file name matters, since it reappears in the form with the ending changed, receipt.png as
    // receipt.jpg.
    void pickPng(QSize size = QSize(1200, 900), const QString& name = QStringLiteral("receipt.png"))
    {
        pickFile(writeTestPng(files->path(), name, size));
        QVERIFY(screen()->receiptPath());
    }

    // Clicks send and waits until nothing is being sent any more.
    void send()
    {
        // A refusal on the page itself never starts sending, so the wait below ends at once for
        // it. Tests expecting that nothing goes out therefore add a short pause of their own.
        screen()->sendButton()->click();
        // A request that went closes the page.
        QVERIFY(waitUntil([&] { return !screen() || !screen()->isSending(); }));
        settle();
    }

private Q_SLOTS:
    // Runs before each row of each test. Theme, picker and session are in place before a screen is
    // opened, and the replies describe the plain case: two payment methods and an accepted
    // request.
    void init()
    {
        useKitTheme();
        app = std::make_unique<AppWindowFixture>();
        app->window.resize(1100, 900);
        picker = std::make_shared<TestImagePicker>();
        PlatformServices::registerImagePicker(picker);
        files = std::make_unique<QTemporaryDir>();
        storeSignedInSession(app->container, QStringLiteral("reader-token"));
        // A later reply for the same route takes the place of this one, while replyOnce answers a
        // single request and then lets this one stand again.
        app->fake.reply(get, methodsPath, FakeReply::json(200, ok(methods())));
        app->fake.reply(post, subscribePath,
                        FakeReply::json(201, {{"success", true}, {"message", "Request received"}}));
    }

    // Takes things down in the order of their use: first the window, then the picker, then the
    // folder with the picked files. The theme is set again at the end because some tests switch it
    // to Urdu.
    void cleanup()
    {
        // Waiting for a send in flight keeps its reply from arriving while the window is being
        // destroyed. There is no screen when the request already closed the page.
        if (screen())
            QVERIFY(waitUntil([&] { return !screen()->isSending(); }));
        settle();
        app.reset();
        picker.reset();
        files.reset();
        useKitTheme();
    }

    // The plan asked for, else the only one there is, else none: then nothing can be
    // sent until a plan is tapped.
    void preselection_data()
    {
        QTest::addColumn<QList<MembershipPlan>>("plans");
        QTest::addColumn<std::optional<QString>>("asked");
        QTest::addColumn<std::optional<QString>>("chosen");
        const QList<MembershipPlan> three{monthly(), dayPass(), plan("5", "Yearly", 4000)};
        // A cell must have exactly its column's type, so the empty case is a typed optional; a
        // bare std::nullopt would not match. The filled cells are wrapped for the same reason.
        const std::optional<QString> none;
        QTest::newRow("the plan asked for") << three << std::optional<QString>("4") << std::optional<QString>("4");
        QTest::newRow("an unknown plan among three") << three << std::optional<QString>("9") << none;
        QTest::newRow("nothing asked among three") << three << none << none;
        // Plan 9 does not exist, but Monthly is the sole choice, so its id 3 is chosen in spite of
        // what was asked.
        QTest::newRow("an unknown plan, but only one")
            << QList<MembershipPlan>{monthly()} << std::optional<QString>("9") << std::optional<QString>("3");
        QTest::newRow("nothing asked, only one")
            << QList<MembershipPlan>{dayPass()} << none << std::optional<QString>("4");
        QTest::newRow("no plans at all") << QList<MembershipPlan>{} << std::optional<QString>("3") << none;
    }

    void preselection()
    {
        QFETCH(QList<MembershipPlan>, plans);
        QFETCH(std::optional<QString>, asked);
        QFETCH(std::optional<QString>, chosen);
        open(argsFor(plans, asked));
        // Both sides are optional ids, so one comparison covers a chosen plan and none at all.
        QCOMPARE(screen()->chosenPlan() ? screen()->chosenPlan()->id : std::nullopt, chosen);
        QCOMPARE(screen()->planOptions().size(), plans.size());
        for (PlanOption* option : screen()->planOptions()) {
            // The plans in this table all have ids, so with an empty chosen value the comparison
            // is false for each row and none may be marked.
            QCOMPARE(option->isSelected(), option->plan().id == chosen);
            QCOMPARE(option->mark()->isOn(), option->plan().id == chosen);
        }
        QCOMPARE(screen()->sendButton()->isEnabled(), chosen.has_value());
        QCOMPARE(screen()->sendButton()->label(), QStringLiteral("Send membership request"));
        // The tapping part is for lists where nothing was chosen at the start; with no plans there
        // is no last row to tap.
        if (chosen || plans.isEmpty())
            return;
        // Tapping a row chooses its plan and lets the request go.
        QTest::mouseClick(screen()->planOptions().last(), Qt::LeftButton);
        QCOMPARE(screen()->chosenPlan()->id, plans.last().id);
        QVERIFY(screen()->planOptions().last()->isSelected());
        QVERIFY(screen()->sendButton()->isEnabled());
    }

    // A plan row: its length and limit by the stored values, and its price.
    void planRows_data()
    {
        QTest::addColumn<MembershipPlan>("shown");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("price");
        // The length and the limit are joined by a dot, and one that is missing is left out
        // together with the dot. A whole price shows no decimals: 500 becomes PKR 500.
        QTest::newRow("paid, several days and books") << monthly() << "30 days · up to 3 books at a time"
                                                      << "PKR 500";
        QTest::newRow("one day, one book, price 0") << dayPass() << "1 day · up to 1 book at a time"
                                                    << "Free";
        // A missing price reads the same as a price of 0, and with neither length nor limit the
        // details line is empty.
        QTest::newRow("no length, no limit, no price")
            << plan("6", "Open", std::nullopt, std::nullopt, std::nullopt) << ""
            << "Free";
        // Six months are given as value and type while the stored day count is unset, so no length
        // appears. The price has no currency to put in front, and its fraction brings two
        // decimals: 2500.5 becomes 2,500.50.
        QTest::newRow("a months plan shows no day count") << MembershipPlan{.id = QStringLiteral("7"),
                                                                            .price = 2500.5,
                                                                            .durationValue = 6,
                                                                            .durationType = QStringLiteral("months")}
                                                          << ""
                                                          << "2,500.50";
    }

    void planRows()
    {
        QFETCH(MembershipPlan, shown);
        QFETCH(QString, details);
        QFETCH(QString, price);
        open(argsFor({shown}));
        PlanOption* row = screen()->planOptions().first();
        QCOMPARE(row->findChild<QLabel*>(QStringLiteral("planDetails"))->text(), details);
        QCOMPARE(row->findChild<QLabel*>(QStringLiteral("planPrice"))->text(), price);
    }

    // A paid plan needs a way of payment and a receipt: what is missing is said in its
    // place, and nothing goes out. A free plan sends neither, even when both were
    // chosen under a paid plan before.
    void paymentChecks_data()
    {
        // The first three columns are the reader's steps, the next two the messages expected, and
        // the last the form. An empty form goes with the rows where a message stops the request.
        QTest::addColumn<bool>("withMethod");
        QTest::addColumn<bool>("withReceipt");
        QTest::addColumn<bool>("thenFree");
        QTest::addColumn<QString>("methodError");
        QTest::addColumn<QString>("receiptError");
        QTest::addColumn<QStringList>("form");
        QTest::newRow("paid, neither") << false << false << false << chooseMethodText << addReceiptText
                                       << QStringList();
        QTest::newRow("paid, no receipt") << true << false << false << "" << addReceiptText << QStringList();
        QTest::newRow("paid, no method") << false << true << false << chooseMethodText << "" << QStringList();
        // A file part is written as field name, @ and file name. The picked receipt.png goes out
        // as receipt.jpg because the picker prepares a JPEG.
        QTest::newRow("paid, both") << true << true << false << ""
                                    << ""
                                    << QStringList{"subscription_package_id=3", "payment_method_id=1",
                                                   "transaction_screenshot@receipt.jpg"};
        QTest::newRow("free, nothing chosen") << false << false << true << ""
                                              << "" << QStringList{"subscription_package_id=4"};
        // The method and receipt are chosen under plan 3 before the switch to plan 4, so this row
        // shows that leftover choices are kept out of a free plan's form.
        QTest::newRow("free after choosing both") << true << true << true << ""
                                                  << "" << QStringList{"subscription_package_id=4"};
    }

    void paymentChecks()
    {
        QFETCH(bool, withMethod);
        QFETCH(bool, withReceipt);
        QFETCH(bool, thenFree);
        QFETCH(QString, methodError);
        QFETCH(QString, receiptError);
        QFETCH(QStringList, form);
        // With two plans nothing would be chosen by itself, so plan 3 is asked for to start from
        // the paid one.
        open(argsFor({monthly(), dayPass()}, QStringLiteral("3")));
        if (withMethod)
            chooseMethod(0);
        if (withReceipt)
            pickPng();
        // This comes after the method and receipt steps on purpose: they belong to the paid plan,
        // and the free plan must be the last choice before sending.
        if (thenFree)
            QTest::mouseClick(planOption(QStringLiteral("4")), Qt::LeftButton);
        send();
        // After a request that went there is no screen left to ask, which counts as having no
        // message.
        QCOMPARE(screen() ? screen()->methodErrorText() : QString(), methodError);
        QCOMPARE(screen() ? screen()->receiptErrorText() : QString(), receiptError);
        if (!methodError.isEmpty() || !receiptError.isEmpty()) {
            // Gives a request that was started against the rule time to reach the fake service; a
            // count taken at once could be 0 merely because it was early.
            QTest::qWait(50);
            QCOMPARE(sent(), 0);
            // A label is to be visible exactly when its text is expected, so comparing visibility
            // with emptiness checks both directions.
            QVERIFY(screen()->findChild<QLabel*>(QStringLiteral("receiptError"))->isVisible()
                    != receiptError.isEmpty());
            QVERIFY(screen()->findChild<QLabel*>(QStringLiteral("paymentMethodError"))->isVisible()
                    != methodError.isEmpty());
            return;
        }
        QCOMPARE(sent(), 1);
        // The parts are compared as an ordered list, so their order and the absence of extra parts
        // are checked along with the values.
        QCOMPARE(app->fake.requestsTo(post, subscribePath).first().formParts(), form);
    }

    // The receipt is the picked picture prepared by the picker: a JPEG named after the
    // original, at most 1600 wide, sent as the last part of the form.
    void theReceiptUpload()
    {
        open(argsFor({monthly()}));
        chooseMethod(0);
        // The picture is wider than the limit of 1600, so it has to shrink by 0.4: 4000 by 3000
        // becomes 1600 by 1200, the size checked at the end. The space in the name checks that it
        // survives into the form.
        pickPng(QSize(4000, 3000), QStringLiteral("bank slip.png"));
        QCOMPARE(picker->requests.size(), 1);
        QCOMPARE(picker->requests.first().quality, 80);
        QCOMPARE(picker->requests.first().maxWidth, 1600);
        QVERIFY(screen()->receiptPreview());
        QVERIFY(screen()->receiptPreview()->hasPicture());
        QCOMPARE(screen()->receiptButton()->label(), QStringLiteral("Change image"));

        send();
        const RecordedRequest request = app->fake.requestsTo(post, subscribePath).first();
        QCOMPARE(
            request.formParts(),
            (QStringList{"subscription_package_id=3", "payment_method_id=1", "transaction_screenshot@bank slip.jpg"}));
        const MultipartPart* file = request.part(QStringLiteral("transaction_screenshot"));
        QCOMPARE(file->contentType, QByteArray("image/jpeg"));
        // Naming the format makes the decoder accept JPEG bytes only. A PNG sent under a JPEG
        // label would give a null image, and the size check below would fail.
        const QImage uploaded = QImage::fromData(file->data, "JPEG");
        QCOMPARE(uploaded.size(), QSize(1600, 1200));
    }

    // The file has a picture's name but plain text inside, so the refusal has to come from reading
    // its content, not from its ending.
    void aNonImageIsRefusedWhenPicked()
    {
        open(argsFor({monthly()}));
        chooseMethod(0);
        QFile notAPicture(files->filePath(QStringLiteral("receipt.png")));
        QVERIFY(notAPicture.open(QIODevice::WriteOnly));
        notAPicture.write("these are not the bytes of a picture");
        // Closing writes the buffered bytes out before the picker opens the file.
        notAPicture.close();
        pickFile(notAPicture.fileName());
        QCOMPARE(screen()->receiptPath(), std::optional<QString>());
        QCOMPARE(screen()->receiptErrorText(), unreadableText);
        QVERIFY(!screen()->receiptPreview());
        QCOMPARE(screen()->receiptButton()->label(), QStringLiteral("Add receipt"));
        // Sending without a receipt replaces the message about the unreadable file with the one
        // asking for a receipt, as the refused file was never kept.
        send();
        QTest::qWait(50);
        QCOMPARE(sent(), 0);
        QCOMPARE(screen()->receiptErrorText(), addReceiptText);
        // A cancelled pick changes nothing; a picture picked next is taken and clears the message.
        pickFile(std::nullopt);
        QCOMPARE(screen()->receiptErrorText(), addReceiptText);
        pickPng();
        QCOMPARE(screen()->receiptErrorText(), QString());
        QVERIFY(screen()->receiptPreview());
    }

    // The prepared file went away before sending: nothing goes out, the choice is
    // cleared and the reader is asked to pick it again.
    void aReceiptDeletedBeforeSending()
    {
        open(argsFor({monthly()}));
        chooseMethod(1);
        pickPng();
        // The path belongs to the prepared receipt the screen would send, not to the PNG the test
        // wrote, so removing it leaves the screen with a choice whose file is gone.
        QVERIFY(QFile::remove(*screen()->receiptPath()));
        send();
        QTest::qWait(50);
        QCOMPARE(sent(), 0);
        QCOMPARE(screen()->receiptPath(), std::optional<QString>());
        QCOMPARE(screen()->receiptErrorText(), unreadableText);
        QCOMPARE(screen()->methodErrorText(), QString());
        QVERIFY(!screen()->receiptPreview());
        QCOMPARE(screen()->receiptButton()->label(), QStringLiteral("Add receipt"));
        QCOMPARE(screen()->sendButton()->label(), QStringLiteral("Send membership request"));
        QVERIFY(screen()->sendButton()->isEnabled());
        // The message stands in the receipt's own place, so no toast is expected. This sets the
        // case apart from a file that vanishes later, while the request is being built.
        QVERIFY(!app->toast());
    }

    // Gone after the check, while the request is built: the client's own failure ends
    // "Sending…" and says so; the page stays open with every choice.
    void aReceiptThatVanishesWhileSending()
    {
        // The override is made before the screen opens so that the screen gets this repository. It
        // keeps the container's own network layer, which means the failure comes from the real
        // request building and not from a made-up error.
        app->container.overrideWith(memberActionsRepository, [](Ref& ref) -> std::shared_ptr<MemberActionsRepository> {
            return std::make_shared<VanishingReceiptRepository>(ref.watch(networkRepositoryProvider));
        });
        open(argsFor({monthly()}));
        chooseMethod(0);
        pickPng();
        send();
        // The request failed before it left the client, so the service has nothing recorded even
        // though sending had begun.
        QCOMPARE(sent(), 0);
        QVERIFY(app->toast());
        QCOMPARE(app->toast()->text(), QStringLiteral("Something went wrong"));
        QVERIFY(app->toast()->isError());
        QCOMPARE(screen()->sendButton()->label(), QStringLiteral("Send membership request"));
        QVERIFY(screen()->sendButton()->isEnabled());
        QCOMPARE(app->routes().last(), RouteNames::subscribe);
    }

    void aDoubleClickSendsOneRequest()
    {
        // The delay of 300 ms keeps the first request in flight while the other clicks arrive. The
        // reply has no message, which makes the page fall back on its own wording.
        app->fake.reply(post, subscribePath, FakeReply::json(201, {{"success", true}}).withDelay(300));
        // Puts a page beneath the subscribe page. The routes then drop from two to one when the
        // request closes it, and that is what the wait further down looks for.
        app->navigator->pushNamed(RouteNames::staffProfile);
        // A free plan can be sent at once, with no method or receipt to choose first.
        open(argsFor({dayPass()}));
        QTest::mouseDClick(screen()->sendButton(), Qt::LeftButton);
        QTest::mouseClick(screen()->sendButton(), Qt::LeftButton);
        // These two checks have to run before the delayed reply arrives, as the page is closed
        // afterwards.
        QCOMPARE(screen()->sendButton()->label(), QStringLiteral("Sending…"));
        QVERIFY(!screen()->sendButton()->isEnabled());
        QVERIFY(waitUntil([&] { return app->routes().size() == 1; }));
        QCOMPARE(sent(), 1);
        // No message from the service: the page's own.
        QCOMPARE(app->toast()->text(), QStringLiteral("Membership request sent. The library will review it."));
        QVERIFY(!app->toast()->isError());
    }

    // The service's word on a field shows in that field's place; the toast carries the
    // messages, and everything chosen stays for another try.
    void refusalsOfTheService_data()
    {
        // A null in this column means that the reply has no errors key at all, not an empty one.
        QTest::addColumn<Json>("errors");
        QTest::addColumn<QString>("methodError");
        QTest::addColumn<QString>("receiptError");
        QTest::addColumn<QString>("toast");
        // Field messages take the place of the general one in the toast, one per line; "You
        // already asked." does not appear although the reply carries it.
        QTest::newRow("both fields") << Json{{"payment_method_id", {"The method is not accepted."}},
                                             {"transaction_screenshot", {"The file must be an image."}}}
                                     << "The method is not accepted."
                                     << "The file must be an image."
                                     << "The method is not accepted.\nThe file must be an image.";
        // The page has no message place for the plan field, so the toast is the only one of the
        // three checked places to show it.
        QTest::newRow("another field only") << Json{{"subscription_package_id", {"This plan is closed."}}} << ""
                                            << ""
                                            << "This plan is closed.";
        // With no field messages to show, the toast uses the reply's general message.
        QTest::newRow("no fields") << Json(nullptr) << ""
                                   << ""
                                   << "You already asked.";
    }

    void refusalsOfTheService()
    {
        QFETCH(Json, errors);
        QFETCH(QString, methodError);
        QFETCH(QString, receiptError);
        QFETCH(QString, toast);
        Json body = {{"success", false}, {"message", "You already asked."}};
        if (!errors.is_null())
            body["errors"] = errors;
        app->fake.reply(post, subscribePath, FakeReply::json(422, body));
        open(argsFor({monthly()}));
        chooseMethod(1);
        pickPng();
        send();
        QCOMPARE(sent(), 1);
        QCOMPARE(screen()->methodErrorText(), methodError);
        QCOMPARE(screen()->receiptErrorText(), receiptError);
        QCOMPARE(app->toast()->text(), toast);
        QVERIFY(app->toast()->isError());
        // Index 1 was chosen, which is the method with id 2; the refusal must leave it, the
        // receipt and the button ready for another try.
        QCOMPARE(screen()->chosenMethod()->id, std::optional<qint64>(2));
        QVERIFY(screen()->receiptPath());
        QVERIFY(screen()->sendButton()->isEnabled());
        // Choosing a method again clears only the method's message.
        chooseMethod(0);
        QCOMPARE(screen()->methodErrorText(), QString());
        QCOMPARE(screen()->receiptErrorText(), receiptError);
    }

    void choosingAMethodShowsItsDetails()
    {
        open(argsFor({monthly()}));
        // Sending with nothing chosen first brings up the method message, so the choice below can
        // be seen to clear it.
        send();
        QCOMPARE(screen()->methodErrorText(), chooseMethodText);
        // The labels exist from the start and are hidden, and the same two are checked all the way
        // through: choosing a method changes which one is visible.
        const QList<QLabel*> details = screen()->findChildren<QLabel*>(QStringLiteral("paymentMethodDetails"));
        QCOMPARE(details.size(), 2);
        QVERIFY(!details[0]->isVisible() && !details[1]->isVisible());
        chooseMethod(0);
        QCOMPARE(screen()->methodErrorText(), QString());
        QVERIFY(screen()->methodOptions()[0]->isSelected() && !screen()->methodOptions()[1]->isSelected());
        QVERIFY(details[0]->isVisible() && !details[1]->isVisible());
        // Details and instructions are joined by an empty line. The second method has no
        // instructions, so its text further down is the details alone.
        QCOMPARE(details[0]->text(), QStringLiteral("0300 1234567 · Central Library\n\nPut your name in the note."));
        QVERIFY(details[0]->textInteractionFlags() & Qt::TextSelectableByMouse);
        chooseMethod(1);
        QVERIFY(!details[0]->isVisible() && details[1]->isVisible());
        QCOMPARE(details[1]->text(), QStringLiteral("PK36 SCBL 0000 0011 2345 6702"));
        // The amount comes from the chosen plan, so with Monthly the sentence names PKR 500.
        QCOMPARE(screen()->findChild<QLabel*>(QStringLiteral("paymentIntro"))->text(),
                 QStringLiteral("Pay PKR 500 to the library using one of these methods, then add a photo or screenshot "
                                "of the receipt."));
    }

    // A method's details start past its mark and keep their inset at the far edge, on
    // whichever side the page starts.
    void methodDetailsStartPastTheMark_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Urdu") << QStringLiteral("ur");
    }
    void methodDetailsStartPastTheMark()
    {
        QFETCH(QString, locale);
        // The locale is set again before the page is opened, so the page is laid out in its
        // direction from the start.
        useKitTheme(locale);
        open(argsFor({monthly()}));
        chooseMethod(0);
        settle();
        PaymentMethodOption* option = screen()->methodOptions().first();
        auto* details = screen()->findChild<QLabel*>(QStringLiteral("paymentMethodDetails"));
        QVERIFY(details->isVisible());
        // Geometry is given in the parent's coordinates, so comparing these two rectangles relies
        // on the option and its details label sharing a parent.
        const QRect mark = option->geometry();
        const QRect text = details->geometry();
        const bool rtl = locale == QStringLiteral("ur");
        // The start edge is the left one in English and the right one in Urdu. The same inset of
        // 38_w is measured from whichever applies, and 6_w from the opposite edge, so a layout
        // that fails to mirror breaks the Urdu row.
        QCOMPARE(rtl ? mark.right() - text.right() : text.left() - mark.left(), int(38_w));
        QCOMPARE(rtl ? text.left() - mark.left() : mark.right() - text.right(), int(6_w));
    }

    // The methods load at once, even for a free plan; a failure shows "Try again" only
    // once a paid plan is chosen, and a library without methods says so.
    void loadingTheMethods()
    {
        // One failing answer is queued, for the load that starts with the page. The retry later
        // gets the empty list queued for it.
        app->fake.replyOnce(get, methodsPath, FakeReply::json(500, {{"message", "Down"}}));
        // Plan 4 is free and chosen at the start, so the failed load has happened while its
        // section is still hidden.
        open(argsFor({monthly(), dayPass()}, QStringLiteral("4")));
        QCOMPARE(app->fake.requestsTo(get, methodsPath).size(), 1);
        QVERIFY(screen()->methodsFailed());
        QVERIFY(!screen()->paymentSection()->isVisible());
        QVERIFY(screen()->freeNote()->isVisible());
        QTest::mouseClick(planOption(QStringLiteral("3")), Qt::LeftButton);
        QVERIFY(screen()->paymentSection()->isVisible());
        QVERIFY(!screen()->freeNote()->isVisible());
        QVERIFY(screen()->retryButton() && screen()->retryButton()->isVisible());
        // A failed load is told inside the payment section alone.
        QVERIFY(!app->toast());

        app->fake.replyOnce(get, methodsPath, FakeReply::json(200, ok(Json::array())));
        screen()->retryButton()->click();
        QVERIFY(waitUntil([&] { return screen()->findChild<QLabel*>(QStringLiteral("noPaymentMethods")) != nullptr; }));
        QCOMPARE(screen()->findChild<QLabel*>(QStringLiteral("noPaymentMethods"))->text(),
                 QStringLiteral("This library hasn’t added a payment method yet. Please contact the library."));
        QVERIFY(!screen()->retryButton());
        // One load when the page opened and one for the retry; switching plans must not have
        // caused another.
        QCOMPARE(app->fake.requestsTo(get, methodsPath).size(), 2);
        // Without a method a paid request cannot go.
        pickPng();
        // A receipt has been picked, so the missing method is the one thing left to stop the
        // request.
        send();
        QCOMPARE(screen()->methodErrorText(), chooseMethodText);
        QCOMPARE(sent(), 0);
    }

    // From the library page's plan card to a sent request: the page gets true and
    // loads again; going back gives nothing and it does not.
    void theLibraryPageReloadsAfterARequest_data()
    {
        QTest::addColumn<bool>("sendIt");
        QTest::newRow("sent") << true;
        QTest::newRow("went back") << false;
    }

    void theLibraryPageReloadsAfterARequest()
    {
        QFETCH(bool, sendIt);
        // The service gives plan ids as numbers while the screen holds them as text: 4 here is
        // compared as "4" after the tap.
        const Json plans = Json::array({{{"id", 3}, {"name", "Monthly"}, {"price", 500}, {"currency", "PKR"}},
                                        {{"id", 4}, {"name", "Day pass"}, {"price", 0}}});
        // Answers for the library page's own loads. Books, events and subscriptions are empty, as
        // the test needs nothing but the two plan cards.
        app->fake.reply(get, QStringLiteral("libraries/7"),
                        FakeReply::json(200, ok({{"id", 7}, {"name", "Central Library"}})));
        app->fake.reply(get, QStringLiteral("books"), FakeReply::json(200, ok(Json::array())));
        app->fake.reply(get, QStringLiteral("events"), FakeReply::json(200, ok(Json::array())));
        app->fake.reply(get, QStringLiteral("libraries/7/plans"), FakeReply::json(200, ok(plans)));
        app->fake.reply(get, QStringLiteral("me/subscriptions"), FakeReply::json(200, ok(Json::array())));
        app->navigator->pushNamed(RouteNames::libraryDetail, QVariant::fromValue(qint64(7)));
        // Null until the page exists and has content, so the wait can ask again and again while
        // the page is loading.
        const auto body = [&] {
            auto* page = app->window.findChild<LibraryDetailScreen*>();
            return page ? page->content() : nullptr;
        };
        QVERIFY(waitUntil([&] { return body() && body()->planCards().size() == 2; }));
        // The second card is the day pass. It is free, so the request can be sent without a method
        // or a receipt.
        QTest::mouseClick(body()->planCards().at(1), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return screen() != nullptr; }));
        QCOMPARE(screen()->chosenPlan()->id, std::optional<QString>("4"));
        QCOMPARE(screen()->findChild<QLabel*>(QStringLiteral("libraryName"))->text(),
                 QStringLiteral("Central Library"));
        settle();
        // The count is taken after the page has settled, so that loads from opening it are not
        // mistaken for a reload.
        const qsizetype loads = app->fake.requestsTo(get, QStringLiteral("libraries/7")).size();

        if (sendIt)
            send();
        else
            QTest::keyClick(screen(), Qt::Key_Escape);
        // Sending and going back both end with the library page alone in the stack, so the routes
        // cannot tell the two apart; the number of loads does.
        QVERIFY(waitUntil([&] { return app->routes() == QStringList{RouteNames::libraryDetail}; }));
        // Leaves time for a reload to be recorded, and in the row that went back, for an unwanted
        // one to show itself.
        QTest::qWait(100);
        settle();
        QCOMPARE(app->fake.requestsTo(get, QStringLiteral("libraries/7")).size(), sendIt ? loads + 1 : loads);
        QCOMPARE(sent(), sendIt ? 1 : 0);
        // This text is the message of the reply set in init; when the service sends one, it is
        // shown instead of the page's own wording.
        if (sendIt)
            QCOMPARE(app->toast()->text(), QStringLiteral("Request received"));
    }

    // Under Urdu the page runs right to left; its texts stay English but for "Try again".
    void underUrdu()
    {
        useKitTheme(QStringLiteral("ur"));
        // The failed load is what brings up the retry button, whose label is the translated one
        // checked here. The sole plan is a paid one, so its payment section shows without a tap.
        app->fake.replyOnce(get, methodsPath, FakeReply::json(500, {{"message", "Down"}}));
        open(argsFor({monthly()}));
        QCOMPARE(screen()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(screen()->sendButton()->label(), QStringLiteral("Send membership request"));
        QCOMPARE(screen()->receiptButton()->label(), QStringLiteral("Add receipt"));
        QCOMPARE(screen()->retryButton()->label(), QStringLiteral("دوبارہ کوشش کریں"));
        QCOMPARE(screen()->paymentSection()->title(), QStringLiteral("Payment"));
        // The mark starts the row at the right, the price ends it at the left.
        PlanOption* row = screen()->planOptions().first();
        // Comparing with the middle of the row checks the side each part is on without tying the
        // test to exact sizes.
        QVERIFY(row->mark()->geometry().left() > row->width() / 2);
        QVERIFY(row->findChild<QLabel*>(QStringLiteral("planPrice"))->geometry().right() < row->width() / 2);
        send();
        QCOMPARE(screen()->receiptErrorText(), addReceiptText);
    }
};

// Makes a main function that creates the application and runs the slots above. The class is
// declared in a source file, so the moc output has to be included after it for its meta-object
// code to be compiled.
QTEST_MAIN(TestSubscribeScreen)
#include "tst_subscribe_screen.moc"
