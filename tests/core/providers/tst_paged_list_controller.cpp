/*
 * Drives a paged list controller step by step: ScriptedPages holds every fetch open, and the test
 * decides when, in what order and with what result it is answered. State is read straight after
 * spawn() and straight after an answer, with no waiting in between, so both have to take effect at
 * once. The cases cover the paging defaults, appending, failures, a reset with a fetch in flight,
 * and deletion before the answer.
 */
#include <QtTest>

#include "providers/paged_list_controller.h"
#include "support/scripted_pages.h"
#include "support/test_helpers.h"

#include <stdexcept>

namespace {

using Controller = PagedListController<int>;

// A controller over scripted pages that counts its notifications.
struct Fixture
{
    ScriptedPages<int> pages;
    // Built from pages, so pages must stay declared above it: members are constructed in this
    // order and destroyed in reverse.
    Controller controller{pages.fetch()};
    int notifications = 0;

    Fixture()
    {
        QObject::connect(&controller, &PagedListControllerBase::changed, [this] { ++notifications; });
    }
};

}  // namespace

Q_DECLARE_METATYPE(std::exception_ptr)

class TestPagedListController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageResultFromAnAnswer_data()
    {
        QTest::addColumn<QByteArray>("meta");
        QTest::addColumn<qint64>("lastPage");
        QTest::addColumn<qint64>("total");
        // Three records fetched as page 2.
        QTest::newRow("paging block") << QByteArray(R"({"pagination":{"last_page":5,"total":97}})") << qint64(5)
                                      << qint64(97);
        // Without a paging block the asked page 2 becomes the last page, and the three records
        // become the total.
        QTest::newRow("no paging block: ends here, counts this page") << QByteArray("{}") << qint64(2) << qint64(3);
        // Each value falls back by itself: the given total of 40 stays although the last page
        // comes from the asked page.
        QTest::newRow("total without last page")
            << QByteArray(R"({"pagination":{"total":40}})") << qint64(2) << qint64(40);
    }

    void pageResultFromAnAnswer()
    {
        QFETCH(QByteArray, meta);
        QFETCH(qint64, lastPage);
        QFETCH(qint64, total);
        const auto result
            = PageResult<int>::fromPage({7, 8, 9}, Pagination::fromJson(Json::parse(meta.toStdString())), 2);
        QCOMPARE(result.items, (QList<int>{7, 8, 9}));
        QCOMPARE(result.lastPage, lastPage);
        QCOMPARE(result.total, total);
    }

    void pagesAppendUntilTheLast()
    {
        Fixture f;
        Outcome reset;
        spawn(capture(f.controller.reset(), reset));
        QCOMPARE(f.pages.count(), 1);
        QCOMPARE(f.pages.pageOf(0), 1);
        QVERIFY(f.controller.isLoading());
        QVERIFY(!reset.done);

        // Records 1 to 20 of 35, with page 2 as the last, so one page of 15 is still due.
        f.pages.answerLast({numbered(1, 20), 2, 35});
        QVERIFY(reset.done);
        QCOMPARE(f.controller.itemCount(), 20);
        QCOMPARE(f.controller.page(), 1);
        QVERIFY(f.controller.isLoaded());
        QVERIFY(!f.controller.isLoading());

        spawn(f.controller.loadMore());
        spawn(f.controller.loadMore());  // one fetch at a time
        QCOMPARE(f.pages.count(), 2);
        QCOMPARE(f.pages.pageOf(1), 2);
        // 20 + 15 records make up the total of 35 and page 2 is the last, so the loadMore() below
        // must not fetch.
        f.pages.answerLast({numbered(21, 15), 2, 35});
        QCOMPARE(f.controller.items(), numbered(1, 35));
        QCOMPARE(f.controller.total(), 35);
        QVERIFY(!f.controller.hasMorePages());

        spawn(f.controller.loadMore());
        QCOMPARE(f.pages.count(), 2);
    }

    void aFailedPageKeepsTheRecordsAndIsAskedAgain_data()
    {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("service failure") << std::make_exception_ptr(DataException(500, QStringLiteral("Server error")))
                                         << QStringLiteral("Server error");
        QTest::newRow("any other failure") << std::make_exception_ptr(std::runtime_error("parse")) << QString();
    }

    void aFailedPageKeepsTheRecordsAndIsAskedAgain()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, errorText);
        Fixture f;
        spawn(f.controller.reset());
        f.pages.answerLast({numbered(1, 20), 3, 60});
        spawn(f.controller.loadMore());
        f.pages.failLast(failure);

        // The optional must hold a value in both rows, which is how a failure without a text still
        // shows. The runtime_error's own "parse" is not passed on.
        QCOMPARE(f.controller.errorText(), std::optional<QString>(errorText));
        QCOMPARE(f.controller.itemCount(), 20);
        QCOMPARE(f.controller.page(), 1);
        QVERIFY(!f.controller.isLoading());

        spawn(f.controller.loadMore());
        // The failure left page() at 1, so the page asked for is 2 again and not 3.
        QCOMPARE(f.pages.pageOf(f.pages.count() - 1), 2);
        QVERIFY(!f.controller.errorText());  // cleared while it loads
    }

    void aResetDropsThePageInFlight()
    {
        Fixture f;
        spawn(f.controller.reset());
        f.pages.answerLast({numbered(1, 20), 5, 100});
        spawn(f.controller.loadMore());
        f.pages.answerLast({numbered(21, 20), 5, 100});
        spawn(f.controller.loadMore());  // page 3 in flight
        // Index of the open fetch: pages 1 and 2 took indexes 0 and 1, so this is 2, and the reset
        // below brings the count to 4.
        const qsizetype page3 = f.pages.count() - 1;
        QCOMPARE(f.pages.pageOf(page3), 3);

        spawn(f.controller.reset());
        QCOMPARE(f.pages.count(), page3 + 2);
        QCOMPARE(f.pages.pageOf(page3 + 1), 1);  // the new run starts at once
        QCOMPARE(f.controller.itemCount(), 0);

        // Read after the reset, so the reset's own notifications are left out; the late page 3
        // must add none.
        const int before = f.notifications;
        f.pages.answer(page3, {numbered(41, 20), 5, 100});
        QCOMPARE(f.notifications, before);
        QCOMPARE(f.controller.itemCount(), 0);
        QVERIFY(f.controller.isLoading());

        f.pages.answerLast({numbered(1001, 20), 2, 40});
        QCOMPARE(f.controller.items().first(), 1001);
        QCOMPARE(f.controller.itemCount(), 20);
        QCOMPARE(f.controller.lastPage(), 2);
    }

    void aResetMayGiveANewFetch()
    {
        Fixture f;
        ScriptedPages<int> filtered;
        spawn(f.controller.reset());
        // Swaps the fetch while the first one is still unanswered; the old script must stay at one
        // request.
        spawn(f.controller.reset(filtered.fetch()));
        QCOMPARE(f.pages.count(), 1);
        QCOMPARE(filtered.count(), 1);
        filtered.answerLast({{5}, 1, 1});
        spawn(f.controller.reset());  // keeps the new one
        QCOMPARE(filtered.count(), 2);
    }

    void anAnswerAfterTheControllerIsGoneChangesNothing()
    {
        ScriptedPages<int> pages;
        auto* controller = new Controller(pages.fetch());
        int notifications = 0;
        connect(controller, &PagedListControllerBase::changed, this, [&] { ++notifications; });
        spawn(controller->reset());
        // Deleted while its fetch is suspended. The script is a separate local, so it can still
        // answer, and the resumed code must not touch the deleted controller.
        delete controller;
        const int before = notifications;
        pages.answerLast({numbered(1, 20), 2, 40});
        QCOMPARE(notifications, before);
    }
};

QTEST_GUILESS_MAIN(TestPagedListController)
#include "tst_paged_list_controller.moc"
