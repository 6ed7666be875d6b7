/*
 * Builds the sheets that ask staff for a reason and the dialog that shows a payment proof. A
 * sheet's confirm button finds the OverlayHost the sheet sits in and closes it with the trimmed
 * text; askStaffReason awaits that answer and turns it into an optional string. Both sheets are
 * put together from the same helpers for the column, the field and the button. The proof dialog
 * wraps a view whose state is a scale and an offset: the wheel changes both, a drag moves the
 * offset, and keepInside clamps the result.
 */
#include "views/staff/circulation/members/staff_membership_dialogs.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/overlay_host.h"
#include "toolkit/uncaught_errors.h"
#include "views/common/staff_sheet.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/icon_view.h"
#include "widgets/pictures.h"
#include "widgets/text_fields.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

namespace {

QVBoxLayout* sheetColumn(QWidget* sheet)
{
    auto* column = bareColumn(sheet);
    column->setSpacing(14);
    return column;
}

// The amber button that closes a sheet with the trimmed reason.
AppButton* closingButton(QWidget* sheet, const QString& label, AppTextField* reason)
{
    auto* button = new AppButton(label, AppButtonStyle::Amber, AppButtonOptions{.height = 50}, sheet);
    button->setObjectName(QStringLiteral("staffReasonConfirm"));
    // The handler keeps a bare pointer to the reason field, so the field must live as long as the
    // sheet; both callers make it a child of the sheet. With the sheet as context, the connection
    // ends when the sheet is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, sheet, guarded("staff reason sheet", [sheet, reason] {
                         // Outside an overlay no host is found and the click does nothing.
                         if (OverlayHost* host = OverlayHost::find(sheet))
                             host->close(sheet, reason->text().trimmed());
                     }));
    return button;
}

// A pale amber note with a glyph: the books a member still holds.
class AmberNotice : public QWidget
{
public:
    AmberNotice(AppIcon icon, const QString& text, QWidget* parent = nullptr) : QWidget(parent)
    {
        auto* row = bareRow(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        auto* label = new AppLabel(
            text, appTextStyle(TypeScale::label, {.color = AppColors::warning, .fontWeight = QFont::DemiBold}), this);
        label->setWordWrap(true);
        auto* glyph = new IconView(icon, 18, AppColors::warning, this);
        glyph->centreOnFirstLineOf(label);
        row->addWidget(glyph);
        row->addWidget(label, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("AmberNotice::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(rect()), 12, 12);
            painter.fillPath(shape, AppColors::warningFill);
        });
    }
};

}  // namespace

AppTextField* staffReasonField(QWidget* parent)
{
    auto* field
        = new AppTextField(AppTextFieldOptions{.label = tr2(QStringLiteral("Reason"), QStringLiteral("وجہ")),
                                               .badge = tr2(QStringLiteral("Optional"), QStringLiteral("اختیاری")),
                                               .textCapitalization = TextCapitalization::Sentences,
                                               .maxLines = 3},
                           parent);
    field->setObjectName(QStringLiteral("staffReason"));
    return field;
}

// The field is made before the body runs because closingButton needs it to read from; its place in
// the column is set later, under the header.
StaffRejectSheet::StaffRejectSheet(QWidget* parent) : QWidget(parent), m_reason(staffReasonField(this))
{
    setObjectName(QStringLiteral("staffRejectSheet"));
    auto* column = sheetColumn(this);
    column->addWidget(
        new StaffSheetHeader(tr2(QStringLiteral("Reject this request?"), QStringLiteral("یہ درخواست مسترد کریں؟")),
                             tr2(QStringLiteral("The member is told their request was rejected."),
                                 QStringLiteral("ممبر کو بتا دیا جائے گا کہ درخواست مسترد ہوئی۔")),
                             this));
    column->addWidget(m_reason);
    m_confirm = closingButton(this, tr2(QStringLiteral("Reject"), QStringLiteral("مسترد کریں")), m_reason);
    column->addWidget(m_confirm);
    // Focus given to the sheet goes on to the field, so the reason can be typed at once.
    setFocusProxy(m_reason);
}

