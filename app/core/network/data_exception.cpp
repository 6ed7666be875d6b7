/*
 * Turns a failed request into a single exception value whose text can be shown to the user. A
 * client failure that carries a refused answer is mapped from its status and JSON body, other
 * client failures from their kind alone, and foreign exceptions are reported and replaced by a
 * general message. Both paths end in the private constructor, which cuts long texts and then
 * builds the bytes that what() returns. The query methods afterwards only read that stored state,
 * so they can be called in any order.
 */
#include "network/data_exception.h"

#include "network/client_failure.h"
#include "utils/crash_reporter.h"
#include "utils/json_utils.h"

#include <algorithm>

namespace {

const QString sessionExpired = QStringLiteral("Session expired, please log in again");
const QString somethingWentWrong = QStringLiteral("Something went wrong");
const QString unreadableResponse = QStringLiteral("Unreadable response");

struct ErrorOutcome
{
    QString message;
    std::optional<FieldErrors> fieldErrors;
};

// A key of a map that is present and not null.
const Json* entryOf(const Json& map, std::string_view key)
{
    return JsonUtils::pick(map, {key});
}

// The service's own text is shown only when it says more than that the token was refused: a
// message "Wrong password" without the code UNAUTHENTICATED comes through, while a missing, empty
// or non-text message gives the session text.
QString unauthorisedMessage(const Json* body)
{
    if (!body || !body->is_object())
        return sessionExpired;
    const Json* code = entryOf(*body, "code");
    const Json* message = entryOf(*body, "message");
    // The type is checked before get_ref, which throws when the value is not a string.
    const bool tokenRejected = code && code->is_string() && code->get_ref<const std::string&>() == "UNAUTHENTICATED";
    if (tokenRejected || !message || !message->is_string())
        return sessionExpired;
    const std::string& text = message->get_ref<const std::string&>();
    if (text.empty() || text == "Unauthenticated.")
        return sessionExpired;
    return toQString(text);
}

// No form has more fields than this, nor a field more messages than a line can hold.
// A refusal that names more (a broken or hostile service: 300,000 of them fit in an
// answer) is read no further, so that reading, cutting and joining them never holds up
// the window.
constexpr qsizetype maxFieldErrors = 100;
constexpr qsizetype maxMessagesPerField = 10;

// Accepts a list of messages or a single value per field: "email": "Taken" gives the same result
// as "email": ["Taken"]. A field with an empty list is kept without messages, so the lookups below
// must allow for that.
FieldErrors fieldErrorsOf(const Json& block)
{
    FieldErrors errors;
    errors.reserve(std::min(qsizetype(block.size()), maxFieldErrors));
    for (const auto& [field, value] : block.items()) {
        if (errors.size() == maxFieldErrors)
            break;
        QStringList messages;
        if (value.is_array()) {
            for (const Json& element : value) {
                if (messages.size() == maxMessagesPerField)
                    break;
                messages.append(JsonUtils::text(element));
            }
        } else {
            messages.append(JsonUtils::text(value));
        }
        errors.append({toQString(field), messages});
    }
    return errors;
}

// The message of an answer with an error status, tried rule by rule.
ErrorOutcome handleError(int status, const Json* body)
{
    // The status decides first: for 429 and for 500 upwards the body is not consulted, so server
    // internals in such an answer do not reach the user.
    if (status == 401)
        return {unauthorisedMessage(body), std::nullopt};
    if (status == 429)
        return {QStringLiteral("Too many attempts. Please wait a minute and try again."), std::nullopt};
    if (status >= 500)
        return {QStringLiteral("Internal server error"), std::nullopt};
    if (body && body->is_object()) {
        const Json* errors = entryOf(*body, "errors");
        // "errors" counts only when it is a map; otherwise "error" is tried. If neither gives a
        // filled map, for instance because "error" is a plain text, the message below is used.
        const Json* block = errors && errors->is_object() ? errors : entryOf(*body, "error");
        if (block && block->is_object() && !block->empty())
            return {QStringLiteral("Validation errors occurred."), fieldErrorsOf(*block)};
        const Json* message = entryOf(*body, "message");
        if (message && !message->is_null())
            return {JsonUtils::text(*message), std::nullopt};
    }
    if (status == 400)
        return {QStringLiteral("Bad request"), std::nullopt};
    if (status == 404)
        return {QStringLiteral("Request not found"), std::nullopt};
    // Reached, for example, by a refused redirect: status 302 with no body matches none of the
    // rules above.
    return {somethingWentWrong, std::nullopt};
}

QString transportMessage(ClientFailure::Kind kind)
{
    switch (kind) {
    case ClientFailure::Kind::ConnectionTimeout:
        return QStringLiteral("Connection timeout");
    case ClientFailure::Kind::SendTimeout:
        return QStringLiteral("Send timeout");
    case ClientFailure::Kind::ReceiveTimeout:
        return QStringLiteral("Receive timeout");
    case ClientFailure::Kind::Cancelled:
        return QStringLiteral("Request was cancelled");
    case ClientFailure::Kind::ConnectionError:
        return QStringLiteral("Please check your internet connection");
    case ClientFailure::Kind::AnswerTooLarge:
        return QStringLiteral("Response too large");
    case ClientFailure::Kind::UnreadableAnswer:
        return unreadableResponse;
    // These kinds have no text of their own. fromClientError sends BadResponse through handleError
    // instead, where the status and body say more.
    case ClientFailure::Kind::BadCertificate:
    case ClientFailure::Kind::BadResponse:
    case ClientFailure::Kind::Other:
        break;
    }
    return somethingWentWrong;
}

}  // namespace

