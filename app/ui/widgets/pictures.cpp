#include "widgets/pictures.h"

#include "models/initials.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "theme/shadows.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/paint_util.h"

#include <QLinearGradient>
#include <QPainter>
#include <QCache>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <cmath>

namespace {

// BookCover takes its widget size, the cover's place in it and its clip test from this shadow's
// extent, so a change here changes all three.
const BoxShadow coverShadow{withOpacity(AppColors::shade, 38 / 255.0), QPointF(0, 2), 4};
constexpr qreal coverRadius = 3;

// The drawn jackets kept for repainting, in bytes: some two hundred list covers.
constexpr qsizetype jacketBudget = 4 * 1024 * 1024;

QSize ceilSize(qreal width, qreal height)
{
    // Rounded up, so that a fractional size is not cut off: 40.5 by 60 becomes 41 by 60.
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

}  // namespace

JacketColours jacketFor(const QString& title)
{
    quint32 hash = 0;
    // The arithmetic is unsigned, so a long title wraps without undefined behaviour, and the mask
    // keeps the low 31 bits. "Ab" gives 65 * 31 + 98 = 2113, which with six pairs picks index 1;
    // an empty title stays at 0 and gets the first pair.
    for (const QChar unit : title)
        hash = (hash * 31 + unit.unicode()) & 0x7FFFFFFF;
    return jacketPalette[hash % jacketPalette.size()];
}

// ---------------------------------------------------------------------------
// The shared routine and the stand-ins

bool paintPicture(QPainter& painter, const QRectF& box, const PictureLook& look, ImageLoader& loader,
                  QWidget* requester)
{
    // The loader is asked in device pixels: a 60 by 90 box at a ratio of 1.5 needs a picture of 90
    // by 135. A painter without a device counts as 1.0.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (box.size() * ratio).toSize();
    const ImageLoader::State state = loader.state(look.source);
    ImageLoader::Picture shown;
    // While it loads again for a larger box, the size kept stands in.
    if (state == ImageLoader::State::Ready || state == ImageLoader::State::Loading)
        shown = loader.picture(look.source, pixels, look.fit);
    // A ready picture that is not sharp at this size is asked for again, as when its box has
    // grown. A null requester draws what the loader has but starts no load.
    if (requester && (state == ImageLoader::State::Unknown || (state == ImageLoader::State::Ready && !shown.sharp))) {
        // The widget may be gone by the time the load ends, so the callback holds a QPointer,
        // which turns null on deletion, and not a plain pointer.
        loader.request(look.source, pixels, look.fit, requester, [target = QPointer<QWidget>(requester)] {
            if (target)
                target->update();
        });
    }
    const QImage& picture = shown.image;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPainterPath shape = roundedBox(box, look.radius);
    // Intersecting keeps the caller's own clip, such as that of a partly repainted row, in force
    // beside the rounded corners.
    painter.setClipPath(shape, Qt::IntersectClip);
    if (picture.isNull()) {
        if (look.standIn)
            look.standIn(painter, box);
    } else {
        if (look.backdrop.isValid())
            painter.fillPath(shape, look.backdrop);
        // The image is measured in device pixels and the box in logical ones: 120 by 180 pixels at
        // a ratio of 2 are drawn 60 by 90. It is centred at that size and not stretched to the
        // box; what sticks out is clipped.
        const QSizeF drawn = QSizeF(picture.size()) / ratio;
        painter.drawImage(QRectF(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), picture);
        if (look.border.isValid()) {
            painter.setClipping(false);
            painter.setPen(QPen(look.border, look.borderWidth));
            painter.setBrush(Qt::NoBrush);
            // A pen straddles its path, so the path moves in by half the pen's width and its
            // radius shrinks as much. With a radius of 10 and a width of 1 it runs 0.5 inside with
            // a radius of 9.5, and the outer edge meets the box.
            painter.drawPath(
                roundedBox(insideStroke(box, look.borderWidth), qMax(0.0, look.radius - look.borderWidth / 2)));
        }
    }
    painter.restore();
    return !picture.isNull();
}

JacketText layOutJacket(const QSizeF& size, const QString& title, const QString& author, const QColor& colour)
{
    JacketText text;
    const qreal width = size.width();
    // Margins and font sizes are shares of the width, so a jacket keeps its proportions at any
    // size. At 100 by 150 the pad is 9 and the inner box 82 wide, ending at 140.1 because the foot
    // gets a slightly larger margin.
    const qreal pad = 0.09 * width;
    text.inner = QRectF(QPointF(0, 0), size).adjusted(pad, pad, -pad, -1.1 * pad);
    // The jacket's size is fixed and its words are shown whole: a text too long for it
    // is set smaller, and only at the smallest size cut, after its last whole word.
    const auto fitted = [&](const QString& shown, int maxLines, std::initializer_list<qreal> sizes,
                            const std::function<TextStyle(qreal)>& styleAt) {
        const TextBlock::Options options{
            .maxLines = maxLines, .direction = naturalDirection(shown), .wholeWords = true};
        // The size is chosen under the same options and width as the final layout; if they
        // differed, a size found to fit might not fit here.
        auto block = std::make_unique<TextBlock>(
            shown, styleAt(largestSizeThatFits(shown, text.inner.width(), sizes, styleAt, options)), options);
        // Laid out here because drawJacket reads the author's height before drawing it.
        block->layout(text.inner.width());
        return block;
    };
    if (!title.isEmpty()) {
        // On a jacket 100 wide the title is tried at 16.5, 14.5 and 12.5.
        text.title = fitted(title, 4, {0.165 * width, 0.145 * width, 0.125 * width},
                            [&](qreal fontSize) { return bookJacketTextStyle(colour, fontSize); });
    }
    if (!author.isEmpty()) {
        // Put in capitals before fitting, since capitals are wider and the size must suit what is
        // drawn.
        text.author = fitted(author.toUpper(), 2, {0.075 * width, 0.066 * width, 0.058 * width}, [&](qreal fontSize) {
            return appTextStyle(fontSize,
                                {.color = colour, .fontWeight = QFont::Bold, .height = 1.15, .letterSpacing = 0.2});
        });
    }
    return text;
}

void paintImagePlaceholder(QPainter& painter, const QRectF& box, AppIcon icon)
{
    // Fills the box with square corners; the clip set by paintPicture rounds them.
    painter.fillRect(box, AppColors::sage);
    paintIcon(painter, box, icon, 28_r, withOpacity(AppColors::primary, 0.55));
}

namespace {

// The jacket drawn into box's size from its top left corner.
void drawJacket(QPainter& painter, const QSizeF& size, const QString& title, const QString& author)
{
    const JacketColours colours = jacketFor(title);
    painter.fillRect(QRectF(QPointF(0, 0), size), colours.background);
    const JacketText text = layOutJacket(size, title, author, colours.text);
    if (text.title) {
        painter.save();
        // A title still too tall at its smallest size is cut at the inner box and does not run
        // into the margin.
        painter.setClipRect(text.inner);
        text.title->draw(painter, text.inner.topLeft());
        painter.restore();
    }
    if (text.author)
        text.author->draw(painter, QPointF(text.inner.left(), text.inner.bottom() - text.author->size().height()));
}

}  // namespace

void paintDrawnJacket(QPainter& painter, const QRectF& box, const std::optional<Book>& book)
{
    const QString title = book ? book->title.value_or(QString()) : QString();
    const QString author = book ? book->author.value_or(QString()) : QString();
    // Laying out its texts is the costly part, and a list repaints the same jackets as
    // it scrolls: each is drawn once at its size and kept.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (box.size() * ratio).toSize();
    // The colours follow from the title, so they need no part in the key. Title and author go in
    // through one arg call, which replaces both in a single pass, so a "%4" inside a title is left
    // as it is.
    const QString key = QStringLiteral("%1x%2|%3|%4").arg(pixels.width()).arg(pixels.height()).arg(title, author);
    static QCache<QString, QPixmap> jackets(jacketBudget);
    QPixmap jacket;
    if (const QPixmap* kept = jackets.object(key)) {
        jacket = *kept;
    } else {
        jacket = QPixmap(pixels);
        // Set before painting starts, so that drawJacket can work in logical units as it would on
        // the screen.
        jacket.setDevicePixelRatio(ratio);
        QPainter drawing(&jacket);
        drawing.setRenderHints(painter.renderHints());
        drawJacket(drawing, box.size(), title, author);
        // Painting has to end before the pixmap is copied into the cache.
        drawing.end();
        // The cache owns the copy and may delete it at once if it exceeds the budget, so the local
        // pixmap is the one drawn below. The cost is four bytes a pixel: 48,600 for 90 by 135.
        jackets.insert(key, new QPixmap(jacket), qMax<qsizetype>(1, qsizetype(pixels.width()) * pixels.height() * 4));
    }
    painter.drawPixmap(box.topLeft(), jacket);
}

void paintInitialsSquare(QPainter& painter, const QRectF& box, const QString& name, bool onDark)
{
    const qreal size = box.width();
    const QPainterPath shape = roundedBox(box, 0.26 * size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (onDark) {
        painter.fillPath(shape, withOpacity(AppColors::onPrimary, 0.14));
        // The outline is inset as in paintPicture: in a box 60 wide the corner radius is 15.6 and
        // the stroke's path has 15.
        const qreal stroke = 1.2;
        painter.setPen(QPen(withOpacity(AppColors::amberPale, 0.5), stroke));
        painter.drawPath(roundedBox(insideStroke(box, stroke), 0.26 * size - stroke / 2));
    } else {
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        gradient.setColorAt(0, AppColors::secondary);
        gradient.setColorAt(1, AppColors::primaryDeep);
        painter.fillPath(shape, gradient);
    }
    const TextStyle style = appTextStyle(0.36 * size,
                                         {.color = onDark ? AppColors::onPrimary : AppColors::amberPale,
                                          .fontWeight = QFont::Bold,
                                          .letterSpacing = 0.5});
    painter.setFont(style.font);
    painter.setPen(style.color);
    painter.drawText(box, Qt::AlignCenter, LibraryLogo::initials(name));
    painter.restore();
}

// ---------------------------------------------------------------------------

PictureWidget::PictureWidget(std::shared_ptr<ImageLoader> loader, QWidget* parent)
    : QWidget(parent),
      m_loader(std::move(loader))
{ }

void PictureWidget::paintEvent(QPaintEvent*)
{
    // Qt does not support exceptions leaving an event handler, so the drawing runs inside
    // runGuarded. The flag is set only once draw has returned; if draw throws, it keeps the value
    // of the last finished paint.
    runGuarded("PictureWidget::paintEvent", [&] {
        QPainter painter(this);
        m_showsPicture = draw(painter);
    });
}

// ---------------------------------------------------------------------------
// AppImage

AppImage::AppImage(std::shared_ptr<ImageLoader> loader, const std::optional<QString>& path,
                   const AppImageOptions& options, QWidget* parent)
    : PictureWidget(std::move(loader), parent),
      m_look(lookFor(path, options)),
      m_options(options)
{
    setObjectName(QStringLiteral("appImage"));
    // A side with a given size is held at the size hint, while one without takes the room the
    // layout offers.
    setSizePolicy(options.width ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                  options.height ? QSizePolicy::Fixed : QSizePolicy::Expanding);
}

PictureLook AppImage::lookFor(const std::optional<QString>& path, const AppImageOptions& options)
{
    const AppIcon icon = options.placeholderIcon;
    return {.source = pictureSourceOf(path.value_or(QString())),
            .fit = options.fit,
            .radius = ScreenUtil::r(options.radius),
            .standIn = [icon](QPainter& painter, const QRectF& box) { paintImagePlaceholder(painter, box, icon); }};
}

QSize AppImage::sizeHint() const
{
    // 96 is just a starting hint for a side left open, as that side expands.
    return ceilSize(m_options.width.value_or(96), m_options.height.value_or(96));
}

bool AppImage::draw(QPainter& painter)
{
    return paintPicture(painter, rect(), m_look, loader(), this);
}

// ---------------------------------------------------------------------------
// BookCover

BookCover::BookCover(std::shared_ptr<ImageLoader> loader, const std::optional<Book>& book, qreal width, qreal height,
                     QWidget* parent)
    : PictureWidget(std::move(loader), parent),
      m_book(book),
      m_size(width, height)
{
    setObjectName(QStringLiteral("bookCover"));
    // The widget is larger than the cover asked for, by the room its shadow needs. sizeHint reads
    // m_size, which is already set at this point.
    setFixedSize(sizeHint());
    const QString title = book ? book->title.value_or(QString()) : QString();
    setAccessibleName(title);
}

PictureLook BookCover::lookFor(const std::optional<Book>& book)
{
    return {.source = networkSourceOf(book ? book->coverUrl.value_or(QString()) : QString()),
            .fit = PictureFit::Cover,
            .radius = coverRadius,
            .standIn = [book](QPainter& painter, const QRectF& box) { paintDrawnJacket(painter, box, book); }};
}

bool BookCover::paint(QPainter& painter, const QRectF& box, const std::optional<Book>& book, ImageLoader& loader,
                      QWidget* requester)
{
    // Outside what this paint covers (a row repainted under the scroll bar): nothing to do.
    if (painter.hasClipping() && !painter.clipBoundingRect().intersects(box + coverShadow.extent()))
        return false;
    // The shadow goes first, to lie under the cover, and outside paintPicture, whose clip would
    // cut it off. A cover skipped above never gets here, so it asks the loader for nothing.
    paintBoxShadow(painter, box, coverRadius, coverShadow);
    return paintPicture(painter, box, lookFor(book), loader, requester);
}

QSize BookCover::sizeHint() const
{
    const QMarginsF room = coverShadow.extent();
    return ceilSize(m_size.width() + room.left() + room.right(), m_size.height() + room.top() + room.bottom());
}

bool BookCover::draw(QPainter& painter)
{
    // Shifts the cover by the shadow's left and top room, so that the shadow falls within the
    // widget.
    const QMarginsF room = coverShadow.extent();
    return paint(painter, QRectF(QPointF(room.left(), room.top()), m_size), m_book, loader(), this);
}

// ---------------------------------------------------------------------------
// LibraryLogo

LibraryLogo::LibraryLogo(std::shared_ptr<ImageLoader> loader, const QString& name,
                         const std::optional<QString>& logoUrl, qreal size, bool onDark, QWidget* parent)
    : PictureWidget(std::move(loader), parent),
      m_name(name),
      m_logoUrl(logoUrl),
      m_size(size),
      m_onDark(onDark)
{
    setObjectName(QStringLiteral("libraryLogo"));
    setAccessibleName(name);
    setFixedSize(sizeHint());
}

QString LibraryLogo::initials(const QString& name)
{
    return libraryInitialsOf(name);
}

bool LibraryLogo::paint(QPainter& painter, const QRectF& box, const QString& name,
                        const std::optional<QString>& logoUrl, bool onDark, ImageLoader& loader, QWidget* requester)
{
    // The radius is the same share of the width as in paintInitialsSquare, so the clip matches the
    // initials' own shape. The backdrop shows through the transparent parts of a logo.
    const PictureLook look{
        .source = networkSourceOf(logoUrl.value_or(QString()).trimmed()),
        .fit = PictureFit::Cover,
        .radius = 0.26 * box.width(),
        .standIn = [name, onDark](QPainter& p, const QRectF& square) { paintInitialsSquare(p, square, name, onDark); },
        .backdrop = AppColors::surface,
        .border = onDark ? withOpacity(AppColors::onPrimary, 0.4) : AppColors::outline,
    };
    return paintPicture(painter, box, look, loader, requester);
}

QSize LibraryLogo::sizeHint() const
{
    return ceilSize(m_size, m_size);
}

bool LibraryLogo::draw(QPainter& painter)
{
    return paint(painter, QRectF(0, 0, m_size, m_size), m_name, m_logoUrl, m_onDark, loader(), this);
}
