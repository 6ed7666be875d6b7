#pragma once

#include "platform/image_picker.h"

#include <QImage>
#include <QString>

#include <optional>

// Scales an image down (never up) to fit a width and, when given, a height.
QImage fitImageWithin(const QImage& image, int maxWidth, std::optional<int> maxHeight);

// Writes an image as a JPEG at a quality into a new folder of the temporary folder,
// named after the original with ".jpg" for its extension ("scan.png" gives "scan.jpg");
// its path, or none when it could not be written.
std::optional<QString> writePickedImage(const QImage& image, int quality, const QString& originalPath);

// Reads a chosen picture with its orientation applied, scales it down to the request's
// bounds and writes it as above; the path of the new file. Throws ImagePickerError when
// the file is not a picture that can be read or the copy cannot be written.
QString preparePickedImage(const QString& originalPath, const ImagePickRequest& request);

// The desktop's image picking: a file-open dialog on images (the desktop has no
// camera), shown without a nested event loop; the chosen picture is scaled and
// re-encoded into a file of its own, so no caller sends the original.
class DesktopImagePicker : public ImagePicker
{
public:
    bool hasCamera() const override { return false; }
    QCoro::Task<std::optional<QString>> pickImage(ImagePickRequest request) override;
};