namespace {

// A message is shown in a banner, a toast or under a field: one of megabytes from a
// broken proxy would hold the window up while it is laid out.
constexpr qsizetype maxMessageLength = 1000;

// A text of 1500 characters becomes its first 1000 plus an ellipsis, 1001 in all; one of exactly
// 1000 stays whole.
QString shownLength(QString message)
{
    if (message.size() <= maxMessageLength)
        return message;
    return message.left(maxMessageLength) + QChar(0x2026);
}

// Cuts each message on its own and leaves field names alone, since lookups compare them exactly.
// An absent list stays absent.
std::optional<FieldErrors> shownLength(std::optional<FieldErrors> errors)
{
    if (errors) {
        for (FieldMessages& field : *errors)
            for (QString& message : field.messages)
                message = shownLength(std::move(message));
    }
    return errors;
}

}  // namespace

DataException::DataException(int statusCode, QString message)
    : DataException(statusCode, std::move(message), std::nullopt, std::nullopt)
{ }

// m_what must stay the last member declared: members are initialised in declaration order, and
// toString() reads m_message and m_fieldErrors. The bytes are kept in the object because what()
// hands out a pointer into them.
DataException::DataException(int statusCode, QString message, std::optional<FieldErrors> fieldErrors,
                             std::optional<QString> code)
    : m_message(shownLength(std::move(message))),
      m_statusCode(statusCode),
      m_fieldErrors(shownLength(std::move(fieldErrors))),
      m_code(std::move(code)),
      m_what(toString().toUtf8())
{ }

DataException DataException::fromClientError(const ClientFailure& failure)
{
    const int status = failure.statusCode.value_or(0);
    const Json* body = failure.json();

    std::optional<QString> code;
    // Read before the kind is looked at, so that a failure of either branch below carries the
    // service's code.
    if (const Json* value = body ? entryOf(*body, "code") : nullptr)
        code = JsonUtils::text(*value);

    if (failure.kind != ClientFailure::Kind::BadResponse)
        return DataException(status, transportMessage(failure.kind), std::nullopt, std::move(code));
    ErrorOutcome outcome = handleError(status, body);
    return DataException(status, std::move(outcome.message), std::move(outcome.fieldErrors), std::move(code));
}

// The original error text goes to the crash report only; the caller gets the general message with
// status 0.
DataException DataException::unexpected(const QString& error, const QString& stack)
{
    CrashReporter::recordError(error, stack, QStringLiteral("Unexpected repository error"));
    return DataException(0, somethingWentWrong);
}

// Must run while an exception is being handled: a bare throw with none active ends the program.
DataException DataException::fromCurrentException(const QString& stack)
{
    try {
        throw;
    } catch (const DataException& failure) {
        return failure;
    } catch (const std::exception& error) {
        return unexpected(QString::fromUtf8(error.what()), stack);
    } catch (...) {
        return unexpected(QStringLiteral("Unknown error"), stack);
    }
}

DataException DataException::unreadableAnswer(int statusCode)
{
    return DataException(statusCode, unreadableResponse);
}

std::optional<QString> DataException::fieldError(const QString& field) const
{
    if (!m_fieldErrors)
        return std::nullopt;
    for (const FieldMessages& entry : *m_fieldErrors) {
        if (entry.field == field)
            return entry.messages.isEmpty() ? std::nullopt : std::optional<QString>(entry.messages.first());
    }
    return std::nullopt;
}

// The order of the argument decides, not that of the answer: with {"city_id", "city"}, a message
// under "city" is used only if "city_id" has none.
std::optional<QString> DataException::firstFieldError(const QStringList& fields) const
{
    for (const QString& field : fields)
        if (std::optional<QString> message = fieldError(field))
            return message;
    return std::nullopt;
}

// A code containing VERIF in any case, such as "email_not_verified", settles it. Otherwise the
// English wording is searched, in the field messages when there are some and in the message when
// not.
bool DataException::isEmailNotVerified() const
{
    if (m_code.value_or(QString()).toUpper().contains(QLatin1String("VERIF")))
        return true;
    const QString text = toString().toLower();
    return text.contains(QLatin1String("not verified")) || text.contains(QLatin1String("unverified"))
        || text.contains(QLatin1String("verify your email"));
}

namespace {

QStringList fieldErrorLines(const FieldErrors& errors, const QStringList& skipped)
{
    QStringList lines;
    lines.reserve(errors.size());
    for (const FieldMessages& entry : errors) {
        if (!skipped.contains(entry.field))
            lines.append(entry.messages.join(QStringLiteral(", ")));
    }
    return lines;
}

}  // namespace

// Field names are left out: email with "Taken" and "Too short", then name with "Required", gives
// "Taken, Too short" on one line and "Required" on the next. The general message is not part of
// that text.
QString DataException::toString() const
{
    if (!m_fieldErrors || m_fieldErrors->isEmpty())
        return m_message;
    return fieldErrorLines(*m_fieldErrors, {}).join(QLatin1Char('\n'));
}

std::optional<QString> DataException::firstFieldErrorBesides(const QStringList& shownFields) const
{
    if (!m_fieldErrors)
        return std::nullopt;
    // A field without messages is passed over rather than ending the search, so a later one can
    // still supply the text.
    for (const FieldMessages& entry : *m_fieldErrors)
        if (!shownFields.contains(entry.field) && !entry.messages.isEmpty())
            return entry.messages.first();
    return std::nullopt;
}
