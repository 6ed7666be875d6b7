/*
 * Shows content in a bottom sheet and builds the staff photo picker on top of it. showStaffSheet
 * wraps the content in a frame, hands that to the overlay host and waits for the value it is
 * closed with. The frame scrolls its content, sizes itself against its host and carries a guard
 * against a scanner's Enter. pickStaffPhoto fills such a sheet with source tiles; a clicked tile
 * closes it with its source as a number, which then becomes the request for pickImageOrSay.
 */
#include "views/common/staff_sheet.h"

#include "l10n/app_localizations.h"
#include "platform/platform_services.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/overlay_host.h"
#include "toolkit/scanner_keys.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/custom_toast.h"
#include "widgets/icon_view.h"
#include "widgets/kit_interaction.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paint_util.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace {

// Half of this, 11 pixels, is the frame's top margin, and sizeHint adds the same 11 to the height.
// The two must change together or the sheet comes out too short or too tall.
constexpr qreal sheetRadius = 22;
constexpr int sheetPadding = 20;

}  // namespace

// --- StaffScanEnterGuard

StaffScanEnterGuard::StaffScanEnterGuard(QWidget* watched) : QObject(watched), m_watched(watched)
{
    // The filter sits on the application because a key goes to the focused child; a filter on the
    // sheet alone would not see it before that child's button reacts.
    qApp->installEventFilter(this);
}

StaffScanEnterGuard::~StaffScanEnterGuard()
{
    qApp->removeEventFilter(this);
}

bool StaffScanEnterGuard::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer clears itself when the sheet is destroyed. Objects that are not widgets, such as
    // the native window that receives a key first, must be passed over before the cast below.
    if (event->type() != QEvent::KeyPress || !m_watched || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != m_watched && !m_watched->isAncestorOf(widget))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const ScannerKey scanned = scannerKeyOf(*key);
    // A printable key only leaves its time behind and goes on to its field, so typing is not
    // disturbed.
    if (ScannerKeyBuffer::isPrintable(scanned.text)) {
        m_lastPrintableAt = scanned.timestampMs;
        return false;
    }
    // An Enter with no printable key before it passes, so the keyboard can still press a button.
    // Other keys leave the noted time as it is.
    if (!scanned.isEnter || !m_lastPrintableAt)
        return false;
    const qint64 gap = scanned.timestampMs - *m_lastPrintableAt;
    // Cleared whether or not this Enter is swallowed, so one scan costs at most one Enter and a
    // second one right after it goes through.
    m_lastPrintableAt.reset();
    // A gap of exactly scannerHoldMs is still swallowed, one millisecond more is not. A negative
    // gap, with the times out of order, lets the Enter pass.
    return gap >= 0 && gap <= scannerHoldMs;
}

// --- StaffSheetFrame

