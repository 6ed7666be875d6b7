/*
 * Reads the system content answer into documents and feedback switches and writes it back. Reading
 * goes from the response to its data, which looks up each known page type by its key and reads the
 * document found there; writing takes the same path. Where a reader accepts several keys, the
 * writer uses one of them, so written content can be read again.
 */
#include "models/system_content.h"

#include "models/record_json.h"
#include "utils/json_utils.h"

namespace {

// This order becomes the order of SystemContentData::pages, and a type not listed here is never
// read.
constexpr ContentPageType pageTypes[]
    = {ContentPageType::Terms, ContentPageType::Privacy, ContentPageType::Help, ContentPageType::About};

// Blanks do not count: a phone of "  " alone gives no contact.
bool holdsText(const std::optional<QString>& text)
{
    return text && !text->trimmed().isEmpty();
}

}  // namespace

bool ContentDocument::hasContact() const
{
    return holdsText(email) || holdsText(phone) || holdsText(whatsapp) || holdsText(hours);
}

ContentDocument ContentDocument::fromJson(const Json& value)
{
    // The text may arrive under any of three keys, but toJson() writes it as "html".
    return {
        .title = JsonUtils::string(value, {"title"}),
        .html = JsonUtils::string(value, {"html", "content", "body"}),
        .email = JsonUtils::string(value, {"email"}),
        .phone = JsonUtils::string(value, {"phone"}),
        .whatsapp = JsonUtils::string(value, {"whatsapp"}),
        .hours = JsonUtils::string(value, {"hours"}),
    };
}

Json ContentDocument::toJson() const
{
    // Title and text are written even when absent, as null, while a contact key appears only when
    // its field is set.
    Json json = {{"title", jsonOrNull(title)}, {"html", jsonOrNull(html)}};
    // Pointing at the members avoids copying the optionals. In the loop *text is therefore the
    // optional and **text the string in it.
    const std::pair<const char*, const std::optional<QString>*> contacts[]
        = {{"email", &email}, {"phone", &phone}, {"whatsapp", &whatsapp}, {"hours", &hours}};
    for (const auto& [key, text] : contacts) {
        if (*text)
            json[key] = toStdString(**text);
    }
    return json;
}

FeedbackFlags FeedbackFlags::fromJson(const Json& value)
{
    return {
        .programFeedback = JsonUtils::boolean(value, {"zarvo_enabled"}).value_or(false),
        .libraryFeedback = JsonUtils::boolean(value, {"libraries_enabled"}).value_or(false),
    };
}

// Returns a copy of the first match, so changing the result does not change the stored page.
std::optional<ContentDocument> SystemContentData::page(ContentPageType type) const
{
    for (const auto& [pageType, document] : pages) {
        if (pageType == type)
            return document;
    }
    return std::nullopt;
}

SystemContentData SystemContentData::fromJson(const Json& value)
{
    SystemContentData data;
    for (const ContentPageType type : pageTypes) {
        const Json& document = fieldOf(value, {contentPageKey(type).toStdString()});
        // A missing or malformed page is skipped, while an empty object still counts as a document
        // sent, with all its fields empty.
        if (document.is_object())
            data.pages.append({type, ContentDocument::fromJson(document)});
    }
    data.feedback = FeedbackFlags::fromJson(fieldOf(value, {"feedback"}));
    return data;
}

Json SystemContentData::toJson() const
{
    Json json = Json::object();
    // Pages that are not held get no key at all, so reading the result back finds them absent
    // again.
    for (const auto& [type, document] : pages)
        json[contentPageKey(type).toStdString()] = document.toJson();
    json["feedback"] = {{"zarvo_enabled", feedback.programFeedback}, {"libraries_enabled", feedback.libraryFeedback}};
    return json;
}

SystemContentResponse SystemContentResponse::fromJson(const Json& body)
{
    return {
        .status = JsonUtils::boolean(body, {"success", "status"}).value_or(true),
        .message = JsonUtils::string(body, {"message"}),
        .data = SystemContentData::fromJson(fieldOf(body, {"data", "system_content"})),
    };
}

// Uses "status" and "data" whichever of the accepted keys the answer came with.
Json SystemContentResponse::toJson() const
{
    return {{"status", status}, {"message", jsonOrNull(message)}, {"data", data.toJson()}};
}
