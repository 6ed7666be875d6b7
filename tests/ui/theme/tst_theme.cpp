#include "support/widget_test_helpers.h"
#include "theme/app_fonts.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"
#include "theme/shadows.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_LINUX
#include <fontconfig/fontconfig.h>
#endif

Q_DECLARE_METATYPE(BoxShadow)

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
        const TextStyle style = appTextStyle(12.5,
                                             {.color = Qt::white,
                                              .decoration = TextDecoration::LineThrough,
                                              .fontWeight = QFont::DemiBold,
                                              .height = 1.4});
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
                                 "NotoNastaliqUrdu-Regular.ttf", "MaterialIcons-Regular.ttf"}) {
            // Stored as they are, so that they are registered from the program's own pages.
            const QResource font(QStringLiteral(":/fonts/") + QLatin1String(file));
            QVERIFY2(font.isValid(), file);
            QCOMPARE(font.compressionAlgorithm(), QResource::NoCompression);
        }
        QCOMPARE(AppFonts::bodyFamily(), QStringLiteral("Inter"));
        QCOMPARE(QFontInfo(appTextStyle(15).font).family(), QStringLiteral("Inter"));
        QVERIFY(QFontDatabase::families().contains(AppFonts::urduFamily()));
        QVERIFY(QFontDatabase::families().contains(AppFonts::iconFamily()));
        // Urdu falls back to the Nastaliq face.
        QCOMPARE(appTextStyle(15).font.families().value(1), AppFonts::urduFamily());
    }

    // A font the kit hands out is made once and held, so that Qt's font cache keeps its
    // engine between the paints that ask for it: the same size and weight give the same
    // font however often they are asked for, until a bound of the least recently asked
    // lets it go; other threads are given fonts of their own.
    void theKitsFontsAreMadeOnceAndHeld()
    {
        QVERIFY(AppFonts::font(15, QFont::DemiBold).isCopyOf(AppFonts::font(15, QFont::DemiBold)));
        QVERIFY(AppFonts::iconFont(24).isCopyOf(AppFonts::iconFont(24)));
        QVERIFY(!AppFonts::font(15, QFont::DemiBold).isCopyOf(AppFonts::font(15, QFont::Bold)));
        QVERIFY(!AppFonts::font(15).isCopyOf(AppFonts::font(16)));
        QVERIFY(!AppFonts::font(24).isCopyOf(AppFonts::iconFont(24)));
        QCOMPARE(QFontInfo(AppFonts::iconFont(24)).family(), AppFonts::iconFamily());

        // Sizes worked out from a shape can be countless: they do not pile up.
        const QFont first = AppFonts::font(10.01);
        for (int step = 1; step <= 200; ++step)
            AppFonts::font(10.01 + step * 0.01);
        QVERIFY(AppFonts::font(12.01).isCopyOf(AppFonts::font(12.01)));
        QVERIFY(!AppFonts::font(10.01).isCopyOf(first));

        struct Elsewhere : QThread
        {
            QFont font;
            void run() override { font = AppFonts::font(15, QFont::DemiBold); }
        } worker;
        worker.start();
        QVERIFY(worker.wait(5000));
        QVERIFY(!worker.font.isCopyOf(AppFonts::font(15, QFont::DemiBold)));
        QCOMPARE(worker.font, AppFonts::font(15, QFont::DemiBold));
    }

    // An installed file stands in for a bundled face only when it is that face: the same
    // size and the same table directory, where every table's checksum is.
    void anInstalledCopyIsTheSameFace_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("copy");
        QTest::newRow("the same file") << QString() << true;
        QTest::newRow("a table's checksum differs") << QStringLiteral("checksum") << false;
        QTest::newRow("a byte shorter") << QStringLiteral("shorter") << false;
        QTest::newRow("no such file") << QStringLiteral("missing") << false;
    }

    void anInstalledCopyIsTheSameFace()
    {
        QFETCH(QString, change);
        QFETCH(bool, copy);
        AppFonts::load();
        const QResource bundled(QStringLiteral(":/fonts/NotoNastaliqUrdu-Regular.ttf"));
        const QByteArrayView face(reinterpret_cast<const char*>(bundled.data()), bundled.size());
        QByteArray installed = face.toByteArray();
        if (change == QLatin1String("checksum"))
            installed[12 + 4] = char(installed[12 + 4] ^ 0x01);  // the first table's checksum
        else if (change == QLatin1String("shorter"))
            installed.chop(1);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("NotoNastaliqUrdu-Regular.ttf"));
        if (change != QLatin1String("missing")) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(installed) == installed.size());
        }
        QCOMPARE(AppFonts::isCopyOf(file, face), copy);
    }

