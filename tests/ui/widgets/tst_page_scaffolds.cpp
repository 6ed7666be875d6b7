#include "support/widget_test_helpers.h"
#include "theme/app_theme.h"
#include "widgets/bare_layout.h"
#include "widgets/headers.h"
#include "widgets/page_scaffolds.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QtTest>

namespace {

// Content of a known height: two blocks of 100 with two gaps that may give 30 each.
struct GivingContent
{
    explicit GivingContent(ScrollingPage& page)
    {
        auto* content = new QWidget;
        auto* column = bareColumn(content, 0);
        for (int i = 0; i < 2; ++i) {
            auto* block = new QWidget(content);
            block->setFixedHeight(100);
            column->addWidget(block);
            page.addGivingGap(column, 40, 10);
        }
        page.setContent(content);
    }
};

QScrollBar* barOf(const ScrollingPage& page)
{
    return page.scrollArea()->verticalScrollBar();
}

}  // namespace

class TestPageScaffolds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }

    // Gaps give what the page lacks, in step, where that spares it from scrolling; they
    // take it back when there is room again. A page that must scroll all the same keeps
    // them whole.
    void gapsGiveWayBeforeThePageScrolls_data()
    {
        QTest::addColumn<int>("pageHeight");
        QTest::addColumn<int>("given");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("room to spare") << 400 << 0 << false;
        QTest::newRow("exactly the content") << 280 << 0 << false;
        QTest::newRow("a little short") << 250 << 30 << false;
        QTest::newRow("as short as the gaps allow") << 220 << 60 << false;
        QTest::newRow("shorter still") << 180 << 0 << true;
    }
    void gapsGiveWayBeforeThePageScrolls()
    {
        QFETCH(int, pageHeight);
        QFETCH(int, given);
        QFETCH(bool, scrolls);
        ScrollingPage page;
        GivingContent content(page);
        page.resize(300, 120);
        QVERIFY(showActive(page));

        page.resize(300, pageHeight);
        QCoreApplication::processEvents();

        QCOMPARE(page.givenRoom(), given);
        QCOMPARE(barOf(page)->isVisible(), scrolls);
        // A frame always learns the height the content wants with its full gaps.
        QCOMPARE(page.heightForWidth(300), 280);
    }

    // Gaps with a last resort give it only once every gap is down to its minimum, so
    // a page that fitted before gives exactly as it did.
    void lastResortsGiveAfterEveryMinimum_data()
    {
        QTest::addColumn<int>("pageHeight");
        QTest::addColumn<QList<int>>("gaps");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("room to spare") << 400 << QList<int>{40, 20} << false;
        QTest::newRow("the first gap gives alone") << 330 << QList<int>{10, 20} << false;
        QTest::newRow("then the last resort") << 325 << QList<int>{10, 15} << false;
        QTest::newRow("both at their lowest") << 310 << QList<int>{10, 0} << false;
        QTest::newRow("shorter still") << 280 << QList<int>{40, 20} << true;
    }
    void lastResortsGiveAfterEveryMinimum()
    {
        QFETCH(int, pageHeight);
        QFETCH(QList<int>, gaps);
        QFETCH(bool, scrolls);
        // Three blocks of 100; between them a gap that may give 30, then one that gives
        // 20 only as a last resort.
        ScrollingPage page;
        auto* content = new QWidget;
        auto* column = bareColumn(content, 0);
        QList<QWidget*> blocks;
        for (int i = 0; i < 3; ++i) {
            blocks << new QWidget(content);
            blocks.back()->setFixedHeight(100);
            column->addWidget(blocks.back());
            if (i == 0)
                page.addGivingGap(column, 40, 10);
            if (i == 1)
                page.addGivingGap(column, 20, 20, 0);
        }
        column->addStretch(1);
        page.setContent(content);
        page.resize(300, 120);
        QVERIFY(showActive(page));

        page.resize(300, pageHeight);
        QCoreApplication::processEvents();

        QCOMPARE(QList<int>({blocks[1]->y() - 100, blocks[2]->y() - blocks[1]->y() - 100}), gaps);
        QCOMPARE(page.roomToGive(), 50);
        QCOMPARE(barOf(page)->isVisible(), scrolls);
    }

    // Thin, without arrow buttons, over the content's edge rather than beside it.
    void scrollBarIsTheThemes()
    {
        ScrollingPage page;
        GivingContent content(page);
        page.resize(300, 150);
        QVERIFY(showActive(page));
        QScrollBar* bar = barOf(page);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->width(), AppTheme::scrollBarWidth);
        QCOMPARE(page.scrollArea()->viewport()->width(), page.width());

        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.pageStep = bar->pageStep();
        option.sliderPosition = bar->value();
        for (const auto arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
            QVERIFY(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty());
        const QRect thumb
            = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        QCOMPARE(thumb.top(), 0);
        // The page scrolls all the same, so its gaps stay whole: 280 of content for 150.
        QCOMPARE(thumb.height(), bar->height() * 150 / 280);
    }

    // What the holder paints (a dark band, say) shows behind the content.
    void theHoldersBackgroundShowsThrough()
    {
        QWidget holder;
        holder.setAutoFillBackground(true);
        QPalette red = holder.palette();
        red.setColor(QPalette::Window, Qt::red);
        holder.setPalette(red);
        auto* page = new ScrollingPage(&holder);
        auto* content = new QWidget;
        QPalette blue = content->palette();
        blue.setColor(QPalette::Window, Qt::blue);
        content->setPalette(blue);
        content->setMinimumHeight(100);
        page->setContent(content);
        page->setGeometry(0, 0, 200, 200);
        holder.resize(200, 200);
        QVERIFY(showActive(holder));
        QCOMPARE(holder.grab().toImage().pixelColor(100, 50), QColor(Qt::red));
    }

    // The header stays put while the form's rows scroll under it.
    void formPageKeepsItsHeaderInPlace()
    {
        auto* header = new SubPageHeader(QStringLiteral("Change password"));
        FormPage page(header, QMargins(20, 12, 20, 24));
        for (int i = 0; i < 5; ++i) {
            auto* row = new QWidget(page.column()->parentWidget());
            row->setFixedHeight(100);
            page.column()->addWidget(row);
        }
        page.resize(300, 300);
        QVERIFY(showActive(page));
        const int headerTop = header->mapTo(&page, QPoint()).y();
        QScrollBar* bar = page.body()->scrollArea()->verticalScrollBar();
        QCOMPARE(bar->maximum(), 12 + 500 + 24 - page.body()->height());
        bar->setValue(bar->maximum());
        QCOMPARE(header->mapTo(&page, QPoint()).y(), headerTop);
        QCOMPARE(page.palette().color(QPalette::Window), AppColors::sand);
    }
};

QTEST_MAIN(TestPageScaffolds)
#include "tst_page_scaffolds.moc"
