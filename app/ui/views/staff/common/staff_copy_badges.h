#pragma once

// The marks on a copy: its status pill and its barcode tag.
#include "models/staff/staff_copy.h"
#include "theme/app_icons.h"
#include "widgets/badges.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

// The text, tone and icon of a copy's status pill.
struct StaffCopyPillLook
{
    QString text;
    PillTone tone = PillTone::Outline;
    std::optional<AppIcon> icon = std::nullopt;

    bool operator==(const StaffCopyPillLook&) const = default;
};
StaffCopyPillLook staffCopyPillLook(const StaffCopy& copy);

// The small status pill of a copy: available, on loan, overdue, asked back, or its
// own status.
class StaffCopyStatusPill : public PillBadge
{
    Q_OBJECT

public:
    explicit StaffCopyStatusPill(const StaffCopy& copy, QWidget* parent = nullptr);
};

// A barcode on a small beige tag, its digits in cells of one width so that codes
// line up, read left to right in both languages, cut with an ellipsis.
class StaffBarcodeTag : public QWidget
{
    Q_OBJECT

public:
    explicit StaffBarcodeTag(const QString& barcode, QWidget* parent = nullptr);

    QString barcode() const { return m_barcode; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Where each character of text starts, with digits in equal cells; the last
    // entry is the end of the text.
    static QList<qreal> characterPositions(const QString& text, const QFont& font, qreal letterSpacing);
    // The size of the tag of a barcode, and the tag drawn in box (as a list row draws it).
    static QSizeF sizeFor(const QString& barcode);
    static void paint(QPainter& painter, const QRectF& box, const QString& barcode, Qt::LayoutDirection direction);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_barcode;
};
