#pragma once

// Images that always show something: a picture when it can be had, else a drawn
// stand-in of the same size. AppImage, BookCover and LibraryLogo are widgets; list
// delegates draw the same through their paint functions, which the widgets use too.
#include "models/book.h"
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "widgets/app_label.h"
#include "widgets/image_loader.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

// The jacket colours of a title: one of six pairs chosen by a hash of its UTF-16
// code units, the same pair for the same title.
JacketColours jacketFor(const QString& title);

// What the shared routine draws for one image: where the picture comes from, how it
// fills the box, and the stand-in drawn while it loads and when it fails.
struct PictureLook
{
    PictureSource source;
    PictureFit fit = PictureFit::Cover;
    qreal radius = 0;  // the picture and the stand-in are clipped to it
    std::function<void(QPainter&, const QRectF&)> standIn;
    QColor backdrop = {};  // under the picture; invalid: none
    QColor border = {};  // around the picture; invalid: none
    qreal borderWidth = 1;
};

// Draws what look describes in box: the picture when the loader has it, else the stand-in. The first
// time an address is seen it asks the loader for it, and requester is repainted when
// it arrives; repainting while it loads, or after it failed, asks nothing again.
// Returns whether the picture was drawn.
bool paintPicture(QPainter& painter, const QRectF& box, const PictureLook& look, ImageLoader& loader,
                  QWidget* requester);

// The texts of a drawn jacket of a size: the title from the top of `inner`, the author
// at its foot. Each is set in the largest of a few sizes that shows its words whole,
// and never breaks inside a word.
struct JacketText
{
    QRectF inner;
    std::unique_ptr<TextBlock> title;  // null for no text
    std::unique_ptr<TextBlock> author;
};
JacketText layOutJacket(const QSizeF& size, const QString& title, const QString& author, const QColor& colour);

// The three stand-ins.
void paintImagePlaceholder(QPainter& painter, const QRectF& box, AppIcon icon);
void paintDrawnJacket(QPainter& painter, const QRectF& box, const std::optional<Book>& book);
void paintInitialsSquare(QPainter& painter, const QRectF& box, const QString& name, bool onDark);

// What the picture widgets share: the loader, and whether the picture shows.
class PictureWidget : public QWidget
{
    Q_OBJECT

public:
    // Whether it shows the picture (rather than its stand-in) now.
    bool showsPicture() const { return m_showsPicture; }

protected:
    PictureWidget(std::shared_ptr<ImageLoader> loader, QWidget* parent);
    ImageLoader& loader() const { return *m_loader; }
    // Draws the picture or its stand-in; true for the picture.
    virtual bool draw(QPainter& painter) = 0;
    void paintEvent(QPaintEvent* event) final;

private:
    std::shared_ptr<ImageLoader> m_loader;
    bool m_showsPicture = false;
};

struct AppImageOptions
{
    std::optional<qreal> width = std::nullopt;  // none: as wide as it is given
    std::optional<qreal> height = std::nullopt;
    qreal radius = 0;  // design units
    PictureFit fit = PictureFit::Cover;
    AppIcon placeholderIcon = AppIcon::MenuBook;
};

// A picture from the network (a path beginning with "http") or from the program's
// assets, clipped to rounded corners; a pale sage placeholder with an icon while it
// loads, when it fails and for an empty path.
class AppImage : public PictureWidget
{
    Q_OBJECT

public:
    AppImage(std::shared_ptr<ImageLoader> loader, const std::optional<QString>& path,
             const AppImageOptions& options = {}, QWidget* parent = nullptr);

    static PictureLook lookFor(const std::optional<QString>& path, const AppImageOptions& options);
    QSize sizeHint() const override;

protected:
    bool draw(QPainter& painter) override;

private:
    PictureLook m_look;
    AppImageOptions m_options;
};

// A book's cover: the network picture when the book has a cover address, else (and
// while it loads or when it fails) a jacket drawn from its title and author. Corners
// of radius 3 and a light shadow below.
class BookCover : public PictureWidget
{
    Q_OBJECT

public:
    BookCover(std::shared_ptr<ImageLoader> loader, const std::optional<Book>& book, qreal width, qreal height,
              QWidget* parent = nullptr);

    static PictureLook lookFor(const std::optional<Book>& book);
    // Draws a cover with its shadow in box (the shadow falls outside it).
    static bool paint(QPainter& painter, const QRectF& box, const std::optional<Book>& book, ImageLoader& loader,
                      QWidget* requester);
    QSize sizeHint() const override;

protected:
    bool draw(QPainter& painter) override;

private:
    std::optional<Book> m_book;
    QSizeF m_size;
};

// A library's logo: its picture on a white square when the trimmed address begins
// with "http", else (and while it loads or when it fails) the initials of its name.
class LibraryLogo : public PictureWidget
{
    Q_OBJECT

public:
    LibraryLogo(std::shared_ptr<ImageLoader> loader, const QString& name, const std::optional<QString>& logoUrl,
                qreal size, bool onDark = false, QWidget* parent = nullptr);

    // The initials of a library's name for its logo.
    static QString initials(const QString& name);
    static bool paint(QPainter& painter, const QRectF& box, const QString& name, const std::optional<QString>& logoUrl,
                      bool onDark, ImageLoader& loader, QWidget* requester);
    QSize sizeHint() const override;

protected:
    bool draw(QPainter& painter) override;

private:
    QString m_name;
    std::optional<QString> m_logoUrl;
    qreal m_size;
    bool m_onDark;
};