StaffSheetFrame::StaffSheetFrame(QWidget* content, QWidget* parent)
    : QWidget(parent),
      m_content(content),
      m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("staffSheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, qRound(sheetRadius / 2), 0, 0);
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(sheetPadding, sheetPadding / 2, sheetPadding, sheetPadding);
    column->addWidget(content);
    // Ownership now runs from the frame through the scroll area and inner to the content, so
    // deleting the frame deletes the content too.
    m_scroll->setWidget(inner);
    // The content is given the viewport's width and wraps to it, which is what lets the horizontal
    // scroll bar stay off.
    m_scroll->setWidgetResizable(true);
    // Needed by eventFilter, which waits for this widget's layout requests.
    inner->installEventFilter(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sheet's cream runs under its scrolling content.
    QPalette cream = m_scroll->palette();
    cream.setColor(QPalette::Window, AppColors::cream);
    m_scroll->setPalette(cream);
    m_scroll->viewport()->setPalette(cream);
    m_scroll->viewport()->setAutoFillBackground(true);
    inner->setPalette(cream);
    inner->setAutoFillBackground(true);
    layout->addWidget(m_scroll);
    // The host focuses the sheet: the focus goes on to the content's own choice.
    setFocusProxy(content);
    // The guard makes the frame its parent, so it is deleted with it and needs no pointer here.
    new StaffScanEnterGuard(this);
}

QSize StaffSheetFrame::sizeHint() const
{
    // A frame without a parent is its own window. Host then equals this, and the width falls back
    // to 640 with no limit on the height.
    const QWidget* host = parentWidget() ? parentWidget() : window();
    int width = host && host != this ? host->width() : 640;
    if (host && host != this && isStaffWideWidth(host->width()))
        width = qMin(width, maxWideWidth);
    QWidget* inner = m_scroll->widget();
    // Wrapped text grows taller as it gets narrower, so the height is asked for at the final
    // width. The frame has no side margins, so inner really gets that full width.
    const int innerHeight = inner->hasHeightForWidth() ? inner->heightForWidth(width) : inner->sizeHint().height();
    const int height = innerHeight + qRound(sheetRadius / 2);
    // Content 500 high gives 511 with the top margin; in a host 480 high the sheet stops at 480
    // and the scroll area takes over.
    return {width, host && host != this ? qMin(height, host->height()) : height};
}

void StaffSheetFrame::showEvent(QShowEvent* event)
{
    runGuarded("StaffSheetFrame::showEvent", [&] {
        QWidget::showEvent(event);
        // The host's width can differ from one showing to the next, so the limit is worked out
        // each time, and QWIDGETSIZE_MAX lifts an earlier one.
        if (const QWidget* host = parentWidget())
            setMaximumWidth(isStaffWideWidth(host->width()) ? maxWideWidth : QWIDGETSIZE_MAX);
    });
}

bool StaffSheetFrame::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "StaffSheetFrame::eventFilter",
        [&] {
            // A row of the content appeared or went: the scroll area keeps that to itself,
            // so the host is told here to fit the sheet to its content again.
            if (watched == m_scroll->widget() && event->type() == QEvent::LayoutRequest)
                updateGeometry();
            // The event is passed on even after the update, as inner still needs it to lay out its
            // own rows.
            return QWidget::eventFilter(watched, event);
        },
        false);
}

void StaffSheetFrame::paintEvent(QPaintEvent*)
{
    runGuarded("StaffSheetFrame::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        fillBottomSheet(painter, box, sheetRadius, AppColors::cream);
        // The drag handle.
        const QRectF handle(box.center().x() - 20, 8, 40, 4);
        // Without a pen the handle keeps its exact 40 by 4 pixels. It is centred: in a sheet 640
        // wide it runs from x 300 to 340.
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::outline);
        painter.drawRoundedRect(handle, 2, 2);
    });
}

// --- StaffSheetHeader

StaffSheetHeader::StaffSheetHeader(const QString& title, const QString& subtitle, QWidget* parent) : QWidget(parent)
{
    auto* column = bareColumn(this, 4);
    auto* titleLabel = new AppLabel(title, displayTextStyle(TypeScale::detailTitle), this);
    titleLabel->setObjectName(QStringLiteral("staffSheetTitle"));
    column->addWidget(titleLabel);
    // An empty subtitle creates no label at all, so it adds no blank line to the column.
    if (!subtitle.isEmpty()) {
        m_subtitle = new AppLabel(subtitle, appTextStyle(TypeScale::bodySmall, {.color = AppColors::muted}), this);
        m_subtitle->setObjectName(QStringLiteral("staffSheetSubtitle"));
        m_subtitle->setWordWrap(true);
        column->addWidget(m_subtitle);
    }
    column->addSpacing(14);
}

QCoro::Task<QVariant> showStaffSheet(QWidget* context, std::unique_ptr<QWidget> content)
{
    // Ends like a dismissed sheet, and the content is deleted along with its unique_ptr.
    if (!context)
        co_return QVariant();
    OverlayHost* host = OverlayHost::of(context);
    // The release hands the content to the frame, which becomes its only owner.
    auto frame = std::make_unique<StaffSheetFrame>(content.release());
    // The frame has no parent yet, so the limit is taken from the host here, before the sheet is
    // first measured.
    if (isStaffWideWidth(host->width()))
        frame->setMaximumWidth(StaffSheetFrame::maxWideWidth);
    const OverlayOptions options{OverlayOptions::Placement::Bottom, true, context};
    co_return co_await host->show(std::move(frame), options);
}

// --- pickStaffPhoto

