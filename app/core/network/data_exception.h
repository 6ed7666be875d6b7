#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

struct ClientFailure;

// The validation messages of one form field.
struct FieldMessages
{
    QString field;
    QStringList messages;

    bool operator==(const FieldMessages&) const = default;
};

// Field errors in the order the service sent them: screens list them that way.
using FieldErrors = QList<FieldMessages>;

// The one failure of every request to the library service. A plain value: built
// once, thrown, read.
class DataException : public std::exception
{
public:
    DataException(int statusCode, QString message);

    // Maps a failure of the HTTP client to the message shown to the user.
    static DataException fromClientError(const ClientFailure& failure);
    // The catch-all for anything that is not a DataException: records it and gives
    // (0, "Something went wrong").
    static DataException unexpected(const QString& error, const QString& stack);
    // For a catch (...) block: a DataException unchanged, anything else through
    // unexpected().
    static DataException fromCurrentException(const QString& stack = {});
    // An answer that cannot be taken in as it is ("Unreadable response"): JSON nested
    // too deep, or a value that must not be stored.
    static DataException unreadableAnswer(int statusCode = 0);

    const QString& message() const { return m_message; }
    // The HTTP status; 0 when there was no answer.
    int statusCode() const { return m_statusCode; }
    const std::optional<FieldErrors>& fieldErrors() const { return m_fieldErrors; }
    // The service's error code.
    const std::optional<QString>& code() const { return m_code; }

    // The first message of a field, when it has any.
    std::optional<QString> fieldError(const QString& field) const;
    // The first message of the first of these fields that has one: for a field the
    // service names in more than one way ("city_id", "city").
    std::optional<QString> firstFieldError(const QStringList& fields) const;
    bool isEmailNotVerified() const;
    // The field messages (", " within a field, a line per field) or else message.
    QString toString() const;
    // The first message of the first field not named that has one, in the answer's
    // order: what a form that shows only those fields says elsewhere.
    std::optional<QString> firstFieldErrorBesides(const QStringList& shownFields) const;

    const char* what() const noexcept override { return m_what.constData(); }

private:
    DataException(int statusCode, QString message, std::optional<FieldErrors> fieldErrors, std::optional<QString> code);

    QString m_message;
    int m_statusCode = 0;
    std::optional<FieldErrors> m_fieldErrors;
    std::optional<QString> m_code;
    QByteArray m_what;
};
