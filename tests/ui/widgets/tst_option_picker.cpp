/*
 * Runs the option picker in a real window with simulated keys and clicks, then checks which rows
 * it shows and what it answers. Building a Picker shows the window and starts the pick coroutine,
 * so a test can use the open sheet at once. Input goes through search() or the sheet's own
 * widgets, and the coroutine stores the result in an Answer it shares with the Picker. That Answer
 * has two levels: the outer optional stays empty until the picker has answered, and the inner one
 * is empty when it closed without a choice.
 */
#include <QtTest>

#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/overlay_host.h"
#include "widgets/app_label.h"
#include "widgets/option_picker.h"
#include "widgets/text_fields.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListView>

namespace {

struct City
{
    int id = 0;
    QString name;
    // Compares id and name together, so {99, Quetta} differs from {5, Quetta}.
    bool operator==(const City&) const = default;
};

// The tests rely on this order and on the names: index 4 is Quetta, index 6 is Faisalabad, and
// exactly three names contain "abad". Nine entries is also the smallest list that gets a search
// field.
const QList<City> nineCities{
    {1, QStringLiteral("Lahore")},     {2, QStringLiteral("Karachi")}, {3, QStringLiteral("Islamabad")},
    {4, QStringLiteral("Peshawar")},   {5, QStringLiteral("Quetta")},  {6, QStringLiteral("Multan")},
    {7, QStringLiteral("Faisalabad")}, {8, QStringLiteral("Sialkot")}, {9, QStringLiteral("Hyderabad")}};

using Answer = std::optional<std::optional<City>>;

// Awaits a picker over window and keeps what it answered; the answer outlives the
// test's window, since the picker answers after its window is gone.
QCoro::Task<void> pick(QWidget* window, QList<City> options, std::optional<City> selected,
                       std::shared_ptr<Answer> answer)
{
    *answer = co_await showOptionPicker(
        window, [](const City& city) { return city.name; }, options, QStringLiteral("Choose a city"), selected);
}

// A window over which a picker is open; the test reads what it answered.
struct Picker
{
    QWidget window;
    std::shared_ptr<Answer> answered = std::make_shared<Answer>();
    // Has to stay below answered: members initialise in declaration order, and this one
    // dereferences that pointer.
    const Answer& answer = *answered;

    Picker(const QList<City>& options, std::optional<City> selected = std::nullopt)
    {
        window.resize(700, 800);
        if (!showActive(window))
            qWarning("the window did not become active");
        // pick() takes the options, the selection and the shared pointer by value, so the
        // coroutine keeps its own copies when the constructor's arguments, often temporaries, are
        // gone.
        spawn(pick(&window, options, selected, answered));
        settle();
    }

    OptionPickerSheet* sheet() const
    {
        return findByName<OptionPickerSheet>(const_cast<QWidget*>(&window), QStringLiteral("optionPicker"));
    }
    // Null when the sheet has no search field, so type() may only be used with nine options or
    // more.
    QLineEdit* search() const { return sheet()->searchField() ? sheet()->searchField()->lineEdit() : nullptr; }
    // Replaces the current query: the first key typed overwrites the selected text. An empty query
    // sends no keys, so Backspace has to delete the selection instead.
    void type(const QString& query) const
    {
        search()->selectAll();
        QTest::keyClicks(search(), query);
        if (query.isEmpty())
            QTest::keyClick(search(), Qt::Key_Backspace);
    }
    // Walks the model rather than the painted rows, so a marked row that is scrolled out of view
    // counts too.
    QStringList markedLabels() const
    {
        QStringList marked;
        const QAbstractItemModel* model = sheet()->list()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(OptionListModel::MarkedRole).toBool())
                marked << model->index(row, 0).data().toString();
        }
        return marked;
    }
};

QStringList namesOf(const QList<City>& cities)
{
    QStringList names;
    for (const City& city : cities)
        names << city.name;
    return names;
}

}  // namespace

// QTest::addColumn needs the type declared to the meta-type system, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(std::optional<City>)

class TestOptionPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }

    // Checks both sides of the limit: eight options give no search field, nine give one that
    // already has the focus.
    void aSearchFieldFromNineOptions()
    {
        Picker eight(nineCities.mid(0, 8));
        QVERIFY(eight.sheet());
        QVERIFY(!eight.sheet()->searchField());
        QCOMPARE(eight.sheet()->visibleLabels(), namesOf(nineCities.mid(0, 8)));

        Picker nine(nineCities);
        QVERIFY(nine.search());
        QCOMPARE(QApplication::focusWidget(), nine.search());
        // Leaves three rows, far below the limit, yet the field must stay: it depends on the
        // number of options, not of matches.
        nine.type(QStringLiteral("abad"));
        QVERIFY(nine.sheet()->visibleLabels().size() < 9);
        QVERIFY(nine.search()->isVisible());  // stays while the rows narrow
    }

    void theQueryIsTrimmedAndCaseBlind_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        // Trimming turns this into an empty query, which matches every option.
        QTest::newRow("blanks only") << QStringLiteral("   ") << namesOf(nineCities);
        QTest::newRow("blanks around, capitals")
            << QStringLiteral("  ABAD ")
            << QStringList{QStringLiteral("Islamabad"), QStringLiteral("Faisalabad"), QStringLiteral("Hyderabad")};
        QTest::newRow("inside a word") << QStringLiteral("ltan") << QStringList{QStringLiteral("Multan")};
        QTest::newRow("nothing matches") << QStringLiteral("Berlin") << QStringList();
    }

    // The list and the "no matches" label take turns: exactly one of them is visible, depending on
    // whether a row is left.
    void theQueryIsTrimmedAndCaseBlind()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        Picker picker(nineCities);
        picker.type(query);
        QCOMPARE(picker.sheet()->visibleLabels(), shown);
        QCOMPARE(picker.sheet()->noMatches()->isVisible(), shown.isEmpty());
        QCOMPARE(picker.sheet()->list()->isVisible(), !shown.isEmpty());

        picker.type(QString());  // cleared: every option again
        QCOMPARE(picker.sheet()->visibleLabels(), namesOf(nineCities));
        QVERIFY(!picker.sheet()->noMatches()->isVisible());
    }

    void noOptionsShowNoMatchesAndNoSearch()
    {
        Picker picker({});
        QVERIFY(picker.sheet()->noMatches()->isVisible());
        QCOMPARE(picker.sheet()->noMatches()->text(), QStringLiteral("No matches"));
        QVERIFY(!picker.sheet()->searchField());
    }

    void theSelectedOptionIsMarked_data()
    {
        QTest::addColumn<std::optional<City>>("selected");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("none") << std::optional<City>() << QStringList();
        QTest::newRow("not among the options")
            << std::optional<City>(City{40, QStringLiteral("Gilgit")}) << QStringList();
        // Quetta is in the list with id 5, so a match by name alone would wrongly mark it.
        QTest::newRow("the same name, another id")
            << std::optional<City>(City{99, QStringLiteral("Quetta")}) << QStringList();
        QTest::newRow("among them") << std::optional<City>(nineCities[4]) << QStringList{QStringLiteral("Quetta")};
    }

    void theSelectedOptionIsMarked()
    {
        QFETCH(std::optional<City>, selected);
        QFETCH(QStringList, marked);
        Picker picker(nineCities, selected);
        QCOMPARE(picker.markedLabels(), marked);
    }

    void closingGivesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("a click outside") << "outside";
    }

    // The picker opens with Lahore selected, so an empty inner optional also shows that closing
    // does not hand back the earlier selection.
    void closingGivesNothing()
    {
        QFETCH(QString, how);
        Picker picker(nineCities, nineCities[0]);
        if (how == QLatin1String("button")) {
            auto* close = findByName<QAbstractButton>(picker.sheet(), QStringLiteral("closeButton"));
            QCOMPARE(close->toolTip(), QStringLiteral("Close"));
            QTest::mouseClick(close, Qt::LeftButton);
        } else if (how == QLatin1String("escape")) {
            // Goes to whatever holds the focus, so Escape has to work without a click into the
            // sheet first.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(OverlayHost::find(&picker.window), Qt::LeftButton, {}, QPoint(5, 5));
        }
        // The outer optional is checked first, because the next line reads through it.
        QVERIFY(picker.answer.has_value());
        QVERIFY(!picker.answer->has_value());
    }

    // The matches are Islamabad, Faisalabad and Hyderabad. Three Downs reach Hyderabad, one Up
    // goes back to Faisalabad, and Return takes it. All keys go to the search field, so the arrows
    // must move through the list while the focus stays there.
    void theKeyboardChooses()
    {
        Picker picker(nineCities);
        picker.type(QStringLiteral("abad"));
        QTest::keyClick(picker.search(), Qt::Key_Down);
        QTest::keyClick(picker.search(), Qt::Key_Down);
        QTest::keyClick(picker.search(), Qt::Key_Down);
        QTest::keyClick(picker.search(), Qt::Key_Up);
        QTest::keyClick(picker.search(), Qt::Key_Return);
        QVERIFY(picker.answer.has_value());
        QCOMPARE(*picker.answer, std::optional<City>(nineCities[6]));  // Faisalabad, the second match
    }

    void aClickChooses()
    {
        Picker picker(nineCities.mid(0, 4));
        QListView* list = picker.sheet()->list();
        // visualRect() gives viewport coordinates, so the click is sent to the viewport and not to
        // the list itself. Row 2 is Islamabad.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
        QCOMPARE(*picker.answer, std::optional<City>(nineCities[2]));
    }

    // "lah" narrows the first picker to Lahore. Had the query been carried over, the second would
    // open with one row instead of nine.
    void everyOpeningStartsAfresh()
    {
        Picker first(nineCities);
        first.type(QStringLiteral("lah"));
        QTest::keyClick(first.search(), Qt::Key_Escape);
        QVERIFY(first.answer.has_value());
        settle();
        Picker again(nineCities);
        QCOMPARE(again.search()->text(), QString());
        QCOMPARE(again.sheet()->visibleLabels().size(), 9);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included below it.
QTEST_MAIN(TestOptionPicker)
#include "tst_option_picker.moc"