namespace {

// One way to get the photo: its icon, its label and a forward arrow; a click closes
// the sheet with its source.
class CoverSourceTile : public KitInteraction<QAbstractButton>
{
public:
    CoverSourceTile(AppIcon icon, const QString& label, ImageSource source, QWidget* parent = nullptr)
        : KitInteraction<QAbstractButton>(parent)
    {
        setObjectName(source == ImageSource::Camera ? QStringLiteral("staffPhotoCamera")
                                                    : QStringLiteral("staffPhotoGallery"));
        setLabelText(label);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        row->addWidget(new IconView(icon, 22_r, AppColors::primary, this));
        row->addWidget(
            new AppLabel(label,
                         appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}),
                         this),
            1);
        row->addWidget(new IconView(AppIcon::ChevronRight, 20_r, AppColors::hint, this));
        // The source travels as an int inside the QVariant, and pickStaffPhoto casts it back.
        // Without an overlay around the tile the click does nothing.
        connect(this, &QAbstractButton::clicked, this, guarded("CoverSourceTile", [this, source] {
                    if (OverlayHost* host = OverlayHost::find(this))
                        host->close(this, QVariant::fromValue(int(source)));
                }));
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("CoverSourceTile::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            // A pen 1 pixel wide is centred on its path, so the half-pixel inset keeps the whole
            // outline inside: in a tile 100 wide the right edge is drawn at 99.5 and covers 99 to
            // 100.
            shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
            painter.fillPath(shape, AppColors::surface);
            // The state tint lies over the surface but under the outline, which therefore keeps
            // its own colour.
            painter.fillPath(shape, withOpacity(AppColors::primary, stateLayerOpacity()));
            painter.setPen(QPen(AppColors::outline, 1));
            painter.drawPath(shape);
        });
    }
};

}  // namespace

QCoro::Task<std::optional<QString>> pickStaffPhoto(QWidget* context, QString title, QString hint, int maxWidth,
                                                   std::optional<int> maxHeight)
{
    if (!context)
        co_return std::nullopt;
    // The page may be deleted while the sheet is open, so the raw context is not used after the
    // wait; this pointer turns null instead.
    const QPointer<QWidget> screen(context);
    const std::shared_ptr<ImagePicker> picker = PlatformServices::imagePicker();

    auto sheet = std::make_unique<QWidget>();
    auto* column = bareColumn(sheet.get(), 10);
    column->addWidget(new StaffSheetHeader(title, hint));
    // The picker is fetched this early only to learn whether there is a camera; pickImageOrSay
    // gets its own for the picking.
    if (picker->hasCamera())
        column->addWidget(new CoverSourceTile(
            AppIcon::PhotoCamera, tr2(QStringLiteral("Take photo"), QStringLiteral("تصویر لیں")), ImageSource::Camera));
    column->addWidget(new CoverSourceTile(
        AppIcon::PhotoLibrary, tr2(QStringLiteral("Choose from gallery"), QStringLiteral("گیلری سے منتخب کریں")),
        ImageSource::Gallery));
    const QVariant chosen = co_await showStaffSheet(context, std::move(sheet));
    // Validity is tested and not the number, as a source numbered 0 would otherwise look like a
    // dismissal.
    if (!chosen.isValid())
        co_return std::nullopt;

    ImagePickRequest request{
        .source = ImageSource(chosen.toInt()), .quality = 82, .maxWidth = maxWidth, .maxHeight = maxHeight};
    // If the page has gone, null is passed on: the picker still opens, but a failure then shows no
    // toast.
    co_return co_await pickImageOrSay(screen, request);
}

QCoro::Task<std::optional<QString>> pickImageOrSay(QWidget* context, ImagePickRequest request)
{
    const QPointer<QWidget> screen(context);
    const std::shared_ptr<ImagePicker> picker = PlatformServices::imagePicker();
    try {
        co_return co_await picker->pickImage(request);
    } catch (const ImagePickerError&) {
        // The context may have gone while the picker was open; the failure then simply ends as no
        // path.
        if (screen)
            CustomToast::showSnack(
                screen,
                tr2(QStringLiteral("Couldn't open the camera or gallery. Check the app's permissions."),
                    QStringLiteral("کیمرہ یا گیلری نہیں کھل سکی۔ ایپ کی اجازتیں چیک کریں۔")),
                true);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> pickStaffCoverPhoto(QWidget* context)
{
    // This is a plain function that returns the other's task. The texts are temporaries, which
    // works because pickStaffPhoto takes them by value and keeps them in its own coroutine.
    return pickStaffPhoto(context, tr2(QStringLiteral("Cover photo"), QStringLiteral("سرورق کی تصویر")),
                          tr2(QStringLiteral("Photograph the front cover so members can recognise the book."),
                              QStringLiteral("سامنے کے سرورق کی تصویر لیں تاکہ ممبرز کتاب پہچان سکیں۔")),
                          1200, 1800);
}