#ifdef Q_OS_LINUX
    // Where the system has a bundled face installed too, Qt drew from the installed copy:
    // the list Qt reads from leaves those copies out, and holds the bundled faces instead.
    // A name the table gets wrong finds no bundled face.
    void theSystemsCopiesOfTheBundledFacesAreLeftOut()
    {
        AppFonts::load();
        const auto facesNamed = [](FcSetName set, const QString& name) {
            int count = 0;
            if (const FcFontSet* fonts = FcConfigGetFonts(nullptr, set))
                for (int i = 0; i < fonts->nfont; ++i) {
                    FcChar8* value = nullptr;
                    if (FcPatternGetString(fonts->fonts[i], FC_POSTSCRIPT_NAME, 0, &value) == FcResultMatch
                        && name == QString::fromUtf8(reinterpret_cast<const char*>(value)))
                        ++count;
                }
            return count;
        };
        QVERIFY(FcConfigGetFonts(nullptr, FcSetSystem) && FcConfigGetFonts(nullptr, FcSetSystem)->nfont > 0);
        for (const QString& name : AppFonts::facesDrawnFromTheProgram()) {
            QCOMPARE(facesNamed(FcSetSystem, name), 0);
            QCOMPARE(facesNamed(FcSetApplication, name), 1);
        }
    }
