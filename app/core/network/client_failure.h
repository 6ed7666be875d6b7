#pragma once

#include "toolkit/json.h"

#include <QString>
#include <optional>
#include <variant>

// A failure of the HTTP client as the request routine saw it: what went wrong and,
// when the service answered, the status and the answer's body.
struct ClientFailure
{
    enum class Kind
    {
        ConnectionTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadCertificate,
        BadResponse,  // an answer with a status outside 200 to 299
        Cancelled,
        ConnectionError,  // no connection could be made
        AnswerTooLarge,  // the answer's body is over the client's cap
        UnreadableAnswer,  // a JSON answer that cannot be taken in (nested too deep)
        Other,
    };

    // No answer, a decoded JSON answer, or an answer that was not JSON.
    using Body = std::variant<std::monostate, Json, QString>;

    Kind kind = Kind::Other;
    std::optional<int> statusCode;
    Body body;
    // The transport's own description, for crash reports only.
    QString message;
    // Set by the client for a body too large to decode on the window's thread: its
    // JSON is freed on a worker thread as well.
    bool large = false;

    ClientFailure() = default;
    ClientFailure(ClientFailure&&) noexcept = default;
    ClientFailure& operator=(ClientFailure&&) noexcept = default;
    ClientFailure(const ClientFailure&) = default;
    ClientFailure& operator=(const ClientFailure&) = default;
    ~ClientFailure();

    // The decoded answer when it was JSON; nullptr otherwise.
    const Json* json() const { return std::get_if<Json>(&body); }

    // For crash reports: the kind, the status and the transport's message. The body
    // is left out on purpose: it may carry account data or tokens.
    QString describe() const
    {
        QString text = QStringLiteral("ClientFailure(") + kindName(kind);
        if (statusCode)
            text += QStringLiteral(", status ") + QString::number(*statusCode);
        if (!message.isEmpty())
            text += QStringLiteral(", ") + message;
        return text + QLatin1Char(')');
    }

    static QString kindName(Kind kind)
    {
        switch (kind) {
        case Kind::ConnectionTimeout:
            return QStringLiteral("connectionTimeout");
        case Kind::SendTimeout:
            return QStringLiteral("sendTimeout");
        case Kind::ReceiveTimeout:
            return QStringLiteral("receiveTimeout");
        case Kind::BadCertificate:
            return QStringLiteral("badCertificate");
        case Kind::BadResponse:
            return QStringLiteral("badResponse");
        case Kind::Cancelled:
            return QStringLiteral("cancelled");
        case Kind::ConnectionError:
            return QStringLiteral("connectionError");
        case Kind::AnswerTooLarge:
            return QStringLiteral("answerTooLarge");
        case Kind::UnreadableAnswer:
            return QStringLiteral("unreadableAnswer");
        case Kind::Other:
            break;
        }
        return QStringLiteral("other");
    }
};
