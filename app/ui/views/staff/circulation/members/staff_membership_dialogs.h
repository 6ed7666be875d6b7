#pragma once

// What a membership card opens: the sheets that ask for the reason of a rejection or
// a deactivation, and the payment proof to check, zoomed and panned.
#include <QPointF>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppButton;
class AppTextField;
class ImageLoader;
class PlainIconButton;

// The reason field of both sheets: "Reason" with an "Optional" badge, three lines.
AppTextField* staffReasonField(QWidget* parent = nullptr);

// "Reject this request?": the reason and "Reject", which closes the sheet with the
// trimmed reason ("" when none was typed).
class StaffRejectSheet : public QWidget
{
    Q_OBJECT

public:
    explicit StaffRejectSheet(QWidget* parent = nullptr);

    AppTextField* reasonField() const { return m_reason; }
    AppButton* confirmButton() const { return m_confirm; }

private:
    AppTextField* m_reason;
    AppButton* m_confirm;
};

// "Mark <name> inactive?": a notice of the books still on loan, the reason and
// "Mark inactive", which closes the sheet with the trimmed reason.
class StaffDeactivateSheet : public QWidget
{
    Q_OBJECT

public:
    StaffDeactivateSheet(const QString& memberName, qint64 activeLoans, QWidget* parent = nullptr);

    QWidget* loansNotice() const { return m_notice; }  // null without books on loan
    AppTextField* reasonField() const { return m_reason; }
    AppButton* confirmButton() const { return m_confirm; }

private:
    QWidget* m_notice = nullptr;
    AppTextField* m_reason;
    AppButton* m_confirm;
};

// Shows a sheet; the trimmed reason it closed with, or none when it was dismissed.
QCoro::Task<std::optional<QString>> askStaffReason(QWidget* context, std::unique_ptr<QWidget> sheet);

// A picture that the wheel zooms about the pointer and a drag pans; at scale 1 it is
// fitted whole inside the view. A receipt glyph stands in while it loads and when it
// fails.
class StaffProofImageView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal maxScale = 5;

    StaffProofImageView(std::shared_ptr<ImageLoader> loader, const QString& address, QWidget* parent = nullptr);

    qreal scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    // Zooms by a factor about a point of the view, within 1 and maxScale.
    void zoomAt(const QPointF& point, qreal factor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void keepInside();

    std::shared_ptr<ImageLoader> m_loader;
    QString m_address;
    qreal m_scale = 1;
    QPointF m_offset;  // of the zoomed picture's corner from the view's
    std::optional<QPointF> m_dragFrom;
};

// The dialog of the payment proof: "Payment proof", a close button and the picture.
class StaffProofDialog : public QWidget
{
    Q_OBJECT

public:
    StaffProofDialog(std::shared_ptr<ImageLoader> loader, const QString& address, QWidget* parent = nullptr);

    StaffProofImageView* imageView() const { return m_image; }
    PlainIconButton* closeButton() const { return m_close; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StaffProofImageView* m_image;
    PlainIconButton* m_close;
};

// Shows the proof over the window of context; Escape, the close button and a click
// outside close it. Completes when it has closed.
QCoro::Task<void> showStaffProof(QWidget* context, std::shared_ptr<ImageLoader> loader, QString address);
