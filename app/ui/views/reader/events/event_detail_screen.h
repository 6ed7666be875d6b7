#pragma once

#include "models/event.h"
#include "providers/api_states.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"
#include "widgets/page_scaffolds.h"

#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>
#include <variant>

class AppButton;
class AsyncDetailBody;
class EventRegistrationBlock;
class ImageLoader;
class SubPageHeader;

// What the event's page shows of a loaded event: its picture, price, title, the facts
// (host, dates, place, entry, the way there), its description and the registration.
class EventDetailBody : public ScrollingPage
{
    Q_OBJECT

public:
    EventDetailBody(ProviderContainer& container, const Event& event, QWidget* parent = nullptr);

    EventRegistrationBlock* registration() const { return m_registration; }
    // Null when the event has neither a map link nor both coordinates.
    AppButton* mapsButton() const { return m_maps; }

    // A start or end as the page writes it: "Sat, 14 Jun 2025 · 6:00 PM", the time
    // replaced by "All day" for an all-day event; empty when there is no date.
    static QString when(const std::optional<QString>& date, bool allDay);
    // The place and its city and country, the parts given and distinct joined by " · ".
    static QString where(const Event& event);

private:
    QWidget* buildFacts(ProviderContainer& container, const Event& event);

    EventRegistrationBlock* m_registration = nullptr;
    AppButton* m_maps = nullptr;
};

// "/event_detail": one library event and the reader's registration for it. The event
// loads again when the reader signs in or out and after a registration; the proof of
// payment the reader chose stays while the page is open, until a registration
// succeeds.
class EventDetailScreen : public QWidget
{
    Q_OBJECT

public:
    EventDetailScreen(ProviderContainer& container, qint64 eventId, QWidget* parent = nullptr);

    qint64 eventId() const { return m_eventId; }
    SubPageHeader* header() const { return m_header; }
    AsyncDetailBody* body() const { return m_body; }
    // The loaded event's content; null otherwise.
    EventDetailBody* content() const;
    EventRegistrationBlock* registration() const;
    const std::optional<QString>& chosenProof() const { return m_proof; }

    // Loads the event again and completes when its new value is in.
    QCoro::Task<void> refresh();
    QCoro::Task<void> pickProof();
    void registerForEvent();

protected:
    void showEvent(QShowEvent* event) override;

private:
    using RegistrationState = ApiStatesModel<std::variant<EventRegistration, DataException>>;

    void showValue(const AsyncValue<Event>& value);
    void showProof();
    void registrationChanged(const RegistrationState& state);

    ProviderContainer& m_container;
    qint64 m_eventId;
    SubPageHeader* m_header;
    AsyncDetailBody* m_body;
    std::optional<Event> m_event;
    std::optional<QString> m_proof;
    // "Add your payment proof to register." or the unreadable picture's message.
    std::optional<QString> m_proofError;
    // Whether the shared registration request running now is this page's.
    bool m_registering = false;
    bool m_watching = false;
    Subscription m_detail;
    Subscription m_registrationState;
};