StaffDeactivateSheet::StaffDeactivateSheet(const QString& memberName, qint64 activeLoans, QWidget* parent)
    : QWidget(parent),
      m_reason(staffReasonField(this))
{
    setObjectName(QStringLiteral("staffDeactivateSheet"));
    auto* column = sheetColumn(this);
    column->addWidget(new StaffSheetHeader(
        tr2(QStringLiteral("Mark %1 inactive?"), QStringLiteral("%1 کو غیر فعال کریں؟")).arg(memberName),
        tr2(QStringLiteral("They can't borrow until you reactivate them. Their card number is kept and they are told "
                           "by notification."),
            QStringLiteral(
                "دوبارہ فعال کرنے تک یہ کتاب نہیں لے سکیں گے۔ کارڈ نمبر برقرار رہے گا اور انہیں اطلاع دی جائے گی۔")),
        this));
    // With a count of zero or less m_notice stays null, and the reason follows the header
    // directly.
    if (activeLoans > 0) {
        // The count is filled in only for the plural: 1 gives the fixed sentence with "1 book", 3
        // replaces %1 and gives "3 books".
        const QString text = activeLoans == 1
            ? tr2(QStringLiteral(
                      "They still have 1 book on loan. It stays on loan; mark it returned when it comes back."),
                  QStringLiteral("ان کے پاس ابھی 1 کتاب ہے۔ واپس آنے پر اسے واپس شدہ درج کریں۔"))
            : tr2(QStringLiteral(
                      "They still have %1 books on loan. They stay on loan; mark them returned when they come back."),
                  QStringLiteral("ان کے پاس ابھی %1 کتابیں ہیں۔ واپس آنے پر انہیں واپس شدہ درج کریں۔"))
                  .arg(activeLoans);
        m_notice = new AmberNotice(AppIcon::Bookmarks, text, this);
        m_notice->setObjectName(QStringLiteral("staffLoansNotice"));
        column->addWidget(m_notice);
    }
    column->addWidget(m_reason);
    m_confirm = closingButton(this, tr2(QStringLiteral("Mark inactive"), QStringLiteral("غیر فعال کریں")), m_reason);
    column->addWidget(m_confirm);
    setFocusProxy(m_reason);
}

QCoro::Task<std::optional<QString>> askStaffReason(QWidget* context, std::unique_ptr<QWidget> sheet)
{
    const QVariant answer = co_await showStaffSheet(context, std::move(sheet));
    // The type is what tells the two outcomes apart. Confirming without typing yields a QString
    // that is empty, while a dismissed sheet yields no QString; toString() alone would make both
    // "". Callers must therefore test whether there is a value, not whether the text is empty.
    if (answer.metaType() != QMetaType::fromType<QString>())
        co_return std::nullopt;
    co_return answer.toString();
}

// --- StaffProofImageView

StaffProofImageView::StaffProofImageView(std::shared_ptr<ImageLoader> loader, const QString& address, QWidget* parent)
    : QWidget(parent),
      m_loader(std::move(loader)),
      m_address(address)
{
    // Painting dereferences the loader without a test, so it must not be null. The view shares
    // ownership of it, which keeps it alive for later repaints.
    setObjectName(QStringLiteral("staffProofImage"));
    setAccessibleName(tr2(QStringLiteral("Payment proof"), QStringLiteral("ادائیگی کا ثبوت")));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCursor(Qt::OpenHandCursor);
}

QSize StaffProofImageView::sizeHint() const
{
    return {480, 520};
}

void StaffProofImageView::zoomAt(const QPointF& point, qreal factor)
{
    // Scale 5 with a factor of 1.25 gives 6.25, is cut back to 5 and then counts as unchanged, so
    // zooming on at a limit doesn't shift the picture.
    const qreal scale = qBound<qreal>(1, m_scale * factor, maxScale);
    if (qFuzzyCompare(scale, m_scale))
        return;
    // The point under the pointer stays where it is.
    m_offset = point - (point - m_offset) * (scale / m_scale);
    // Stored only now, since the offset above needs the ratio of new to old scale. From scale 1
    // and offset 0, doubling about x = 100 gives the offset 100 - 100 * 2 = -100, and picture
    // point 100 is still drawn at -100 + 200 = 100.
    m_scale = scale;
    keepInside();
    update();
}

// Keeps the zoomed area covering the whole view. A view 400 wide at scale 2 is 800 wide when
// zoomed, so x may run from -400 to 0; at scale 1 both limits are 0 and the picture can't be
// moved. The scale must not fall below 1, or the lower limit would pass the upper one.
void StaffProofImageView::keepInside()
{
    const QSizeF zoomed = QSizeF(size()) * m_scale;
    m_offset.setX(qBound(width() - zoomed.width(), m_offset.x(), 0.0));
    m_offset.setY(qBound(height() - zoomed.height(), m_offset.y(), 0.0));
}

