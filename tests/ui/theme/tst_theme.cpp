#include "support/widget_test_helpers.h"
#include "theme/app_fonts.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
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
