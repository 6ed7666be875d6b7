/*
 * Turns an event into the short texts and the widgets of its card. The functions of EventCardTexts
 * read the event's optional fields and return an empty string or nullopt when there is nothing to
 * show, and the card's constructor then leaves out the line, block or pill concerned. The
 * constructor builds everything once from the event and nothing here updates a card later, so a
 * changed event needs a new card. The event's page and its registration block also use the price
 * text and isRegisteredStatus, so a change to either shows there too.
 */
#include "views/reader/events/event_card.h"

#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "utils/iso_date_time.h"
#include "utils/utils.h"
#include "views/common/icon_line.h"
#include "views/common/reader_page.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/decorated_box.h"
#include "widgets/pictures.h"
#include "widgets/pill_wrap.h"

#include <QBoxLayout>
#include <QLocale>

namespace {

QString nonEmpty(const std::optional<QString>& text)
{
    return text.value_or(QString());
}

QString seatsLeft(qint64 seats)
{
    // Only exactly 1 takes the singular. The caller, EventCardTexts::status, passes 1 to 10, so "0
    // seats left" does not come up.
    if (seats == 1)
        return tr2(QStringLiteral("1 seat left"), QStringLiteral("1 نشست باقی"));
    return tr2(QStringLiteral("%1 seats left"), QStringLiteral("%1 نشستیں باقی")).arg(seats);
}

}  // namespace

bool isRegisteredStatus(const QString& status)
{
    // Only the argument is lowered, so an entry added here must be in lower case: "Approved"
    // becomes "approved" and matches. An empty status matches nothing.
    static const QStringList registered{QStringLiteral("approved"), QStringLiteral("registered"),
                                        QStringLiteral("confirmed")};
    return registered.contains(status.toLower());
}

QString EventCardTexts::price(const Event& event)
{
    // The flag is tested before the amount, so a free event reads "Free" even when it carries a
    // fee.
    if (event.freeEntry)
        return tr2(QStringLiteral("Free"), QStringLiteral("مفت"));
    return Utils::formatAmount(event.feeAmount, event.feeCurrency);
}

QString EventCardTexts::place(const Event& event)
{
    QStringList parts;
    // The library comes before the location. A missing part reads as empty and is skipped like an
    // empty one, so no separator is left hanging and the dereference below has a value. Each part
    // gets its own reading order before the join, since one may be in Urdu and the other in Latin
    // script.
    for (const std::optional<QString>& part : {event.libraryDisplayName, event.location})
        if (!nonEmpty(part).isEmpty())
            parts << ownReadingOrder(*part);
    return parts.join(QStringLiteral(" · "));
}

std::optional<QDateTime> EventCardTexts::start(const Event& event)
{
    if (!event.startsOn)
        return std::nullopt;
    const std::optional<QDateTime> moment = parseIsoDateTime(*event.startsOn);
    if (!moment)
        return std::nullopt;
    // The weekday, day and month on the card come from this converted moment. A start of 22:00 UTC
    // on Friday is 03:00 on Saturday for a reader at UTC+5, and the card says Saturday.
    return moment->toLocalTime();
}

QString EventCardTexts::timeLine(const Event& event)
{
    // Compared with true, so an event that leaves the flag out counts as one with times.
    const bool allDay = event.isAllDay == true;
    QString time = allDay ? QStringLiteral("All day") : Utils::formatTime(event.startsOn);
    // An all-day event gets no end, so "All day" is not followed by a dash and a time.
    const QString end = allDay ? QString() : Utils::formatTime(event.endsOn);
    if (!end.isEmpty())
        time += QStringLiteral("–") + end;
    QStringList parts;
    // A start that cannot be parsed drops only the weekday; a time text, if there is one, still
    // shows by itself. With neither, the result is empty and the card adds no time line.
    if (const std::optional<QDateTime> begins = start(event))
        parts << ownReadingOrder(appLocale().toString(*begins, QStringLiteral("dddd")));
    if (!time.isEmpty())
        parts << ownReadingOrder(time);
    return parts.join(QStringLiteral(" · "));
}

