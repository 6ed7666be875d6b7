/*
 * Lets the user choose a picture file and gives back the path of a reduced JPEG copy. The
 * coroutine waits for the dialog, then the chosen file is read, fitted, flattened onto white and
 * written to a temporary folder. A dismissed dialog gives none, while failures are thrown as
 * ImagePickerError.
 */
#include "platform/desktop_image_picker.h"

#include "l10n/app_localizations.h"
#include "toolkit/async.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTemporaryDir>

QImage fitImageWithin(const QImage& image, int maxWidth, std::optional<int> maxHeight)
{
    // Without maxHeight the image's own height is the limit, so width alone decides: 4000x3000
    // with maxWidth 1600 becomes 1600x1200. Smaller pictures are never enlarged.
    const int height = maxHeight.value_or(image.height());
    if (image.width() <= maxWidth && image.height() <= height)
        return image;
    return image.scaled(QSize(maxWidth, height), Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

std::optional<QString> writePickedImage(const QImage& image, int quality, const QString& originalPath)
{
    // A folder of its own keeps the original's name free of clashes with earlier picks.
    QTemporaryDir folder(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                             .filePath(QStringLiteral("zarvo-picked-XXXXXX")));
    if (!folder.isValid())
        return std::nullopt;
    QString baseName = QFileInfo(originalPath).completeBaseName();
    if (baseName.isEmpty())
        baseName = QStringLiteral("image");
    const QString path = folder.filePath(baseName + QStringLiteral(".jpg"));
    // A JPEG has no transparency: what was see-through shows white.
    QImage opaque(image.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it must be filled before drawing.
    opaque.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    // On failure the folder still removes itself on return.
    if (!opaque.save(path, "JPEG", qBound(0, quality, 100)))
        return std::nullopt;
    // From here the file outlives this function; nothing here deletes it later.
    folder.setAutoRemove(false);
    return path;
}

QString preparePickedImage(const QString& originalPath, const ImagePickRequest& request)
{
    QImageReader reader(originalPath);
    // Applies the stored orientation while reading, so the size limits apply to the upright
    // picture.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw ImagePickerError("The chosen file is not a picture that can be read");
    const std::optional<QString> written
        = writePickedImage(fitImageWithin(image, request.maxWidth, request.maxHeight), request.quality, originalPath);
    if (!written)
        throw ImagePickerError("The picture could not be prepared for sending");
    return *written;
}

QCoro::Task<std::optional<QString>> DesktopImagePicker::pickImage(ImagePickRequest request)
{
    if (request.source == ImageSource::Camera)
        throw ImagePickerError("This computer has no camera to take a photo with");

    // Shown with open(), so the program's own loop keeps running while it is up.
    auto* dialog = new QFileDialog(QApplication::activeWindow(),
                                   tr2(QStringLiteral("Choose a picture"), QStringLiteral("تصویر منتخب کریں")));
    // Cancelling is noticed through destroyed: without deletion on close, the await below would
    // not resume.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Images (*.jpg *.jpeg *.png *.webp *.bmp *.gif)"));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    Completer<std::optional<QString>> chosen;
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [chosen](const QString& path) mutable { chosen.complete(path); });
    // After a choice this runs as well, following fileSelected, so the first completion must be
    // the one that counts.
    QObject::connect(dialog, &QObject::destroyed, [chosen]() mutable { chosen.complete(std::nullopt); });
    dialog->open();
    const std::optional<QString> path = co_await chosen.future();
    if (!path)
        co_return std::nullopt;

    co_return preparePickedImage(*path, request);
}
