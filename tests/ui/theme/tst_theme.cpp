#include "support/widget_test_helpers.h"
#include "theme/app_fonts.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QtTest>

class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }

    void displayAndJacketStylesTightenLargeTexts_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("spacing");
        QTest::newRow("just under 18") << 17.9 << 0.0;
        QTest::newRow("18") << 18.0 << -0.27;
        QTest::newRow("26") << 26.0 << -0.39;
    }
    void displayAndJacketStylesTightenLargeTexts()
    {
        QFETCH(qreal, size);
        QFETCH(qreal, spacing);
        const TextStyle display = displayTextStyle(size);
        QCOMPARE(display.letterSpacing + 1, spacing + 1);
        QCOMPARE(display.font.weight(), QFont::Bold);
        QCOMPARE(*display.height, 1.2);
        QCOMPARE(display.color, argb(0xFF13343A));
        const TextStyle jacket = bookJacketTextStyle(Qt::white, size);
        QCOMPARE(jacket.letterSpacing + 1, spacing + 1);
        QCOMPARE(jacket.font.weight(), QFont::DemiBold);
        QCOMPARE(*jacket.height, 1.05);
    }

    void appTextStyleDefaultsToBodyText()
    {
        const TextStyle style = appTextStyle(14);
        QCOMPARE(style.font.weight(), QFont::Normal);
        QCOMPARE(style.color, argb(0xFF1E3B40));
        QVERIFY(!style.height);
        QVERIFY(!style.font.underline());
        QCOMPARE(style.letterSpacing, 0.0);
        QCOMPARE(QFontInfo(style.font).pixelSize(), 14);
    }

    void appTextStyleTakesNamedOptions()
    {
        const TextStyle style = appTextStyle(
            12.5, {.color = Qt::white, .decoration = TextDecoration::LineThrough, .fontWeight = QFont::DemiBold, .height = 1.4});
        QCOMPARE(style.color, QColor(Qt::white));
        QVERIFY(style.font.strikeOut());
        QCOMPARE(style.font.weight(), QFont::DemiBold);
        QCOMPARE(*style.height, 1.4);
        QCOMPARE(style.fontSize, 12.5);
    }

    // The program must not depend on the fonts being installed: they travel in the
    // library's resources and are registered from there.
    void fontsTravelWithTheProgram()
    {
        for (const char* file : {"Inter-Regular.otf", "Inter-Medium.otf", "Inter-SemiBold.otf", "Inter-Bold.otf",
                                 "NotoNastaliqUrdu-Regular.ttf", "MaterialIcons-Regular.ttf"})
            QVERIFY2(QFile::exists(QStringLiteral(":/fonts/") + QLatin1String(file)), file);
        QCOMPARE(AppFonts::bodyFamily(), QStringLiteral("Inter"));
        QCOMPARE(QFontInfo(appTextStyle(15).font).family(), QStringLiteral("Inter"));
        QVERIFY(QFontDatabase::families().contains(AppFonts::urduFamily()));
        QVERIFY(QFontDatabase::families().contains(AppFonts::iconFamily()));
        // Urdu falls back to the Nastaliq face.
        QCOMPARE(appTextStyle(15).font.families().value(1), AppFonts::urduFamily());
    }

    // The solid face of a hollow icon keeps its shape: the same outer edges, with the
    // holes filled in (a selected tab changes its fill, not its figure).
    void solidIconFillsTheSameShape()
    {
        const auto drawn = [](AppIcon icon) {
            QImage picture(48, 48, QImage::Format_RGB32);
            picture.fill(Qt::white);
            QPainter painter(&picture);
            paintIcon(painter, QRectF(0, 0, 48, 48), icon, 48, Qt::black);
            return picture;
        };
        const auto inkCount = [](const QImage& picture) {
            int count = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    count += qGray(picture.pixel(x, y)) < 128;
            return count;
        };
        const QImage hollow = drawn(AppIcon::GridView);
        const QImage solid = drawn(solidIcon(AppIcon::GridView));
        const QRect hollowInk = inkBounds(hollow, hollow.rect(), Qt::white);
        const QRect solidInk = inkBounds(solid, solid.rect(), Qt::white);
        QVERIFY(!hollowInk.isEmpty());
        QVERIFY2(qAbs(solidInk.left() - hollowInk.left()) <= 1 && qAbs(solidInk.top() - hollowInk.top()) <= 1 &&
                     qAbs(solidInk.right() - hollowInk.right()) <= 1 &&
                     qAbs(solidInk.bottom() - hollowInk.bottom()) <= 1,
                 qPrintable(QStringLiteral("hollow %1,%2 %3x%4; solid %5,%6 %7x%8")
                                .arg(hollowInk.x()).arg(hollowInk.y()).arg(hollowInk.width()).arg(hollowInk.height())
                                .arg(solidInk.x()).arg(solidInk.y()).arg(solidInk.width()).arg(solidInk.height())));
        QVERIFY(inkCount(solid) > inkCount(hollow) * 5 / 4);
        // The middle of the first square: a hole in the hollow face, filled in the solid.
        const QPoint firstSquare = hollowInk.topLeft() + QPoint(hollowInk.width() / 4, hollowInk.height() / 4);
        QVERIFY(qGray(hollow.pixel(firstSquare)) > 128);
        QVERIFY(qGray(solid.pixel(firstSquare)) < 128);
    }

    void iconsMirrorOnlyWhenTheyPointAlongTheText_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("mirrors");
        QTest::newRow("back arrow") << int(AppIcon::ArrowBack) << true;
        QTest::newRow("chevron to the next") << int(AppIcon::ChevronRight) << true;
        QTest::newRow("send") << int(AppIcon::Send) << true;
        QTest::newRow("open externally") << int(AppIcon::OpenInNew) << false;
        QTest::newRow("search") << int(AppIcon::Search) << false;
    }

    void iconsMirrorOnlyWhenTheyPointAlongTheText()
    {
        QFETCH(int, icon);
        QFETCH(bool, mirrors);
        QCOMPARE(mirrorsInRightToLeft(AppIcon(icon)), mirrors);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