// The first match wins, and the reader's own registration comes before the state of the event:
// someone registered for a fully booked event sees "Registered", not "Full". In the same way
// "Full" hides "Registration closed". A flag that is missing matches neither comparison.
std::optional<std::pair<QString, PillTone>> EventCardTexts::status(const Event& event)
{
    const QString registration = nonEmpty(event.ownRegistrationStatus).toLower();
    if (isRegisteredStatus(registration))
        return std::pair{tr2(QStringLiteral("Registered"), QStringLiteral("رجسٹرڈ")), PillTone::Dark};
    if (registration == QLatin1String("pending"))
        return std::pair{tr2(QStringLiteral("Pending approval"), QStringLiteral("منظوری زیرِ التوا")), PillTone::Amber};
    if (event.fullyBooked == true)
        return std::pair{tr2(QStringLiteral("Full"), QStringLiteral("مکمل بُک")), PillTone::Amber};
    if (event.registrationOpen == false)
        return std::pair{tr2(QStringLiteral("Registration closed"), QStringLiteral("رجسٹریشن بند")), PillTone::Outline};
    // Seats are mentioned only when few remain: 10 gives "10 seats left", 11 gives no pill. A
    // count of 0 gives none either, because "Full" depends on the fullyBooked flag alone.
    if (event.seatsLeft && *event.seatsLeft >= 1 && *event.seatsLeft <= 10)
        return std::pair{seatsLeft(*event.seatsLeft), PillTone::Amber};
    return std::nullopt;
}

QString EventCardTexts::month(const QDateTime& start)
{
    // Upper case makes "Dec" into "DEC"; it leaves Urdu script as it is, which has no letter case.
    return appLocale().toString(start, QStringLiteral("MMM")).toUpper();
}

EventDateBlock::EventDateBlock(const QDateTime& start, QWidget* parent)
    : QWidget(parent),
      m_month(
          new AppLabel(EventCardTexts::month(start),
                       appTextStyle(TypeScale::footnote, {.color = AppColors::primary, .fontWeight = QFont::Bold}))),
      m_day(new AppLabel(QString::number(start.date().day()),
                         appTextStyle(TypeScale::pageTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold})))
{
    setObjectName(QStringLiteral("eventDateBlock"));
    // The width of 52 less the side padding of 4 twice leaves 44 for the texts. The call to
    // fitToColumn below repeats this sum, so a change to the width or the padding must be made
    // there as well.
    setFixedWidth(int(52_w));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* box = new DecoratedBox({.fill = AppColors::sage, .radius = 12_r}, QMarginsF(4_w, 8_h, 4_w, 8_h), this);
    auto* outer = bareColumn(this);
    outer->addWidget(box);
    auto* column = bareColumn(box, 0);
    // The labels were made in the initialiser list, before the box existed, so they get their
    // parent here.
    m_month->setParent(box);
    m_day->setParent(box);
    m_month->setObjectName(QStringLiteral("eventMonth"));
    m_day->setObjectName(QStringLiteral("eventDay"));
    m_month->setAlignment(Qt::AlignHCenter);
    m_day->setAlignment(Qt::AlignHCenter);
    m_month->setMaxLines(1);
    // The column is narrow and a month's name in Urdu is long: it steps down before it
    // is cut.
    m_month->fitToColumn(
        int(52_w - 2 * 4_w), {TypeScale::footnote, TypeScale::badge, TypeScale::badgeSmall},
        [](qreal size) { return appTextStyle(size, {.color = AppColors::primary, .fontWeight = QFont::Bold}); });
    column->addWidget(m_month);
    column->addWidget(m_day);
}

QString EventDateBlock::monthText() const
{
    return m_month->text();
}

QString EventDateBlock::dayText() const
{
    return m_day->text();
}

