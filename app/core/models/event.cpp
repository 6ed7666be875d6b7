/*
 * Turns the service's event JSON into records and back, and builds the query for the events list.
 * Reading accepts several key spellings and shapes, while writing uses one fixed form. A list
 * answer becomes EventsData, which reads each entry as an Event and the paging from separate
 * metadata. A registration answer takes its flag and message from the envelope and its record from
 * the data.
 */
#include "models/event.h"

#include "env/environment_config.h"
#include "models/record_json.h"
#include "utils/json_utils.h"

Event Event::fromJson(const Json& value)
{
    const Json& library = nestedObject(value, {"library"});
    const Json& fee = fieldOf(value, {"fee"});
    // The fee comes as an object, such as {"amount": 5, "currency": "EUR"}, or as a bare value
    // with its currency in "fee_currency". The shape found here picks the source of both, so the
    // two are not mixed.
    const bool feeIsObject = fee.is_object();
    const std::optional<double> feeAmount
        = feeIsObject ? JsonUtils::decimal(fee, {"amount"}) : JsonUtils::decimal(value, {"fee"});
    // The flat name serves entries whose library object is missing or nameless.
    std::optional<QString> libraryName = JsonUtils::name(library);
    if (!libraryName)
        libraryName = JsonUtils::string(value, {"library_name"});
    // A readable "is_free" wins over the fee; without it a fee of 0 or none means free and 12.5
    // does not. The amount is tested for presence before it is read. The initialisers must keep
    // the order of the struct's fields.
    return {
        .eventId = JsonUtils::string(value, {"event_id", "id"}),
        .title = JsonUtils::string(value, {"title"}),
        .description = JsonUtils::string(value, {"description"}),
        .libraryId = JsonUtils::string(library, {"id"}),
        .libraryDisplayName = std::move(libraryName),
        .location = JsonUtils::string(value, {"location", "venue"}),
        .startsOn = JsonUtils::string(value, {"start_at", "starts_at", "start_date"}),
        .endsOn = JsonUtils::string(value, {"end_at", "ends_at", "end_date"}),
        .imageUrl = EnvironmentConfig::absoluteUrl(JsonUtils::string(value, {"image_url"})),
        .feeAmount = feeAmount,
        .feeCurrency = feeIsObject ? JsonUtils::string(fee, {"currency"}) : JsonUtils::string(value, {"fee_currency"}),
        .freeEntry = JsonUtils::boolean(value, {"is_free"}).value_or(!feeAmount || *feeAmount == 0),
        .capacity = JsonUtils::integer(value, {"capacity"}),
        .seatsLeft = JsonUtils::integer(value, {"available_seats"}),
        .fullyBooked = JsonUtils::boolean(value, {"is_full"}),
        .registrationOpen = JsonUtils::boolean(value, {"registration_available"}),
        .ownRegistrationStatus = JsonUtils::string(value, {"my_registration_status"}),
        .locationUrl = JsonUtils::string(value, {"location_url"}),
        .city = JsonUtils::name(fieldOf(value, {"city"})),
        .country = JsonUtils::name(fieldOf(value, {"country"})),
        .latitude = JsonUtils::decimal(value, {"latitude"}),
        .longitude = JsonUtils::decimal(value, {"longitude"}),
        .registrationUnavailableReason = JsonUtils::string(value, {"registration_unavailable_reason"}),
        .isAllDay = JsonUtils::boolean(value, {"is_all_day"}),
    };
}

Json Event::toJson() const
{
    // Library and fee are written as objects even when their members are null, a shape fromJson
    // reads back.
    return {
        {"event_id", jsonOrNull(eventId)},
        {"title", jsonOrNull(title)},
        {"description", jsonOrNull(description)},
        {"library", {{"id", jsonOrNull(libraryId)}, {"name", jsonOrNull(libraryDisplayName)}}},
        {"location", jsonOrNull(location)},
        {"start_at", jsonOrNull(startsOn)},
        {"end_at", jsonOrNull(endsOn)},
        {"image_url", jsonOrNull(imageUrl)},
        {"is_free", freeEntry},
        {"fee", {{"amount", jsonOrNull(feeAmount)}, {"currency", jsonOrNull(feeCurrency)}}},
        {"capacity", jsonOrNull(capacity)},
        {"available_seats", jsonOrNull(seatsLeft)},
        {"is_full", jsonOrNull(fullyBooked)},
        {"registration_available", jsonOrNull(registrationOpen)},
        {"my_registration_status", jsonOrNull(ownRegistrationStatus)},
    };
}

EventRegistration EventRegistration::fromJson(const Json& value)
{
    // Title, start and library belong to the nested event, while status and payment sit on the
    // registration itself.
    const Json& event = nestedObject(value, {"event"});
    return {
        .eventId = JsonUtils::integer(event, {"event_id", "id"}),
        .eventTitle = JsonUtils::string(event, {"title"}),
        .startsOn = JsonUtils::string(event, {"start_at"}),
        .libraryDisplayName = JsonUtils::name(fieldOf(event, {"library"})),
        .status = lowerCased(JsonUtils::string(value, {"status"})),
        .amount = JsonUtils::decimal(value, {"amount"}),
        .currency = JsonUtils::string(value, {"currency"}),
    };
}

EventRegistrationAnswer EventRegistrationAnswer::fromJson(const Json& body)
{
    const Envelope envelope = Envelope::fromJson(body);
    return {
        .success = envelope.success,
        .message = envelope.message.value_or(QString()),
        .registration = EventRegistration::fromJson(Envelope::dataOf(body)),
    };
}

QString EventsRequest::search() const
{
    return searchText.value_or(QString()).trimmed();
}

Json EventsRequest::toJson() const
{
    const QString text = search();
    Json json = Json::object();
    // Set for each filter, so "free" narrows the upcoming events instead of replacing that limit.
    json["upcoming"] = "true";
    json["search"] = text.isEmpty() ? Json(nullptr) : Json(toStdString(text));
    // Any other filter, "upcoming" and none included, leaves the key out altogether.
    if (filter == QLatin1String("free") || filter == QLatin1String("paid"))
        json["free_paid"] = toStdString(*filter);
    json["city_id"] = jsonOrNull(cityId);
    json["library_id"] = jsonOrNull(libraryId);
    json["per_page"] = 100;
    return json;
}

EventsData EventsData::fromJson(const Json& data, const Json& meta)
{
    EventsData result;
    // Data that is not an array gives an empty list instead of an error.
    if (data.is_array()) {
        for (const Json& entry : data)
            result.events.append(Event::fromJson(entry));
    }
    // Without metadata the paging stays absent, and the response's toJson then leaves out its key.
    if (!meta.is_null())
        result.pagination = Pagination::fromJson(meta);
    return result;
}

Json EventsResponse::toJson() const
{
    Json events = Json::array();
    for (const Event& event : data.events)
        events.push_back(event.toJson());
    Json payload = {{"events", std::move(events)}};
    if (data.pagination)
        payload["pagination"] = data.pagination->toJson();
    return toJsonWith(std::move(payload));
}
