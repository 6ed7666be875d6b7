#pragma once

#include <QString>
#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

// Where a picked image comes from.
enum class ImageSource
{
    Camera,
    Gallery,
};

// How a picked image is handed back: scaled down (never up) to fit the maximum
// width and height, keeping its proportions, and re-encoded at this quality.
struct ImagePickRequest
{
    ImageSource source = ImageSource::Gallery;
    int quality = 82;  // 0 to 100
    int maxWidth = 1600;
    std::optional<int> maxHeight = 1600;  // none: only the width is bounded
};

// The platform could not open its camera or gallery, or could not read the image.
class ImagePickerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Lets the user pick one image. Completes with the path of a local file holding it,
// or none when the user cancelled; throws ImagePickerError.
class ImagePicker
{
public:
    virtual ~ImagePicker() = default;
    // Whether the platform has a camera to take a photo with.
    virtual bool hasCamera() const = 0;
    virtual QCoro::Task<std::optional<QString>> pickImage(ImagePickRequest request) = 0;
};