// The card keeps its own copy of the event for shownEvent(), so the caller's object need not
// outlive the constructor.
EventCard::EventCard(std::shared_ptr<ImageLoader> loader, const Event& event, QWidget* parent)
    : TapCard({.fill = AppColors::surface, .border = AppColors::outline, .radius = 16_r}, QMarginsF(), parent),
      m_event(event)
{
    setObjectName(QStringLiteral("eventCard"));
    const QString title = nonEmpty(event.title);
    setLabelText(title);
    // As tall as its content at the width it gets: a title may take two lines.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(12_w), int(12_h), int(12_w), int(10_h));
    column->setSpacing(int(10_h));
    if (!nonEmpty(event.imageUrl).isEmpty()) {
        // The loader is moved into the image and is empty from here on, so code further down must
        // not use it.
        auto* image = new AppImage(std::move(loader), event.imageUrl,
                                   {.height = 132_h, .radius = 12_r, .placeholderIcon = AppIcon::Event}, this);
        image->setObjectName(QStringLiteral("eventImage"));
        column->addWidget(image);
    }

    auto* row = new QHBoxLayout;
    row->setSpacing(int(12_w));
    // Without a readable start m_dateBlock stays null and the details take the whole row.
    if (const std::optional<QDateTime> begins = EventCardTexts::start(event)) {
        m_dateBlock = new EventDateBlock(*begins, this);
        row->addWidget(m_dateBlock, 0, Qt::AlignTop);
    }
    auto* details = new QVBoxLayout;
    details->setSpacing(int(4_h));
    auto* heading
        = new AppLabel(ownReadingOrder(title),
                       appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}), this);
    heading->setObjectName(QStringLiteral("eventTitle"));
    heading->setWordWrap(true);
    heading->setMaxLines(2);
    details->addWidget(heading);
    const QString time = EventCardTexts::timeLine(event);
    if (!time.isEmpty()) {
        auto* line = new IconLine(AppIcon::Schedule, time, false, this);
        line->setObjectName(QStringLiteral("eventTimeLine"));
        details->addWidget(line);
    }
    const QString place = EventCardTexts::place(event);
    if (!place.isEmpty()) {
        auto* line = new IconLine(AppIcon::LocationOn, place, false, this);
        line->setObjectName(QStringLiteral("eventPlaceLine"));
        details->addWidget(line);
    }
    // The lines keep together at the top when the date block is the taller.
    details->addStretch(1);
    row->addLayout(details, 1);
    column->addLayout(row);

    auto* strip = new QHBoxLayout;
    strip->setSpacing(int(8_w));
    m_pills = new PillWrap(this);
    m_pills->setObjectName(QStringLiteral("eventPills"));
    const QString price = EventCardTexts::price(event);
    // The price goes in before the status, and pillTexts() reports the pills in the order the wrap
    // holds them. A paid event without an amount gets no price pill.
    if (!price.isEmpty())
        m_pills->add(new PillBadge(price, event.freeEntry ? PillTone::Sage : PillTone::Outline, {.compact = true}));
    if (const auto state = EventCardTexts::status(event))
        m_pills->add(new PillBadge(state->first, state->second, {.compact = true}));
    strip->addWidget(m_pills, 1, Qt::AlignVCenter);
    m_view = new AppButton(tr2(QStringLiteral("View Event"), QStringLiteral("تقریب دیکھیں")), AppButtonStyle::Plain,
                           {.trailingIcon = AppIcon::ArrowForward,
                            .height = 34_h,
                            .fontSize = TypeScale::bodySmall,
                            .expand = false,
                            .look = textButtonLook()},
                           this);
    m_view->setObjectName(QStringLiteral("viewEventButton"));
    // A click on the button is passed on as a click on the card, so listeners connect to the card
    // alone and hear both. QAbstractButton::click does nothing on a disabled card, which then
    // silences the button too.
    connect(m_view, &QAbstractButton::clicked, this, &QAbstractButton::click);
    strip->addWidget(m_view, 0, Qt::AlignVCenter);
    column->addLayout(strip);
}

QStringList EventCard::pillTexts() const
{
    QStringList texts;
    for (QWidget* pill : m_pills->pills())
        if (auto* badge = qobject_cast<PillBadge*>(pill))
            texts << badge->text();
    return texts;
}
