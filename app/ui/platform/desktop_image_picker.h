#pragma once

#include "platform/image_picker.h"

#include <QImage>
#include <QString>

#include <optional>

// Scales an image down (never up) to fit a width and, when given, a height.
QImage fitImageWithin(const QImage& image, int maxWidth, std::optional<int> maxHeight);

// Writes an image as a JPEG at a quality into a new file of the temporary folder;
// its path, or none when it could not be written.
std::optional<QString> writePickedImage(const QImage& image, int quality);

// The desktop's image picking: a file-open dialog on images (the desktop has no
// camera), shown without a nested event loop; the chosen picture is scaled and
// re-encoded into a file of its own, so no caller sends the original.
class DesktopImagePicker : public ImagePicker
{
public:
    bool hasCamera() const override { return false; }
    QCoro::Task<std::optional<QString>> pickImage(ImagePickRequest request) override;
};
