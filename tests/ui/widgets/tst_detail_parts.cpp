/*
 * Exercises the pieces a detail page is built from: rows, titled sections, and the body that
 * switches between spinner, content and error. Most tests build the widgets directly and compare
 * visibility, geometry and clicks. The refresh test instead drives the body through a provider
 * whose answers are held back in completers, so the test decides when each load ends and how.
 * Those completers and the load counter are shared at file level; cleanup() answers and forgets
 * the completers after every test run, but the counter is not reset.
 */
#include <QtTest>

#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/provider.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/buttons.h"
#include "widgets/detail_parts.h"
#include "widgets/message_state_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The record a page loads; its content shows the number.
inline const StateProvider<int> recordIdProvider{"recordIdProvider", [](Ref&) { return 1; }};
// Counts runs of recordProvider over the whole process. The refresh test expects exactly 2 after
// its first invalidate, so another test that loads the provider earlier would break that count.
int loads = 0;
Completer<QString> pendingLoad;  // the latest load's answer
// Keeps every completer, since pendingLoad is overwritten by the next load and an older unanswered
// one could not be reached through it.
QList<Completer<QString>> loadsAsked;
inline const FutureProvider<QString> recordProvider{"recordProvider", [](Ref& ref) -> QCoro::Task<QString> {
                                                        // Watched before the first suspension, so a change
                                                        // of the id starts a new load. The value read here
                                                        // also belongs to this load alone, whatever the id
                                                        // becomes while it waits.
                                                        const int id = ref.watch(recordIdProvider);
                                                        ++loads;
                                                        pendingLoad = Completer<QString>();
                                                        loadsAsked.append(pendingLoad);
                                                        // The coroutine waits on its own copy, because a
                                                        // later load replaces pendingLoad. Completing
                                                        // pendingLoad still resumes this load as long as no
                                                        // newer one has started.
                                                        const Completer<QString> answer = pendingLoad;
                                                        const QString text = co_await answer;
                                                        co_return QStringLiteral("%1: %2").arg(id).arg(text);
                                                    }};

QWidget* contentFor(const QString& record)
{
    auto* label = new QLabel(record);
    label->setObjectName(QStringLiteral("record"));
    return label;
}

// The retry callback keeps the pointer, so the counter must outlive the body; the tests declare it
// first for that reason.
AsyncDetailBodyOptions bodyOptions(int* retries)
{
    return {.icon = AppIcon::MenuBook,
            .errorTitle = QStringLiteral("Couldn’t load this event."),
            .notFoundTitle = QStringLiteral("This event is no longer available."),
            .onRetry = [retries] { ++*retries; }};
}

}  // namespace

// These let test data columns and QFETCH carry the two types. The macro has to stand at global
// scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::exception_ptr)

class TestDetailParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }
    // Loads the test left unanswered finish, so none is left waiting.
    void cleanup()
    {
        // Qt Test calls this after each test function and each data row, when the test's local
        // container and body are already gone. The list also holds loads the test has answered, so
        // completing one a second time has to be harmless.
        for (Completer<QString>& load : loadsAsked)
            load.complete(QStringLiteral("the test ended"));
        loadsAsked.clear();
    }

    void aRowWithoutAValueTakesNoRoom_data()
    {
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<bool>("shown");
        QTest::newRow("none") << std::optional<QString>() << false;
        // A present but empty string hides the row just like no value, while blanks count as text:
        // the value is not trimmed.
        QTest::newRow("empty") << std::optional<QString>(QString()) << false;
        QTest::newRow("blanks") << std::optional<QString>(QStringLiteral("   ")) << true;
        QTest::newRow("text") << std::optional<QString>(QStringLiteral("Room 2")) << true;
    }

    void aRowWithoutAValueTakesNoRoom()
    {
        QFETCH(std::optional<QString>, value);
        QFETCH(bool, shown);
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        // Without spacing, any height beyond one row and the margins can only come from the second
        // row.
        layout->setSpacing(0);
        layout->addWidget(new DetailRow(QStringLiteral("City"), QStringLiteral("Lahore")));
        auto* row = new DetailRow(QStringLiteral("Room"), value);
        layout->addWidget(row);
        const int alone = DetailRow(QStringLiteral("City"), QStringLiteral("Lahore")).sizeHint().height();
        column.show();

        QCOMPARE(row->isVisible(), shown);
        // Both sides are booleans: the column must be taller than a single row exactly when the
        // second row is shown. A hidden row that still kept its space would fail here.
        QCOMPARE(column.sizeHint().height()
                     > alone + layout->contentsMargins().top() + layout->contentsMargins().bottom(),
                 shown);
        // Guards the dereference, as the "none" row holds no value.
        if (shown)
            QCOMPARE(row->value(), *value);
    }

    void aTappableRowTakesTheFocusAndActivates()
    {
        QWidget window;
        int taps = 0;
        // Created before the row, so that Tab moves from this button to the row: the tab order
        // follows creation order.
        auto* before = new AppButton(QStringLiteral("Before"), AppButtonStyle::Plain, &window);
        auto* row = new DetailRow(
            QStringLiteral("Phone"), QStringLiteral("+92 300 0000000"), [&] { ++taps; }, &window);
        // An empty callback makes a row that only shows its value; it must refuse focus and leave
        // the tap count alone.
        auto* still = new DetailRow(QStringLiteral("City"), QStringLiteral("Lahore"), {}, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(row);
        layout->addWidget(still);
        // Keyboard focus is only given in an active window, so this has to succeed before the
        // focus checks mean anything.
        QVERIFY(showActive(window));
        before->setFocus(Qt::TabFocusReason);

        QTest::keyClick(before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), row);
        QTest::keyClick(row, Qt::Key_Return);
        QTest::keyClick(row, Qt::Key_Space);
        QTest::mouseClick(row, Qt::LeftButton);
        // One activation each from Return, Space and the mouse.
        QCOMPARE(taps, 3);
        QVERIFY(row->isTappable());
        QCOMPARE(row->accessibleName(), QStringLiteral("Phone: +92 300 0000000"));

        QCOMPARE(still->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(still, Qt::LeftButton);
        QCOMPARE(taps, 3);
    }

    void aSectionShowsItsBadgeAtTheEndOfTheTitle_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }

    void aSectionShowsItsBadgeAtTheEndOfTheTitle()
    {
        QFETCH(Qt::LayoutDirection, direction);
        auto* badge = new PillBadge(QStringLiteral("Active"), PillTone::Sage);
        DetailSection withBadge(QStringLiteral("Membership"), new QLabel(QStringLiteral("Plan")), badge);
        DetailSection plain(QStringLiteral("Membership"), new QLabel(QStringLiteral("Plan")));
        // Both sections get the same width, so a narrower title in the first can only be due to
        // its badge.
        for (DetailSection* section : {&withBadge, &plain}) {
            section->setLayoutDirection(direction);
            section->resize(400, 120);
            section->show();
        }
        auto* withTitle = findByName<AppLabel>(&withBadge, QStringLiteral("title"));
        auto* plainTitle = findByName<AppLabel>(&plain, QStringLiteral("title"));
        QVERIFY(plainTitle->width() > withTitle->width());
        // QRect::right() is left + width - 1, so a title from 0 to 299 and a badge starting at 300
        // touch without overlapping and still pass. Right to left, the end of the title is on its
        // left.
        if (direction == Qt::LeftToRight)
            QVERIFY(badge->geometry().left() > withTitle->geometry().right());
        else
            QVERIFY(badge->geometry().right() < withTitle->geometry().left());
    }

    void aFailedLoadShowsItsState_data()
    {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("retry");
        const QString failed = QStringLiteral("Couldn’t load this event.");
        // Only 404 takes the not-found title, and it drops both the message and the retry button,
        // since asking again would not bring the record back.
        QTest::newRow("404") << std::make_exception_ptr(DataException(404, QStringLiteral("Not found")))
                             << QStringLiteral("This event is no longer available.") << QString() << false;
        QTest::newRow("500") << std::make_exception_ptr(DataException(500, QStringLiteral("Server error"))) << failed
                             << QStringLiteral("Server error") << true;
        QTest::newRow("no answer") << std::make_exception_ptr(
            DataException(0, QStringLiteral("No internet connection")))
                                   << failed << QStringLiteral("No internet connection") << true;
        // An exception that is not a DataException gets the general title and an empty message;
        // its own text, "broken", is not shown.
        QTest::newRow("another failure") << std::make_exception_ptr(std::runtime_error("broken")) << failed << QString()
                                         << true;
    }

    void aFailedLoadShowsItsState()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, retry);
        int retries = 0;
        AsyncDetailBody body(bodyOptions(&retries));
        body.setValue(AsyncValue<QString>::error(failure), contentFor);
        body.show();

        QVERIFY(body.stateView());
        QCOMPARE(body.stateView()->title(), title);
        QCOMPARE(body.stateView()->message(), message);
        QCOMPARE(bool(body.stateView()->actionButton()), retry);
        if (retry) {
            QCOMPARE(body.stateView()->actionButton()->label(), QStringLiteral("Try again"));
            QTest::mouseClick(body.stateView()->actionButton(), Qt::LeftButton);
            QCOMPARE(retries, 1);
            QCOMPARE(body.shows(), AsyncDetailBody::Shows::Error);  // only a new value changes it
        }
    }

    // A refresh keeps what the page shows until the new record is in; a change of
    // what the record depends on shows the spinner.
    void aRefreshKeepsTheRecordAndADependencyShowsTheSpinner()
    {
        ProviderContainer container;
        int retries = 0;
        AsyncDetailBody body(bodyOptions(&retries));
        // The callback refers to body, which is declared earlier and so is destroyed after the
        // watching handle.
        auto watching = container.listen(
            recordProvider, &body,
            [&body](const AsyncValue<QString>*, const AsyncValue<QString>& value) { body.setValue(value, contentFor); },
            true);
        QCOMPARE(body.shows(), AsyncDetailBody::Shows::Loading);
        // The answer reaches the body within this call: the checks below run without a turn of the
        // event loop.
        pendingLoad.complete(QStringLiteral("first"));
        QCOMPARE(body.shows(), AsyncDetailBody::Shows::Content);
        QCOMPARE(static_cast<QLabel*>(body.content())->text(), QStringLiteral("1: first"));

        container.invalidate(recordProvider);
        // The invalidated provider has reloaded at once, being listened to, yet the body still
        // shows the first record because the new load is unanswered.
        QCOMPARE(loads, 2);
        QCOMPARE(body.shows(), AsyncDetailBody::Shows::Content);
        QCOMPARE(static_cast<QLabel*>(body.content())->text(), QStringLiteral("1: first"));
        pendingLoad.complete(QStringLiteral("second"));
        QCOMPARE(static_cast<QLabel*>(body.content())->text(), QStringLiteral("1: second"));

        container.invalidate(recordProvider);
        pendingLoad.fail(std::make_exception_ptr(DataException(500, QStringLiteral("Server error"))));
        QCOMPARE(body.shows(), AsyncDetailBody::Shows::Error);
        // Starts a fourth load that is never answered here; cleanup() finishes it.
        container.invalidate(recordProvider);
        QCOMPARE(body.shows(), AsyncDetailBody::Shows::Error);  // the error stays while it reloads

        // The id is watched by the provider, so this starts a fifth load, and pendingLoad now
        // stands for that one. Unlike invalidate, it drops what was shown; the final text "2:
        // third" proves the new id was read.
        container.set(recordIdProvider, 2);
        QCOMPARE(body.shows(), AsyncDetailBody::Shows::Loading);
        pendingLoad.complete(QStringLiteral("third"));
        QCOMPARE(static_cast<QLabel*>(body.content())->text(), QStringLiteral("2: third"));
    }
};

// The test class is declared in a .cpp file, so its generated meta-object code has to be included
// below for the slots to be found.
QTEST_MAIN(TestDetailParts)
#include "tst_detail_parts.moc"
