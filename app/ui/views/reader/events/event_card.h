#pragma once

#include "models/event.h"
#include "widgets/badges.h"
#include "widgets/tap_card.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class AppButton;
class AppLabel;
class ImageLoader;
class PillWrap;

// Whether a reader's registration status (any letter case) means the library took it.
bool isRegisteredStatus(const QString& status);

// The texts an event's card shows, in the active language.
struct EventCardTexts
{
    // "Free", else the fee with its currency; empty when a paid event has no amount.
    static QString price(const Event& event);
    // The host library and the place, those given, joined by " · ".
    static QString place(const Event& event);
    // The start in local time; none when it is not a date.
    static std::optional<QDateTime> start(const Event& event);
    // The weekday and the time ("Saturday · 6:00 PM–8:00 PM", "Saturday · All day").
    static QString timeLine(const Event& event);
    // The registration or seat state; none when nothing is worth saying.
    static std::optional<std::pair<QString, PillTone>> status(const Event& event);
    // The start's month as the date block shows it ("DEC").
    static QString month(const QDateTime& start);
};

// The start of an event as a small tinted box: the month above the day.
class EventDateBlock : public QWidget
{
    Q_OBJECT

public:
    explicit EventDateBlock(const QDateTime& start, QWidget* parent = nullptr);

    QString monthText() const;
    QString dayText() const;

private:
    AppLabel* m_month;
    AppLabel* m_day;
};

// An event as the events list and a library's page show it: its picture, the date
// block, title, time and place, the price and status pills and "View Event". The
// button and the card's face both emit clicked().
class EventCard : public TapCard
{
    Q_OBJECT

public:
    EventCard(std::shared_ptr<ImageLoader> loader, const Event& event, QWidget* parent = nullptr);

    const Event& shownEvent() const { return m_event; }
    // Null when the start is not a date.
    EventDateBlock* dateBlock() const { return m_dateBlock; }
    // The pills' texts in order.
    QStringList pillTexts() const;
    AppButton* viewButton() const { return m_view; }

private:
    Event m_event;
    EventDateBlock* m_dateBlock = nullptr;
    PillWrap* m_pills = nullptr;
    AppButton* m_view = nullptr;
};
