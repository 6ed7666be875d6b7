#pragma once

#include "models/event.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"
#include "widgets/badges.h"
#include "widgets/tap_card.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

class AsyncDetailBody;
class SubPageHeader;

// One of the reader's event registrations: the event's title with the registration's
// state, and when, where and for how much. It opens the event's page when it knows
// the event.
class RegistrationCard : public TapCard
{
    Q_OBJECT

public:
    explicit RegistrationCard(const EventRegistration& registration, QWidget* parent = nullptr);

    const EventRegistration& registration() const { return m_registration; }
    // The state's pill ("Approved", "Pending", …, or the state as it came); none
    // without a state.
    static std::optional<std::pair<QString, PillTone>> statusOf(const EventRegistration& registration);
    // The start date, the library and the price, those given, joined by " · ".
    static QString detailsOf(const EventRegistration& registration);

private:
    EventRegistration m_registration;
};

// "/my_registrations": the reader's event registrations, newest as the service orders
// them, each leading to its event.
class MyRegistrationsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit MyRegistrationsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    SubPageHeader* header() const { return m_header; }
    AsyncDetailBody* body() const { return m_body; }
    QList<RegistrationCard*> cards() const;

    // Loads the list again and completes when its new value is in.
    QCoro::Task<void> refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showValue(const AsyncValue<QList<EventRegistration>>& value);
    QWidget* buildList(const QList<EventRegistration>& registrations);

    ProviderContainer& m_container;
    SubPageHeader* m_header;
    AsyncDetailBody* m_body;
    bool m_watching = false;
    Subscription m_registrations;
};
