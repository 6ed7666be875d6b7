#pragma once

// Library events as readers see them, the reader's registrations, and the events list.
#include "models/response/api_response.h"
#include "models/response/pagination.h"
#include "toolkit/json.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// One event. Every field but the free mark is optional; dates are kept as sent.
struct Event
{
    std::optional<QString> eventId{};
    std::optional<QString> title{};
    std::optional<QString> description{};
    // The host library, from a "library" object only.
    std::optional<QString> libraryId{};
    std::optional<QString> libraryDisplayName{};
    std::optional<QString> location{};
    std::optional<QString> startsOn{};
    std::optional<QString> endsOn{};
    // Absolute.
    std::optional<QString> imageUrl{};
    std::optional<double> feeAmount{};
    std::optional<QString> feeCurrency{};
    // "is_free", else no fee or a fee of 0.
    bool freeEntry = true;
    std::optional<qint64> capacity{};
    std::optional<qint64> seatsLeft{};
    std::optional<bool> fullyBooked{};
    // Only an explicit false closes registration.
    std::optional<bool> registrationOpen{};
    // The signed-in reader's registration as sent (not lower-cased); none when there
    // is none or nobody is signed in.
    std::optional<QString> ownRegistrationStatus{};
    std::optional<QString> locationUrl{};
    std::optional<QString> city{};
    std::optional<QString> country{};
    std::optional<double> latitude{};
    std::optional<double> longitude{};
    std::optional<QString> registrationUnavailableReason{};
    std::optional<bool> isAllDay{};

    static Event fromJson(const Json& value);
    // The list form; place details, coordinates and the all-day mark are not written.
    Json toJson() const;

    bool operator==(const Event&) const = default;
};

// One of the reader's registrations.
struct EventRegistration
{
    std::optional<qint64> eventId{};
    std::optional<QString> eventTitle{};
    std::optional<QString> startsOn{};
    std::optional<QString> libraryDisplayName{};
    // Lower-cased: "approved", "pending", "rejected", "cancelled", or another state.
    std::optional<QString> status{};
    // Absent for a free event.
    std::optional<double> amount{};
    std::optional<QString> currency{};

    static EventRegistration fromJson(const Json& value);

    bool operator==(const EventRegistration&) const = default;
};

// The answer to a registration: the service's message (empty when none), the
// registration from "data", and the success flag as sent.
struct EventRegistrationAnswer
{
    std::optional<bool> success{};
    QString message{};
    EventRegistration registration{};

    static EventRegistrationAnswer fromJson(const Json& body);
};

// The query of the events list. Upcoming events only, whichever filter is chosen.
struct EventsRequest
{
    std::optional<qint64> cityId{};
    std::optional<qint64> libraryId{};
    // "upcoming" (also when absent), "free" or "paid".
    std::optional<QString> filter{};
    std::optional<QString> searchText{};

    // The search text trimmed; empty when there is none.
    QString search() const;
    // Absent values as null, which the request routine leaves out.
    Json toJson() const;
};

struct EventsData
{
    QList<Event> events{};
    std::optional<Pagination> pagination{};

    static EventsData fromJson(const Json& data, const Json& meta);
};

// The answer of GET "events".
struct EventsResponse : ApiResponse<EventsData>
{
    static EventsResponse fromJson(const Json& body) { return {ApiResponse::fromJson(body)}; }
    Json toJson() const;
};
