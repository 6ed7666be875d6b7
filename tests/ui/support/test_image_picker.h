#pragma once

#include "platform/image_picker.h"

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// Stands in for the file dialog: "picks" the file a test names, then prepares it the way
// the desktop picker does (orientation, scaling, JPEG), so a screen gets the same file
// the program would give it. With nothing named the user cancels.
class TestImagePicker : public ImagePicker
{
public:
    std::optional<QString> nextPick;
    QList<ImagePickRequest> requests;

    bool hasCamera() const override { return false; }
    QCoro::Task<std::optional<QString>> pickImage(ImagePickRequest request) override;
};

// Writes a plain PNG of `size` as `dir`/`name`; its path.
QString writeTestPng(const QString& dir, const QString& name, QSize size);
