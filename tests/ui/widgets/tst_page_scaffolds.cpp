#include "support/widget_test_helpers.h"
#include "theme/app_theme.h"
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
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (int i = 0; i < 2; ++i)
        {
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

} // namespace

class TestPageScaffolds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }

    // Gaps give what the page lacks, in step, before it scrolls; they take it back
    // when there is room again.
    void gapsGiveWayBeforeThePageScrolls_data()
    {
        QTest::addColumn<int>("pageHeight");
        QTest::addColumn<int>("given");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("room to spare") << 400 << 0 << false;
        QTest::newRow("exactly the content") << 280 << 0 << false;
        QTest::newRow("a little short") << 250 << 30 << false;
        QTest::newRow("as short as the gaps allow") << 220 << 60 << false;
        QTest::newRow("shorter still") << 180 << 60 << true;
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
        const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        QCOMPARE(thumb.top(), 0);
        // The gaps gave all they could: 220 of content for 150 of page.
        QCOMPARE(thumb.height(), bar->height() * 150 / 220);
    }

    // In a card with rounded corners the bar keeps clear of them.
    void scrollBarKeepsClearOfTheEnds()
    {
        ScrollingPage page;
        GivingContent content(page);
        page.setScrollBarEndInset(24);
        page.resize(300, 150);
        QVERIFY(showActive(page));
        const QRect bar = barOf(page)->geometry();
        const QPoint top = barOf(page)->parentWidget()->mapTo(&page, bar.topLeft());
        QCOMPARE(top.y(), 24);
        QCOMPARE(bar.height(), 150 - 2 * 24);
    }

    // The header stays put while the form's rows scroll under it.
    void formPageKeepsItsHeaderInPlace()
    {
        auto* header = new SubPageHeader(QStringLiteral("Change password"));
        FormPage page(header, QMargins(20, 12, 20, 24));
        for (int i = 0; i < 5; ++i)
        {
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
