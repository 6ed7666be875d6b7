/*
 * Shows a calendar card over a window and hands the chosen day back to a waiting coroutine.
 * pickStaffDate creates the card, gives it to the overlay host and waits. Clicks and activation
 * both end in pick, which closes the overlay with the date, and an answer of another type counts
 * as no choice.
 */
#include "views/staff/circulation/issue/staff_date_picker.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/overlay_host.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QPainter>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The kit's chevron in place of the style's month arrows.
QIcon chevron(AppIcon icon, Qt::LayoutDirection direction)
{
    // The pixmap has twice the logical size and a pixel ratio of 2, which keeps the icon sharp on
    // dense screens while painting uses logical units. A size of 20.5 rounds up to 21 and gives 42
    // pixels. The ratio must be set before the painter starts.
    const qreal size = 20_r;
    QPixmap picture(QSize(qCeil(size), qCeil(size)) * 2);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    paintIcon(painter, QRectF(0, 0, size, size), icon, size, AppColors::onPrimary, direction);
    return QIcon(picture);
}

}  // namespace

StaffDatePicker::StaffDatePicker(const QString& title, QDate first, QDate initial, QDate last, QWidget* parent)
    : DialogCard(360_w, parent),
      m_calendar(new QCalendarWidget(this))
{
    setObjectName(QStringLiteral("staffDatePicker"));
    setAccessibleName(title);
    auto* column = new QVBoxLayout(this);
    const int inset = int(20_r);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(int(12_h));
    column->addWidget(new AppLabel(
        title, appTextStyle(TypeScale::dialogTitle, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), this));

    m_calendar->setObjectName(QStringLiteral("staffDateCalendar"));
    m_calendar->setAccessibleName(title);
    m_calendar->setLocale(loc().isUrdu() ? QLocale(QLocale::Urdu, QLocale::Pakistan) : QLocale(QLocale::English));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    // The range is set before the selection because the calendar keeps its selected date inside
    // the range: an initial day outside it moves to the nearer end.
    m_calendar->setDateRange(first, last);
    m_calendar->setSelectedDate(initial);
    m_calendar->setFont(appTextStyle(TypeScale::body).font);
    // QCalendarWidget colours weekends by default; Monday's format makes them look like the other
    // days.
    QTextCharFormat weekend = m_calendar->weekdayTextFormat(Qt::Monday);
    m_calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    m_calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    QPalette palette = m_calendar->palette();
    palette.setColor(QPalette::Highlight, AppColors::primary);
    palette.setColor(QPalette::HighlightedText, AppColors::onPrimary);
    m_calendar->setPalette(palette);
    const Qt::LayoutDirection direction = loc().isUrdu() ? Qt::RightToLeft : Qt::LeftToRight;
    const std::pair<const char*, AppIcon> arrows[]
        = {{"qt_calendar_prevmonth", AppIcon::ChevronLeft}, {"qt_calendar_nextmonth", AppIcon::ChevronRight}};
    // These are names Qt gives its own child buttons, not public interface. If one is not found,
    // the style's arrow stays.
    for (const auto& [name, icon] : arrows)
        if (auto* arrow = m_calendar->findChild<QToolButton*>(QLatin1String(name)))
            arrow->setIcon(chevron(icon, direction));
    // The day names in Urdu stand taller than the rows the calendar measures by.
    if (loc().isUrdu()) {
        QTextCharFormat header = m_calendar->headerTextFormat();
        header.setFont(appTextStyle(TypeScale::chartAxis).font);
        m_calendar->setHeaderTextFormat(header);
    }
    column->addWidget(m_calendar);

    // Enter and a double click activate; a single click picks as well.
    connect(m_calendar, &QCalendarWidget::activated, this,
            guarded("StaffDatePicker pick", [this](QDate date) { pick(date); }));
    connect(m_calendar, &QCalendarWidget::clicked, this,
            guarded("StaffDatePicker click", [this](QDate date) { pick(date); }));
    // Focus given to the card goes on to the day grid, so the arrow keys work at once.
    if (auto* days = m_calendar->findChild<QAbstractItemView*>())
        setFocusProxy(days);
}

// Both ends of the range can be picked. With a range from 1 March, a click on 28 February does
// nothing and the card stays open.
void StaffDatePicker::pick(QDate date)
{
    if (!date.isValid() || date < m_calendar->minimumDate() || date > m_calendar->maximumDate())
        return;
    if (OverlayHost* host = OverlayHost::find(this))
        host->close(this, QVariant::fromValue(date));
}

// title is taken by value because a reference could dangle while the coroutine waits; context is
// not used after the wait.
QCoro::Task<std::optional<QDate>> pickStaffDate(QWidget* context, QString title, QDate first, QDate initial, QDate last)
{
    if (!context)
        co_return std::nullopt;
    auto picker = std::make_unique<StaffDatePicker>(title, first, initial, last);
    const QVariant answer = co_await OverlayHost::of(context)->show(std::move(picker));
    // The type is checked before converting, since toDate also accepts other types, such as a
    // string that reads as a date.
    if (answer.metaType() != QMetaType::fromType<QDate>())
        co_return std::nullopt;
    co_return answer.toDate();
}
