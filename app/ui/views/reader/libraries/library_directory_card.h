#pragma once

#include "models/library.h"
#include "widgets/tap_card.h"

#include <QStringList>

#include <memory>

class ImageLoader;
class PillWrap;

// A library in the directory: its picture (or its logo), name, distance and type
// badges, place and holdings lines and "View Details". The whole face emits clicked().
class LibraryDirectoryCard : public TapCard
{
    Q_OBJECT

public:
    LibraryDirectoryCard(std::shared_ptr<ImageLoader> loader, const Library& library, QWidget* parent = nullptr);

    const Library& library() const { return m_library; }
    // A picture band across the top ("http" and "assets/" images), else a logo.
    static bool showsPictureBand(const Library& library);
    QStringList badgeTexts() const;

private:
    Library m_library;
    PillWrap* m_badges = nullptr;
};
