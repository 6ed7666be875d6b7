/*
 * Asks the platform's picker for a gallery image and turns its three endings (a path, no path, an
 * ImagePickerError) into one outcome value, so a form need not catch that error itself. The path
 * may be kept for a while before sending, which is why a separate check looks at the disk again.
 */
#include "views/common/proof_image.h"

#include "l10n/app_localizations.h"
#include "platform/image_picker.h"
#include "platform/platform_services.h"

#include <QFileInfo>
#include <QImageReader>

QCoro::Task<ProofImagePick> pickProofImage(int quality, int maxWidth)
{
    const std::shared_ptr<ImagePicker> picker = PlatformServices::imagePicker();
    const ImagePickRequest request{
        .source = ImageSource::Gallery, .quality = quality, .maxWidth = maxWidth, .maxHeight = std::nullopt};
    try {
        const std::optional<QString> path = co_await picker->pickImage(request);
        if (!path)
            co_return ProofImagePick{};
        co_return ProofImagePick{.outcome = ProofImagePick::Outcome::Chosen, .path = *path};
    } catch (const ImagePickerError&) {
        co_return ProofImagePick{.outcome = ProofImagePick::Outcome::Unreadable};
    }
}

bool proofImageStillReadable(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    // Only tests whether the data looks like a supported image, without decoding the whole
    // picture, which keeps the check quick.
    return reader.canRead();
}

QString unreadableProofImageText()
{
    return QStringLiteral("This image can’t be read. Choose it again.");
}

QString unreadableProofImageTextLocalised()
{
    return tr2(unreadableProofImageText(), QStringLiteral("یہ تصویر پڑھی نہیں جا سکی۔ اسے دوبارہ منتخب کریں۔"));
}
