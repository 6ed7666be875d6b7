#pragma once

// The pictures of circulation records: a book's jacket and a person's avatar.
#include "models/staff/staff_person.h"

#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class ImageLoader;
class QPainter;

// A small book cover with rounded corners: the cover picture, else a jacket drawn
// from the title and authors.
class StaffJacket : public QWidget
{
    Q_OBJECT

public:
    StaffJacket(std::shared_ptr<ImageLoader> loader, const std::optional<QString>& title, const QStringList& authors,
                const std::optional<QString>& coverUrl, qreal width, qreal height, QWidget* parent = nullptr);
};

// A person as a circle: the photo, else the initials in teal, "?" without a person.
class StaffAvatar : public QWidget
{
    Q_OBJECT

public:
    StaffAvatar(std::shared_ptr<ImageLoader> loader, const std::optional<StaffPerson>& person, qreal size,
                QWidget* parent = nullptr);

    QString initials() const { return m_initials; }
    QSize sizeHint() const override;

    // Draws an avatar in box (a list row draws it so); requester repaints when the
    // photo arrives.
    static void paint(QPainter& painter, const QRectF& box, const std::optional<StaffPerson>& person,
                      ImageLoader& loader, QWidget* requester);
    static void paint(QPainter& painter, const QRectF& box, const QString& initials,
                      const std::optional<QString>& photo, ImageLoader& loader, QWidget* requester);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<ImageLoader> m_loader;
    std::optional<QString> m_photo;
    QString m_initials;
    qreal m_size;
};