void StaffProofImageView::paintEvent(QPaintEvent*)
{
    runGuarded("StaffProofImageView::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setClipRect(rect());
        // The offset is in view pixels, so it comes before the scaling; the other way round it
        // would be multiplied by the scale and no longer match zoomAt and keepInside.
        painter.translate(m_offset);
        painter.scale(m_scale, m_scale);
        const PictureLook look = AppImage::lookFor(
            m_address, {.radius = 8, .fit = PictureFit::Contain, .placeholderIcon = AppIcon::ReceiptLong});
        // The target is the unzoomed view, as the painter's transform already does the zooming.
        paintPicture(painter, QRectF(rect()), look, *m_loader, this);
    });
}

void StaffProofImageView::wheelEvent(QWheelEvent* event)
{
    runGuarded("StaffProofImageView::wheelEvent", [&] {
        // A usual wheel notch is 120 units. One notch forward multiplies the scale by 1.25 and one
        // back by 0.8, so they cancel out; finer devices send fractions of a step, and the power
        // turns them into smaller factors.
        const qreal steps = event->angleDelta().y() / 120.0;
        // A purely sideways scroll has no y part and leaves the zoom alone, but is accepted all
        // the same so that it doesn't go on to the parent.
        if (steps != 0)
            zoomAt(event->position(), std::pow(1.25, steps));
        event->accept();
    });
}

void StaffProofImageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A set m_dragFrom is what marks a drag as running; other buttons leave it unset.
        m_dragFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
    event->accept();
}

void StaffProofImageView::mouseMoveEvent(QMouseEvent* event)
{
    runGuarded("StaffProofImageView::mouseMoveEvent", [&] {
        if (!m_dragFrom)
            return;
        m_offset += event->position() - *m_dragFrom;
        // The start moves along with the pointer, so each event adds only the latest step: moves
        // to 10 and then 25 from 0 add 10 and 15. At an edge the surplus is dropped, and the
        // picture follows again as soon as the pointer turns back.
        m_dragFrom = event->position();
        keepInside();
        update();
    });
}

void StaffProofImageView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragFrom.reset();
    setCursor(Qt::OpenHandCursor);
    event->accept();
}

void StaffProofImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The limits depend on the view's size while the scale is kept. At scale 2 an offset of -400
    // fits a width of 400, but at 300 it must be pulled in to -300.
    keepInside();
}

// --- StaffProofDialog

StaffProofDialog::StaffProofDialog(std::shared_ptr<ImageLoader> loader, const QString& address, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("staffProofDialog"));
    auto* column = bareColumn(this);
    column->setContentsMargins(18, 12, 12, 18);
    column->setSpacing(10);
    auto* header = bareRow();
    auto* title = new AppLabel(tr2(QStringLiteral("Payment proof"), QStringLiteral("ادائیگی کا ثبوت")),
                               displayTextStyle(TypeScale::headerTitle), this);
    header->addWidget(title, 1, Qt::AlignVCenter);
    m_close = new PlainIconButton(AppIcon::Close, tr2(QStringLiteral("Close"), QStringLiteral("بند کریں")), this);
    m_close->setObjectName(QStringLiteral("staffProofClose"));
    header->addWidget(m_close);
    column->addLayout(header);
    m_image = new StaffProofImageView(std::move(loader), address, this);
    // The stretch gives the picture the height that the header leaves.
    column->addWidget(m_image, 1);
    // Closes without a value, as showStaffProof waits only for the end.
    connect(m_close, &QAbstractButton::clicked, this, guarded("StaffProofDialog close", [this] {
                if (OverlayHost* host = OverlayHost::find(this))
                    host->close(this);
            }));
    setFocusProxy(m_close);
}

// Takes the parent's size less 48 each way, then bounds it: a parent of 500 by 900 leaves 452 by
// 852 and gives 452 by 680. Without a parent the result is 600 by 680. The lower bound of 280 wins
// even when the parent is smaller.
QSize StaffProofDialog::sizeHint() const
{
    QSize room(640, 720);
    if (const QWidget* host = parentWidget())
        room = host->size() - QSize(48, 48);
    return {qBound(280, room.width(), 600), qBound(280, room.height(), 680)};
}

void StaffProofDialog::paintEvent(QPaintEvent*)
{
    runGuarded("StaffProofDialog::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 20, 20);
        painter.fillPath(shape, AppColors::cream);
    });
}

// The loader and the address are taken by value so that the coroutine owns them, whatever the
// caller does once it is suspended. The context is used only before the wait and may be gone
// afterwards.
QCoro::Task<void> showStaffProof(QWidget* context, std::shared_ptr<ImageLoader> loader, QString address)
{
    if (!context)
        co_return;
    OverlayHost* host = OverlayHost::of(context);
    const OverlayOptions options{OverlayOptions::Placement::Center, true};
    co_await host->show(std::make_unique<StaffProofDialog>(std::move(loader), address), options);
}
