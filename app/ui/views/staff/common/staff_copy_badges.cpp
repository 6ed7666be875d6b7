/*
 * Turns a copy's state into the look of its pill, and measures and draws a barcode tag. The tag
 * widget holds only the barcode: its size hint and paint event go through the same static
 * functions that a list row can call with its own painter, so both look alike. Measuring and
 * drawing share characterPositions and the tag constants. A change to the paddings, the gap or the
 * text style has to reach sizeFor and paint together, or a code that should fit gets cut.
 */
#include "views/staff/common/staff_copy_badges.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff/common/staff_copy_badges.h"
#include "widgets/icon_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

// An active loan outranks the copy's own status, and a return request outranks overdue: a loan
// that is both shows "Return requested", without the clock icon.
StaffCopyPillLook staffCopyPillLook(const StaffCopy& copy)
{
    if (!copy.activeLoan) {
        if (copy.status == QStringLiteral("available"))
            return {tr2(QStringLiteral("Available"), QStringLiteral("دستیاب")), PillTone::Sage};
        // Without a status label the raw status is shown, and with neither the pill's text is
        // empty.
        return {copy.statusLabel.value_or(copy.status.value_or(QString())), PillTone::Outline};
    }
    if (copy.activeLoan->returnRequestedAt)
        return {tr2(QStringLiteral("Return requested"), QStringLiteral("واپسی کی درخواست")), PillTone::Amber};
    if (copy.activeLoan->isOverdue)
        return {tr2(QStringLiteral("Overdue"), QStringLiteral("تاخیر شدہ")), PillTone::Amber, AppIcon::Schedule};
    return {tr2(QStringLiteral("On loan"), QStringLiteral("جاری شدہ")), PillTone::Dark};
}

StaffCopyStatusPill::StaffCopyStatusPill(const StaffCopy& copy, QWidget* parent)
    : PillBadge(staffCopyPillLook(copy).text, staffCopyPillLook(copy).tone,
                PillBadgeOptions{.icon = staffCopyPillLook(copy).icon, .compact = true}, parent)
{
    setObjectName(QStringLiteral("staffCopyStatusPill"));
}

// --- StaffBarcodeTag

namespace {

constexpr qreal tagLetterSpacing = 0.3;

TextStyle tagStyle()
{
    return appTextStyle(TypeScale::footnote, {.color = AppColors::ink, .fontWeight = QFont::Medium});
}

constexpr qreal tagIconSize = 13;
constexpr qreal tagPadding = 7;

}  // namespace

StaffBarcodeTag::StaffBarcodeTag(const QString& barcode, QWidget* parent) : QWidget(parent), m_barcode(barcode)
{
    setObjectName(QStringLiteral("staffBarcodeTag"));
    setAccessibleName(barcode);
    // Maximum lets a tight layout squeeze the tag below its hint, where paint cuts the code, but
    // never stretch it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// Every digit advances by the widest of 0 to 9, other characters by their own width. With a cell
// of 8 and spacing 0.3, "12" gives 0, 8.3, 16.6. An empty text gives just 0, so callers can take
// the last entry unchecked.
QList<qreal> StaffBarcodeTag::characterPositions(const QString& text, const QFont& font, qreal letterSpacing)
{
    const QFontMetricsF metrics(font);
    qreal cell = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        cell = qMax(cell, metrics.horizontalAdvance(QLatin1Char(digit)));
    QList<qreal> positions;
    qreal x = 0;
    for (const QChar c : text) {
        positions << x;
        x += (c.isDigit() ? cell : metrics.horizontalAdvance(c)) + letterSpacing;
    }
    positions << x;
    return positions;
}

QSize StaffBarcodeTag::sizeHint() const
{
    const QSizeF size = sizeFor(m_barcode);
    // Rounded up, since a lost fraction would narrow the room for the text.
    return {qCeil(size.width()), qCeil(size.height())};
}

QSize StaffBarcodeTag::minimumSizeHint() const
{
    return {qCeil(tagPadding * 2 + tagIconSize + 24), sizeHint().height()};
}

void StaffBarcodeTag::paintEvent(QPaintEvent*)
{
    runGuarded("StaffBarcodeTag::paintEvent", [&] {
        QPainter painter(this);
        paint(painter, QRectF(rect()), m_barcode, layoutDirection());
    });
}

QSizeF StaffBarcodeTag::sizeFor(const QString& barcode)
{
    const TextStyle style = tagStyle();
    const qreal text = characterPositions(barcode, style.font, tagLetterSpacing).constLast();
    // The 4 is the gap between icon and text, which paint takes off its room again.
    return {tagPadding * 2 + tagIconSize + 4 + text, QFontMetricsF(style.font).height() + 6};
}

void StaffBarcodeTag::paint(QPainter& painter, const QRectF& box, const QString& barcode, Qt::LayoutDirection direction)
{
    // A list row goes on drawing with this painter, so its state is put back at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    painter.fillPath(shape, AppColors::tagFill);
    // The code reads left to right in both languages; only its place mirrors.
    const bool rtl = direction == Qt::RightToLeft;
    const QRectF icon(rtl ? box.right() - tagPadding - tagIconSize : box.left() + tagPadding,
                      box.top() + (box.height() - tagIconSize) / 2, tagIconSize, tagIconSize);
    paintIcon(painter, icon, AppIcon::ViewWeek, tagIconSize, AppColors::muted);
    const TextStyle style = tagStyle();
    const QFontMetricsF metrics(style.font);
    const QList<qreal> at = characterPositions(barcode, style.font, tagLetterSpacing);
    const qreal room = box.width() - tagPadding * 2 - tagIconSize - 4;
    const qreal start = rtl ? box.left() + tagPadding : icon.right() + 4;
    const qreal ellipsis = metrics.horizontalAdvance(QChar(0x2026));
    // The half pixel absorbs rounding, so a box of exactly sizeFor's width doesn't cut its code.
    const bool cut = at.constLast() > room + 0.5;
    painter.setFont(style.font);
    painter.setPen(style.color);
    const qreal baseline = box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent();
    for (qsizetype i = 0; i + 1 < at.size(); ++i) {
        // Stops at the first character that would leave no space for the ellipsis. With room 40,
        // ellipsis 8 and steps of 8.3, six digits are too long: the fourth would end at 33.2, past
        // 32, so the ellipsis takes its place at 24.9.
        if (cut && at[i + 1] > room - ellipsis) {
            painter.drawText(QPointF(start + at[i], baseline), QString(QChar(0x2026)));
            break;
        }
        const QChar c = barcode.at(i);
        // Centres a narrow digit in its cell; for other characters the slot is their own width and
        // the shift is zero.
        const qreal slot = at[i + 1] - at[i] - tagLetterSpacing;
        const qreal x = start + at[i] + (slot - metrics.horizontalAdvance(c)) / 2;
        painter.drawText(QPointF(x, baseline), QString(c));
    }
    painter.restore();
}
