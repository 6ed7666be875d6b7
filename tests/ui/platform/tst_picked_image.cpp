// A picked picture is prepared before any screen sees it: turned upright, scaled down to
// the caller's bounds (never up) and written as a JPEG named after the original.

#include "platform/desktop_image_picker.h"
#include "views/common/proof_image.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

// Files go through preparePickedImage() and the result is read back from disk, so the checks cover
// what was written and not an image held in memory. The temporary folder is shared by the tests
// and holds only sources; prepared files must land elsewhere.
class TestPickedImage : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    // Saves a plain white picture in the format that the name's suffix selects. A failed save ends
    // the whole run through qFatal(), since the later checks would mean nothing without a source.
    QString writeImage(const QString& name, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QString path = folder.filePath(name);
        if (!image.save(path))
            qFatal("could not write %s", qPrintable(path));
        return path;
    }

    // A JPEG as a phone stores a photo taken sideways: the pixels as the sensor saw them
    // and an EXIF mark saying "turn 90° clockwise to show".
    QString writeSidewaysJpeg(const QString& name, QSize stored)
    {
        QImage image(stored, QImage::Format_RGB32);
        image.fill(Qt::white);
        QByteArray jpeg;
        {
            // The inner scope ends the buffer before jpeg is changed below, so no open device
            // still points at the array.
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPEG");
        }
        // The length 0x0022 counts itself but not the ffe1 marker: 2 + 6 (Exif) + 8 (TIFF header)
        // + 2 (entry count) + 12 (entry) + 4 (no further directory) = 34. It must be changed
        // together with the bytes that follow.
        const QByteArray exif = QByteArray::fromHex("ffe10022"  // APP1, 34 bytes
                                                    "457869660000"  // "Exif\0\0"
                                                    "49492a0008000000"  // little-endian TIFF
                                                    "0100"  // one entry:
                                                    "120103000100000006000000"  // orientation 6
                                                    "00000000");
        // A JPEG begins with a two-byte start marker, so offset 2 puts the EXIF segment directly
        // behind it, ahead of the other segments.
        jpeg.insert(2, exif);
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
            qFatal("could not write %s", qPrintable(file.fileName()));
        return file.fileName();
    }

private Q_SLOTS:
    void scalesDownToTheWidthOnlyAndKeepsTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("original");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<QSize>("expectedSize");
        QTest::newRow("wide PNG") << "receipt.png" << QSize(4000, 1000) << 2000 << "receipt.jpg" << QSize(2000, 500);
        // 800 / 1000 gives a factor of 0.8, so the height becomes 3200. That is far above 800,
        // which shows that the width bound is not applied to the height.
        QTest::newRow("tall PNG is bounded by width only")
            << "tall.png" << QSize(1000, 4000) << 800 << "tall.jpg" << QSize(800, 3200);
        QTest::newRow("small picture is never enlarged")
            << "small.png" << QSize(640, 480) << 1600 << "small.jpg" << QSize(640, 480);
        // Only the last suffix is replaced. Cutting at the first dot would give "bank.jpg".
        QTest::newRow("dots in the name")
            << "bank.transfer.02.png" << QSize(100, 100) << 1600 << "bank.transfer.02.jpg" << QSize(100, 100);
        QTest::newRow("already a JPEG") << "photo.jpg" << QSize(3000, 2000) << 1500 << "photo.jpg" << QSize(1500, 1000);
    }

    void scalesDownToTheWidthOnlyAndKeepsTheName()
    {
        QFETCH(QString, name);
        QFETCH(QSize, original);
        QFETCH(int, maxWidth);
        QFETCH(QString, expectedName);
        QFETCH(QSize, expectedSize);

        const QString source = writeImage(name, original);
        const QString prepared = preparePickedImage(
            source, ImagePickRequest{.quality = 85, .maxWidth = maxWidth, .maxHeight = std::nullopt});

        QCOMPARE(QFileInfo(prepared).fileName(), expectedName);
        // For "photo.jpg" the prepared name equals the source name, so only a different folder
        // keeps the original from being overwritten.
        QVERIFY(QFileInfo(prepared).absolutePath() != QFileInfo(source).absolutePath());
        QImageReader reader(prepared);
        // The reader recognises the format from the data, so a PNG that was merely renamed to .jpg
        // would fail here.
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), expectedSize);
        QVERIFY(QFile::exists(source));
    }

    void twoPicksOfOneNameDoNotOverwriteEachOther()
    {
        const QString source = writeImage(QStringLiteral("same.png"), QSize(50, 50));
        const ImagePickRequest request{.maxWidth = 100, .maxHeight = std::nullopt};
        const QString first = preparePickedImage(source, request);
        const QString second = preparePickedImage(source, request);
        QVERIFY(first != second);
        // The first file is checked after the second pick, so a second pick that replaced or
        // removed it would be noticed.
        QVERIFY(QFile::exists(first));
        QVERIFY(QFile::exists(second));
    }

    void turnsASidewaysPhotoUpright()
    {
        const QString source = writeSidewaysJpeg(QStringLiteral("sideways.jpg"), QSize(400, 200));
        const QString prepared
            = preparePickedImage(source, ImagePickRequest{.maxWidth = 1000, .maxHeight = std::nullopt});
        // QImageReader::size() gives the stored size without applying an EXIF turn. 400x200 must
        // therefore come back as 200x400 in the pixels themselves; copying the mark along would
        // not pass. The bound of 1000 keeps scaling out of the result.
        QImageReader reader(prepared);
        QCOMPARE(reader.size(), QSize(200, 400));
    }

    void aFileThatIsNoPictureIsRefused()
    {
        // The .png suffix makes the file look like a picture by name, so the refusal has to come
        // from its content.
        QFile text(folder.filePath(QStringLiteral("notes.png")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture at all");
        text.close();
        QVERIFY_THROWS_EXCEPTION(ImagePickerError,
                                 preparePickedImage(text.fileName(), ImagePickRequest{.maxWidth = 100}));
    }

    void aProofIsReadableOnlyWhileItsFileIsThere()
    {
        const QString source = writeImage(QStringLiteral("proof.png"), QSize(30, 30));
        const QString prepared = preparePickedImage(source, ImagePickRequest{.maxWidth = 100});
        QVERIFY(proofImageStillReadable(prepared));
        QVERIFY(QFile::remove(prepared));
        QVERIFY(!proofImageStillReadable(prepared));
        // An empty path counts as unreadable too, so a caller can pass it without a check of its
        // own.
        QVERIFY(!proofImageStillReadable(QString()));
    }
};

// QTEST_MAIN supplies main(). The moc include below it is needed because the Q_OBJECT class is
// declared in this source file.
QTEST_MAIN(TestPickedImage)
#include "tst_picked_image.moc"
