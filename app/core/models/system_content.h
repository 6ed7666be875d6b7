#pragma once

// The program's standing documents (terms, privacy, help, about) and the switches of
// the feedback entries, as the system content answer carries them.
#include "models/content_page_type.h"
#include "toolkit/json.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// One standing document. Every field is optional; empty texts read as absent.
struct ContentDocument
{
    std::optional<QString> title{};
    std::optional<QString> html{};
    std::optional<QString> email{};
    std::optional<QString> phone{};
    std::optional<QString> whatsapp{};
    std::optional<QString> hours{};

    // Some contact field holds more than blanks.
    bool hasContact() const;

    static ContentDocument fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const ContentDocument&) const = default;
};

// Whether feedback about the program, and about a library, may be sent.
struct FeedbackFlags
{
    bool programFeedback = false;
    bool libraryFeedback = false;

    static FeedbackFlags fromJson(const Json& value);

    bool operator==(const FeedbackFlags&) const = default;
};

struct SystemContentData
{
    // The documents sent, in the order terms, privacy, help, about.
    QList<std::pair<ContentPageType, ContentDocument>> pages{};
    FeedbackFlags feedback{};

    // The page's document, or none when the service sent none.
    std::optional<ContentDocument> page(ContentPageType type) const;

    static SystemContentData fromJson(const Json& value);
    Json toJson() const;

    bool operator==(const SystemContentData&) const = default;
};

// The answer of the legacy "system/content".
struct SystemContentResponse
{
    // True when the answer says nothing.
    bool status = true;
    std::optional<QString> message{};
    SystemContentData data{};

    // From "data", else from "system_content".
    static SystemContentResponse fromJson(const Json& body);
    Json toJson() const;

    bool operator==(const SystemContentResponse&) const = default;
};
