/*
 * Shows a book's cover through a child BookCover and draws a person's avatar by hand as a round
 * picture. The avatar widget reduces its person to initials and a usable photo address once, in
 * the constructor, and paints from those two. Code that has its own painter can call the static
 * paint that takes a person; it makes the same reduction and ends in the same drawing routine, so
 * both look alike. The loader is dereferenced at each paint, so an avatar needs a non-null one.
 */
#include "views/staff/common/staff_pictures.h"

#include "models/book.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff/common/staff_pictures.h"
#include "widgets/bare_layout.h"
#include "widgets/image_loader.h"
#include "widgets/pictures.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

// --- StaffJacket

StaffJacket::StaffJacket(std::shared_ptr<ImageLoader> loader, const std::optional<QString>& title,
                         const QStringList& authors, const std::optional<QString>& coverUrl, qreal width, qreal height,
                         QWidget* parent)
    : QWidget(parent)
{
    // Without authors the book gets no author at all rather than an empty text; two authors "A"
    // and "B" become "A, B".
    const Book book{.title = title,
                    .author
                    = authors.isEmpty() ? std::nullopt : std::optional<QString>(authors.join(QStringLiteral(", "))),
                    .coverUrl = coverUrl};
    auto* row = bareRow(this);
    row->addWidget(new BookCover(std::move(loader), book, ScreenUtil::w(width), ScreenUtil::w(height), this));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// --- StaffAvatar

StaffAvatar::StaffAvatar(std::shared_ptr<ImageLoader> loader, const std::optional<StaffPerson>& person, qreal size,
                         QWidget* parent)
    : QWidget(parent),
      m_loader(std::move(loader)),
      m_initials(person ? person->initials() : QStringLiteral("?")),
      m_size(size)
{
    // An address of blanks counts as no photo, which leaves the initials to be drawn.
    if (person && person->profileImageUrl && !person->profileImageUrl->trimmed().isEmpty())
        m_photo = person->profileImageUrl;
    // sizeHint reads m_size, so this must stay after the initialiser list has set it.
    setFixedSize(sizeHint());
}

QSize StaffAvatar::sizeHint() const
{
    // Rounding up keeps the avatar from being smaller than its scaled size: 40.2 becomes 41.
    const int edge = qCeil(ScreenUtil::r(m_size));
    return {edge, edge};
}

void StaffAvatar::paintEvent(QPaintEvent*)
{
    runGuarded("StaffAvatar::paintEvent", [&] {
        QPainter painter(this);
        paint(painter, QRectF(0, 0, width(), height()), m_initials, m_photo, *m_loader, this);
    });
}

void StaffAvatar::paint(QPainter& painter, const QRectF& box, const QString& initials,
                        const std::optional<QString>& photo, ImageLoader& loader, QWidget* requester)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const PictureLook look{
        .source = photo ? pictureSourceOf(*photo) : PictureSource{},
        .fit = PictureFit::Cover,
        .radius = box.width() / 2,
        .standIn =
            [initials](QPainter& p, const QRectF& r) {
                QPainterPath circle;
                circle.addEllipse(r);
                p.fillPath(circle, AppColors::sage);
                // The letters grow with the circle: a 40 pixel box gives a font size of 16.
                QFont font = appTextStyle(0.4 * r.width(), {.fontWeight = QFont::Bold}).font;
                p.setFont(font);
                p.setPen(AppColors::primary);
                p.drawText(r, Qt::AlignCenter, initials);
            },
        .backdrop = AppColors::sage,
    };
    paintPicture(painter, box, look, loader, requester);
    painter.restore();
}

void StaffAvatar::paint(QPainter& painter, const QRectF& box, const std::optional<StaffPerson>& person,
                        ImageLoader& loader, QWidget* requester)
{
    std::optional<QString> photo;
    if (person && person->profileImageUrl && !person->profileImageUrl->trimmed().isEmpty())
        photo = person->profileImageUrl;
    paint(painter, box, person ? person->initials() : QStringLiteral("?"), photo, loader, requester);
}
