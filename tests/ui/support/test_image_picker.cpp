/*
 * Records each request, then either reports a cancel or runs the desktop preparation on the named
 * file.
 */
#include "test_image_picker.h"

#include "platform/desktop_image_picker.h"

#include <QDir>
#include <QImage>

QCoro::Task<std::optional<QString>> TestImagePicker::pickImage(ImagePickRequest request)
{
    requests.append(request);
    // nextPick is not cleared after use, so later calls pick the same file until the test changes
    // it.
    if (!nextPick)
        co_return std::nullopt;
    co_return preparePickedImage(*nextPick, request);
}

QString writeTestPng(const QString& dir, const QString& name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 90));
    const QString path = QDir(dir).filePath(name);
    image.save(path, "PNG");
    return path;
}
