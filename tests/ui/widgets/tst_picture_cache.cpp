#include "support/widget_test_helpers.h"
#include "theme/picture_cache.h"
#include "widgets/decorated_box.h"
#include "widgets/paint_util.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

// A translucent rounded tile with a border over part of a stripe, so blending shows.
void drawTile(QPainter& painter, const QRectF& box)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 60, 70, 140), 1.5));
    painter.setBrush(QColor(200, 120, 40, 90));
    painter.drawPath(roundedBox(box.adjusted(1, 1, -1, -1), 9));
}

QImage background()
{
    QImage image(120, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(240, 235, 220));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 30, 120, 20), QColor(30, 90, 100));
    return image;
}

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

// A box's face and shadow kept as one picture of its whole size, and copied.
QImage wholeBox(const DecoratedBox& widget, qreal ratio, const QString& look)
{
    const BoxDecoration& d = widget.decoration();
    const QRectF box = widget.boxRect();
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(240, 235, 220));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCached(painter, QRectF(widget.rect()), look, [&](QPainter& picture, const QRectF&) {
        if (d.shadow)
            paintBoxShadow(picture, box, d.radius, *d.shadow);
        if (d.border.isValid() && d.borderWidth > 0) {
            picture.setPen(QPen(d.border, d.borderWidth));
            picture.setBrush(d.fill);
            picture.drawPath(roundedBox(insideStroke(box, d.borderWidth), qMax(0.0, d.radius - d.borderWidth / 2)));
        } else {
            picture.fillPath(roundedBox(box, d.radius), d.fill);
        }
    });
    return image;
}

// `length` device pixels from `start`, a step apart.
QList<QRgb> pixelRun(const QImage& image, QPoint start, QPoint step, int length)
{
    QList<QRgb> pixels;
    for (int i = 0; i < length; ++i, start += step)
        pixels << image.pixel(start);
    return pixels;
}

// The largest difference of any channel between the pixels of a run.
int largestSpread(const QList<QRgb>& pixels)
{
    int largest = 0;
    for (const QRgb p : pixels) {
        const QRgb q = pixels.first();
        largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                            std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
    return largest;
}

}  // namespace

Q_DECLARE_METATYPE(BoxDecoration)

class TestPictureCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useKitTheme(); }

    void drawsWhatDirectPaintingDraws_data()
    {
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("tolerance");
        // Kept pictures are blended once more, which may round a channel by one.
        QTest::newRow("whole pixels") << QRectF(10, 12, 60, 40) << 1.0 << 1;
        // Off the pixel grid or scaled, a kept picture would be blurred or shifted: these
        // are drawn directly, to the same pixels.
        QTest::newRow("half a pixel in") << QRectF(10.5, 12, 60, 40) << 1.0 << 0;
        QTest::newRow("fractional size") << QRectF(10, 12, 60.5, 40) << 1.0 << 0;
        QTest::newRow("scaled painter") << QRectF(10, 12, 40, 30) << 1.5 << 0;
    }

    void drawsWhatDirectPaintingDraws()
    {
        QFETCH(QRectF, box);
        QFETCH(qreal, scale);
        QFETCH(int, tolerance);
        const QString look = QStringLiteral("test/compare/%1").arg(QTest::currentDataTag());

        QImage direct = background();
        {
            QPainter painter(&direct);
            painter.scale(scale, scale);
            painter.translate(box.topLeft());
            drawTile(painter, QRectF(QPointF(0, 0), box.size()));
        }
        for (int paint = 0; paint < 2; ++paint) {  // drawn into the cache, then copied from it
            QImage cached = background();
            {
                QPainter painter(&cached);
                painter.scale(scale, scale);
                paintCached(painter, box, look, drawTile);
            }
            QVERIFY2(largestDifference(direct, cached) <= tolerance, qPrintable(QString::number(paint)));
        }
    }

    void drawsAgainOnlyForANewLookSizeOrRatio()
    {
        int draws = 0;
        const auto counted = [&](QPainter& painter, const QRectF& box) {
            ++draws;
            drawTile(painter, box);
        };
        const auto paintInto = [&](QImage& image, const QRectF& box, const QString& look) {
            QPainter painter(&image);
            paintCached(painter, box, look, counted);
        };
        QImage image = background();
        paintInto(image, QRectF(0, 0, 50, 30), QStringLiteral("test/count/a"));
        paintInto(image, QRectF(40, 50, 50, 30), QStringLiteral("test/count/a"));
        QCOMPARE(draws, 1);  // the same picture elsewhere is copied

        paintInto(image, QRectF(0, 0, 50, 30), QStringLiteral("test/count/b"));
        QCOMPARE(draws, 2);
        paintInto(image, QRectF(0, 0, 51, 30), QStringLiteral("test/count/a"));
        QCOMPARE(draws, 3);

        QImage sharp(240, 180, QImage::Format_ARGB32_Premultiplied);
        sharp.setDevicePixelRatio(2);
        sharp.fill(Qt::white);
        paintInto(sharp, QRectF(0, 0, 50, 30), QStringLiteral("test/count/a"));
        QCOMPARE(draws, 4);
        // At twice the pixels the picture is as sharp as one drawn directly.
        QImage direct(240, 180, QImage::Format_ARGB32_Premultiplied);
        direct.setDevicePixelRatio(2);
        direct.fill(Qt::white);
        {
            QPainter painter(&direct);
            drawTile(painter, QRectF(0, 0, 50, 30));
        }
        QVERIFY(largestDifference(direct, sharp) <= 1);
    }

    // At 125 % and 150 % a logical pixel is not a whole number of device pixels: a card
    // and its shadow, kept in pieces and stretched or drawn directly, show no seam. In
    // the middle third of the card each device row is the same along its length, and
    // each column down its height. Several sizes, so that both ways are taken.
    void aCardHasNoSeamAtAnyScale_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("100 %") << 1.0;
        QTest::newRow("125 %") << 1.25;
        QTest::newRow("150 %") << 1.5;
        QTest::newRow("200 %") << 2.0;
    }

    void aCardHasNoSeamAtAnyScale()
    {
        QFETCH(qreal, ratio);
        // The dashboard's cards: a border and a soft shadow; and a plain bordered one.
        const BoxDecoration card{QColor(255, 253, 248), QColor(217, 210, 195), 1, 18,
                                 BoxShadow{QColor(20, 40, 40, 26), QPointF(0, 6), 18}};
        const BoxDecoration plain{QColor(255, 253, 248), QColor(217, 210, 195), 1, 14};
        for (const BoxDecoration& decoration : {card, plain}) {
            for (const QSize size : {QSize(300, 160), QSize(301, 161), QSize(302, 162), QSize(304, 163)}) {
                DecoratedBox widget(decoration, QMarginsF(10, 10, 10, 10));
                widget.resize(size);
                QImage drawn(size * ratio, QImage::Format_ARGB32_Premultiplied);
                drawn.setDevicePixelRatio(ratio);
                drawn.fill(QColor(240, 235, 220));
                widget.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
                const QString where = QStringLiteral("%1 x %2, %3").arg(size.width()).arg(size.height());
                const int w = drawn.width();
                const int h = drawn.height();
                for (int y = 0; y < h; ++y) {
                    const QList<QRgb> row = pixelRun(drawn, QPoint(w / 3, y), QPoint(1, 0), w / 3);
                    QVERIFY2(largestSpread(row) <= 1, qPrintable(where.arg(QStringLiteral("row %1").arg(y))));
                }
                for (int x = 0; x < w; ++x) {
                    const QList<QRgb> column = pixelRun(drawn, QPoint(x, h / 3), QPoint(0, 1), h / 3);
                    QVERIFY2(largestSpread(column) <= 1, qPrintable(where.arg(QStringLiteral("column %1").arg(x))));
                }
            }
        }
    }

    // A long box is drawn from a picture of its ends, its middle line stretched: the
    // same pixels as the whole face kept as one picture, whatever the decoration and
    // length.
    void longBoxIsDrawnFromItsEnds_data()
    {
        QTest::addColumn<BoxDecoration>("decoration");
        QTest::addColumn<QSize>("size");
        const BoxDecoration card{QColor(255, 253, 248), QColor(217, 210, 195), 1, 18,
                                 BoxShadow{QColor(20, 40, 40, 26), QPointF(0, 6), 18}};
        const BoxDecoration plain{QColor(255, 253, 248), {}, 0, 12};
        const BoxDecoration pill{QColor(255, 255, 255, 36), QColor(255, 255, 255, 56), 1, 999};
        const BoxDecoration raised{QColor(232, 240, 239), QColor(176, 196, 194), 1.5, 8,
                                   BoxShadow::forElevation(2, QColor(0, 0, 0, 40))};
        const BoxDecoration translucent{
            QColor(255, 255, 255, 120), {}, 0, 16, BoxShadow{QColor(0, 0, 0, 30), QPointF(0, 2), 8}};
        QTest::newRow("card, tall") << card << QSize(470, 474);
        QTest::newRow("card, wide") << card << QSize(700, 120);
        QTest::newRow("card, too short to stretch") << card << QSize(90, 80);
        QTest::newRow("plain, wide") << plain << QSize(300, 60);
        QTest::newRow("pill") << pill << QSize(200, 40);
        QTest::newRow("raised, tall") << raised << QSize(80, 300);
        QTest::newRow("translucent middle") << translucent << QSize(400, 200);
    }

    void longBoxIsDrawnFromItsEnds()
    {
        QFETCH(BoxDecoration, decoration);
        QFETCH(QSize, size);
        const qreal ratio = 1;
        DecoratedBox widget(decoration, QMarginsF(10, 10, 10, 10));
        widget.resize(size);
        for (int paint = 0; paint < 2; ++paint) {  // drawn into the cache, then copied from it
            QImage drawn(size * ratio, QImage::Format_ARGB32_Premultiplied);
            drawn.setDevicePixelRatio(ratio);
            drawn.fill(QColor(240, 235, 220));
            widget.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
            const QImage whole = wholeBox(widget, ratio, QStringLiteral("test/whole/%1").arg(QTest::currentDataTag()));
            QVERIFY2(largestDifference(whole, drawn) <= 1, qPrintable(QString::number(paint)));
        }
    }
};

QTEST_MAIN(TestPictureCache)
#include "tst_picture_cache.moc"