#endif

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
        QVERIFY2(qAbs(solidInk.left() - hollowInk.left()) <= 1 && qAbs(solidInk.top() - hollowInk.top()) <= 1
                     && qAbs(solidInk.right() - hollowInk.right()) <= 1
                     && qAbs(solidInk.bottom() - hollowInk.bottom()) <= 1,
                 qPrintable(QStringLiteral("hollow %1,%2 %3x%4; solid %5,%6 %7x%8")
                                .arg(hollowInk.x())
                                .arg(hollowInk.y())
                                .arg(hollowInk.width())
                                .arg(hollowInk.height())
                                .arg(solidInk.x())
                                .arg(solidInk.y())
                                .arg(solidInk.width())
                                .arg(solidInk.height())));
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

    // A shadow is drawn from an image no longer than its ends, its straight run
    // stretched from one line: it must look as one blurred piece, without a seam, a gap
    // or a doubled line where the pieces meet, whatever the box's length.
    void boxShadowsAreSeamless_data()
    {
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<BoxShadow>("shadow");
        QTest::addColumn<qreal>("pixelRatio");
        QTest::addColumn<bool>("hasStraightRun");  // far enough between its corners
        const BoxShadow card{QColor(20, 40, 40, 90), QPointF(0, 10), 30};
        QTest::newRow("tall card") << QRectF(120, 110, 560, 700) << 24.0 << card << 1.0 << true;
        QTest::newRow("tall card, high density") << QRectF(120, 110, 560, 700) << 24.0 << card << 2.0 << true;
        QTest::newRow("pill") << QRectF(60, 60, 700, 40) << 100.0 << BoxShadow{QColor(0, 0, 0, 80), {0, 2}, 8} << 1.0
                              << true;
        QTest::newRow("half-pixel lift") << QRectF(60.5, 60.25, 300, 180) << 16.0
                                         << BoxShadow::forElevation(3, QColor(0, 0, 0, 90)) << 1.0 << true;
        QTest::newRow("square corners, fractional density")
            << QRectF(60, 60, 90, 700) << 0.0 << BoxShadow::forElevation(4, QColor(0, 0, 0, 90)) << 1.5 << true;
        QTest::newRow("too small to stretch")
            << QRectF(60, 60, 30, 30) << 12.0 << BoxShadow{QColor(0, 0, 0, 90), {0, 2}, 4} << 1.0 << false;
    }

    void boxShadowsAreSeamless()
    {
        QFETCH(QRectF, box);
        QFETCH(qreal, radius);
        QFETCH(BoxShadow, shadow);
        QFETCH(qreal, pixelRatio);
        QFETCH(bool, hasStraightRun);
        // The shadow's alpha, pixel by pixel.
        const auto shadowOf = [&](const QRectF& drawn) {
            // Room for the box 40 pixels wider, and its shadow, with the margin on the left
            // on the right as well.
            const QPointF farCorner = box.bottomRight() + shadow.offset + QPointF(box.left() + 50, 10)
                + 2 * QPointF(shadow.blurRadius, shadow.blurRadius);
            QImage image((QSizeF(farCorner.x(), farCorner.y()) * pixelRatio).toSize(),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(pixelRatio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            paintBoxShadow(painter, drawn, radius, shadow);
            painter.end();
            return image.convertToFormat(QImage::Format_Alpha8);
        };
        const QImage image = shadowOf(box);
        const auto alpha = [](const QImage& of, int x, int y) { return int(of.constScanLine(y)[x]); };
        // Beside a gap or a doubled line the alpha jumps; a blur changes it gently.
        int steepest = 0;
        for (int y = 0; y + 1 < image.height(); ++y) {
            const uchar* row = image.constScanLine(y);
            const uchar* below = image.constScanLine(y + 1);
            for (int x = 0; x + 1 < image.width(); ++x)
                steepest = std::max(steepest, std::max(std::abs(row[x] - row[x + 1]), std::abs(row[x] - below[x])));
        }
        QVERIFY2(steepest <= 12, qPrintable(QStringLiteral("alpha steps by %1 between neighbours").arg(steepest)));
        // Lifted straight up, it is the same on the left and the right: it ends as far out
        // on both sides (where the box lies on whole pixels; elsewhere it snaps to them).
        if (std::fmod(box.left(), 1.0) == 0 && std::fmod(box.width(), 1.0) == 0 && std::fmod(pixelRatio, 1.0) == 0) {
            const int mirror = int((box.left() + box.right()) * pixelRatio) - 1;
            int unlike = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x <= mirror / 2; ++x)
                    unlike += std::abs(alpha(image, x, y) - alpha(image, mirror - x, y)) > 1;
            QCOMPARE(unlike, 0);
        }
        // Under the middle of the box the shadow is as dark as it gets, and it is
        // there at all: no piece left out.
        const QPoint middle = ((box.center() + shadow.offset) * pixelRatio).toPoint();
        QVERIFY(alpha(image, middle.x(), middle.y()) > shadow.color.alpha() * 9 / 10);
        if (!hasStraightRun)
            return;
        // A box 40 pixels wider keeps the same left half, right half moved along.
        const QImage wider = shadowOf(box.adjusted(0, 0, 40, 0));
        const int half = int((box.center().x() - box.left()) * pixelRatio) / 2;
        const int shift = int(40 * pixelRatio);
        const int left = int((box.left() - 2 * shadow.blurRadius) * pixelRatio);
        const int right = int((box.right() + 2 * shadow.blurRadius) * pixelRatio);
        int moved = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int dx = 0; dx < half; ++dx)
                moved += alpha(wider, left + dx, y) != alpha(image, left + dx, y)
                    || alpha(wider, right - dx + shift, y) != alpha(image, right - dx, y);
        QCOMPARE(moved, 0);
    }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
