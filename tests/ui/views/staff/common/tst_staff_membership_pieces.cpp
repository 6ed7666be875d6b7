/*
 * Builds the small widgets of a membership card one at a time and checks their texts, column
 * geometry and taps, with no page or server around them. A slot ending in _data fills a table, and
 * Qt Test runs the slot of the matching name once per row, which reads the columns by name with
 * QFETCH. Theme and language are shared by the whole process, so they are set again around every
 * test, and a test that needs Urdu text asks for it before it builds its widgets.
 */
#include <QtTest>

#include "l10n/app_localizations.h"
#include "support/test_helpers.h"
#include "support/widget_test_helpers.h"
#include "views/staff/common/staff_membership_pieces.h"
#include "widgets/app_label.h"
#include "widgets/image_loader.h"

// The pieces of a membership card, in both languages and directions.
class TestStaffMembershipPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and every table row. Tests that compare English text without choosing
    // a language, such as theProofTileIsOneNamedButton, rely on this default.
    void init() { useKitTheme(); }
    void cleanup() { useKitTheme(); }

    void countsTakeTheTwoPluralForms_data()
    {
        QTest::addColumn<bool>("urdu");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("text");
        QTest::newRow("en 1") << false << qint64(1) << "Borrowing limit · 1 book";
        QTest::newRow("en 2") << false << qint64(2) << "Borrowing limit · 2 books";
        QTest::newRow("en 0") << false << qint64(0) << "Borrowing limit · 0 books";
        QTest::newRow("ur 1") << true << qint64(1) << "مستعار حد · 1 کتاب";
        QTest::newRow("ur 5") << true << qint64(5) << "مستعار حد · 5 کتابیں";
    }

    void countsTakeTheTwoPluralForms()
    {
        QFETCH(bool, urdu);
        QFETCH(qint64, limit);
        QFETCH(QString, text);
        useKitTheme(urdu ? QStringLiteral("ur") : QStringLiteral("en"));
        QCOMPARE(staffBorrowingLimitText(limit), text);
    }

    void thePlanPanelShowsWhatItHas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<QString>("shownLimit");
        QTest::addColumn<QString>("shownAmount");
        QTest::newRow("full") << "Gold"
                              << "PKR 1,500"
                              << "JazzCash" << 3 << "Gold"
                              << "Borrowing limit · 3 books"
                              << "PKR 1,500";
        QTest::newRow("no name, free, no method") << ""
                                                  << ""
                                                  << "" << 0 << "—"
                                                  << ""
                                                  << "Free";
        QTest::newRow("one book") << "Basic"
                                  << ""
                                  << "Cash" << 1 << "Basic"
                                  << "Borrowing limit · 1 book"
                                  << "Free";
    }

    void thePlanPanelShowsWhatItHas()
    {
        QFETCH(QString, name);
        QFETCH(QString, amount);
        QFETCH(QString, method);
        QFETCH(int, limit);
        QFETCH(QString, shownName);
        QFETCH(QString, shownLimit);
        QFETCH(QString, shownAmount);
        // The table holds plain strings, and an empty one stands for a value the membership lacks,
        // so it becomes nullopt here.
        const auto given
            = [](const QString& text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); };
        // A limit of 0 in the table likewise means that no limit is given, so these rows say
        // nothing about a real limit of zero.
        StaffPlanPanel panel(given(name), given(amount), given(method),
                             limit ? std::optional<qint64>(limit) : std::nullopt);
        QCOMPARE(panel.nameLabel()->text(), shownName);
        // Without a limit the panel may have no label at all; null then compares as the empty text
        // instead of being dereferenced.
        QCOMPARE(panel.limitLabel() ? panel.limitLabel()->text() : QString(), shownLimit);
        QCOMPARE(panel.amountLabel()->text(), shownAmount);
        QCOMPARE(panel.methodPill() != nullptr, !method.isEmpty());
    }

    // A name of any length keeps the panel to two lines of it, in the widget and in the
    // measure the lists lay their cards out by.
    void aPlanNameOfAnyLengthKeepsToTwoLines_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("word");
        QTest::newRow("English") << "en"
                                 << "Gold ";
        QTest::newRow("Urdu") << "ur"
                              << "سنہری ";
    }

    void aPlanNameOfAnyLengthKeepsToTwoLines()
    {
        QFETCH(QString, language);
        QFETCH(QString, word);
        useKitTheme(language);
        const Qt::LayoutDirection direction = language == QLatin1String("ur") ? Qt::RightToLeft : Qt::LeftToRight;
        // About 100,000 characters whatever the word: 20,000 times the 5 of "Gold ", or 16,666
        // times the 6 of the Urdu word with its space, which makes 99,996.
        const QString huge = word.repeated(100000 / word.size());
        const QString twoLines = word.repeated(40);
        const int width = 420;
        const auto measured = [&](const QString& name) {
            return StaffPlanPanel::heightFor(name, QStringLiteral("PKR 4500.50"), QStringLiteral("Cash"), 3, width,
                                             direction);
        };
        StaffPlanPanel panel(huge, QStringLiteral("PKR 4500.50"), QStringLiteral("Cash"), 3);
        panel.setLayoutDirection(direction);
        const int height = panel.heightForWidth(width);
        QVERIFY2(height <= measured(twoLines),
                 qPrintable(QStringLiteral("%1 > %2").arg(height).arg(measured(twoLines))));
        // The static measure has to equal the widget's own height to the pixel: a list that
        // reserves room by the one and shows the other would clip the panel or leave a gap.
        QCOMPARE(measured(huge), height);
        panel.resize(width, height);
        QCOMPARE(panel.nameLabel()->maxLines(), 2);
        // The bound is three font heights, not two, which leaves room for spacing between the two
        // lines but none for a third.
        QVERIFY(panel.nameLabel()->height() < 3 * QFontMetrics(panel.nameLabel()->font()).height());
    }

    void theFactColumnsRunFromTheStartSide_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("English") << Qt::LeftToRight;
        QTest::newRow("Urdu") << Qt::RightToLeft;
    }

    void theFactColumnsRunFromTheStartSide()
    {
        QFETCH(Qt::LayoutDirection, direction);
        const QList<QRect> columns = staffFactColumns(QRect(0, 0, 400, 50), 3, direction);
        QCOMPARE(columns.size(), 3);
        // The first column gets 40% and the other two 30% each: 160, 120 and 120 of 400.
        QCOMPARE(columns[0].width(), 160);
        QCOMPARE(columns[1].width(), 120);
        QCOMPARE(columns[2].width(), 120);
        if (direction == Qt::LeftToRight) {
            QCOMPARE(columns[0].left(), 0);
            // QRect::right() is left plus width minus 1, so a rectangle 400 wide from 0 ends at
            // 399.
            QCOMPARE(columns[2].right(), 399);
        } else {
            QCOMPARE(columns[0].right(), 399);
            QCOMPARE(columns[2].left(), 0);
        }
        QCOMPARE(staffFactColumns(QRect(0, 0, 400, 50), 1, direction).constFirst().width(), 400);

        // Only the middle fact carries a note and its colour, so the first column is expected to
        // hold two labels and the second to have one named staffFactNote.
        StaffFactStrip strip({{"Member since", "Jan 2, 2024"},
                              {"Expires", "Jan 2, 2025", QStringLiteral("in 3 days"), QColor(0xFFC0392B)},
                              {"Loans", "2"}});
        strip.setLayoutDirection(direction);
        strip.resize(400, strip.heightForWidth(400));
        strip.show();
        settle();
        const QList<QWidget*> shown = strip.columns();
        QVERIFY(shown[0]->width() > shown[1]->width());
        QCOMPARE(shown[0]->geometry().center().x() < shown[2]->geometry().center().x(), direction == Qt::LeftToRight);
        QCOMPARE(shown[0]->findChildren<AppLabel*>().size(), 2);
        QCOMPARE(shown[1]->findChild<AppLabel*>(QStringLiteral("staffFactNote"))->text(), QStringLiteral("in 3 days"));
    }

    void theReasonBarStandsAtTheStart()
    {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            StaffReasonNote note(QStringLiteral("Receipt unreadable"), QColor(0xFFC0392B));
            note.setLayoutDirection(direction);
            note.resize(300, 60);
            const QRect bar = note.barRect();
            QCOMPARE(bar.width(), int(StaffReasonNote::barWidth));
            // The bar touches the start edge: left 0 in a left-to-right note, right 299 in a
            // right-to-left one that is 300 wide.
            QCOMPARE(direction == Qt::LeftToRight ? bar.left() : bar.right(), direction == Qt::LeftToRight ? 0 : 299);
        }
    }

    void theCardNumberDrawsFiguresInEqualCells()
    {
        StaffCardNumber number(QStringLiteral("M-1101-8888"));
        const QList<qreal> at = number.characterPositions();
        // There is one position more than there are characters; the last is where the text ends,
        // so the width of character i is at[i + 1] - at[i].
        QCOMPARE(at.size(), number.number().size() + 1);
        // Every figure, the narrow "1" too, gets the same cell.
        const qreal one = at[3] - at[2];
        // Index 7 is the first "8" of M-1101-8888, as index 2 above is its first "1"; both
        // differences span a single figure.
        const qreal eight = at[8] - at[7];
        QCOMPARE(one, eight);
        QVERIFY(number.sizeHint().width() > at.constLast());
    }

    void theProofTileIsOneNamedButton()
    {
        int taps = 0;
        // The callback holds taps by reference, so taps is declared before the tile and outlives
        // it.
        StaffProofTile tile(std::make_shared<ImageLoader>(), std::nullopt, [&] { ++taps; });
        QCOMPARE(tile.accessibleName(), QStringLiteral("Payment proof"));
        tile.resize(tile.sizeHint());
        tile.show();
        QTest::mouseClick(&tile, Qt::LeftButton, {}, tile.rect().center());
        QCOMPARE(taps, 1);
    }
};

QTEST_MAIN(TestStaffMembershipPieces)
#include "tst_staff_membership_pieces.moc"
