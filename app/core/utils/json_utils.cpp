/*
 * Reads loosely typed JSON fields. The keyed readers let pick find the first usable value among
 * alternative keys, then convert it by its actual JSON type and give nullopt when nothing fits.
 * Numbers pass through one template that is handed a converter for JSON numbers and another for
 * text, so integer and decimal differ only in those functions. Nested objects are resolved through
 * one shared list of naming keys.
 */
#include "utils/json_utils.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Order is precedence: "name" wins over "title". The list only refers to its backing array, which
// lives as long as this namespace-scope object.
const JsonUtils::Keys nameKeys = {"name", "value", "title", "label"};

// from_chars skips no leading blanks and the parsers reject leftover characters, so both ends are
// cut first. The result is a view into the caller's text.
std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Drops a leading "+", which from_chars does not take; "+-1" stays invalid.
bool dropPlusSign(std::string_view& text)
{
    if (text.empty() || text.front() != '+')
        return true;
    text.remove_prefix(1);
    return !text.empty() && text.front() != '-';
}

std::optional<qint64> parseInteger(std::string_view text)
{
    text = trimmed(text);
    if (text.empty() || !dropPlusSign(text))
        return std::nullopt;
    qint64 result = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    // Both checks are needed: "12abc" yields 12 without an error but stops early, while a value
    // beyond 64 bits reports an error.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return result;
}

std::optional<double> parseDecimal(std::string_view text)
{
    text = trimmed(text);
    if (text.empty() || !dropPlusSign(text))
        return std::nullopt;
    // from_chars also takes "inf" and "nan"; the service's numbers start with a
    // digit, a sign or a point.
    const std::string_view unsignedPart = text.front() == '-' ? text.substr(1) : text;
    // The cast keeps a byte above 0x7F from reaching isdigit as a negative value, which would be
    // undefined.
    if (unsignedPart.empty()
        || !(std::isdigit(static_cast<unsigned char>(unsignedPart.front())) || unsignedPart.front() == '.'))
        return std::nullopt;
    double result = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(result))
        return std::nullopt;
    return result;
}

std::optional<qint64> integerPart(const Json& number)
{
    // is_number_integer also holds for unsigned values, so those are left to the range check
    // below.
    if (number.is_number_integer() && !number.is_number_unsigned())
        return number.get<qint64>();
    if (number.is_number_unsigned()) {
        const auto value = number.get<std::uint64_t>();
        if (value > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value);
    }
    const double value = std::trunc(number.get<double>());
    // Beyond the 64-bit range the conversion would be undefined.
    constexpr double limit = 9223372036854775808.0;  // 2^63
    // -2^63 fits a qint64 but 2^63 does not, hence "<" on one side and ">=" on the other. NaN
    // passes both comparisons and is caught by isfinite.
    if (!std::isfinite(value) || value < -limit || value >= limit)
        return std::nullopt;
    return qint64(value);
}

// Gives get the signature numberOf expects of a converter.
std::optional<double> asDouble(const Json& number)
{
    return number.get<double>();
}

// A number read from a number, or from a text holding one. Other values have no
// text form that could parse.
template <class T>
std::optional<T> numberOf(const Json* picked, std::optional<T> (*fromNumber)(const Json&),
                          std::optional<T> (*fromText)(std::string_view))
{
    if (!picked)
        return std::nullopt;
    if (picked->is_number())
        return fromNumber(*picked);
    if (picked->is_string())
        return fromText(picked->get_ref<const std::string&>());
    return std::nullopt;
}

// Only text is folded, so lowerWord must already be in lower case.
bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lowerWord)
{
    if (text.size() != lowerWord.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lowerWord[i])
            return false;
    }
    return true;
}

// An unknown word gives nullopt rather than false, so callers can tell "no" from unreadable text.
std::optional<bool> booleanWord(std::string_view text)
{
    // Only ASCII letters can lower-case into these words.
    for (std::string_view word : {"true", "1", "yes"})
        if (equalsIgnoringAsciiCase(text, word))
            return true;
    for (std::string_view word : {"false", "0", "no"})
        if (equalsIgnoringAsciiCase(text, word))
            return false;
    return std::nullopt;
}

}  // namespace

std::optional<Json> JsonUtils::map(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    return value;
}

// Precedence follows keys, not the order of the entries in the object. The pointer is good only
// while value lives unchanged.
const Json* JsonUtils::pick(const Json& value, Keys keys)
{
    if (!value.is_object())
        return nullptr;
    const auto& entries = value.get_ref<const Json::object_t&>();
    for (std::string_view key : keys) {
        for (const auto& entry : entries) {
            if (entry.first == key) {
                if (!entry.second.is_null())
                    return &entry.second;
                // A null entry ends the search for this key only: {"name": null, "title": "A"}
                // still yields "A" when "title" comes later in keys.
                break;
            }
        }
    }
    return nullptr;
}

std::optional<QString> JsonUtils::string(const Json& value, Keys keys)
{
    const Json* picked = pick(value, keys);
    if (!picked)
        return std::nullopt;
    // Descends until a value is no object or has none of the naming keys: {"name": {"title": "A"}}
    // gives "A". Lists are not searched; they go to text as JSON.
    if (picked->is_object())
        return string(*picked, nameKeys);
    QString result = text(*picked);
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

std::optional<qint64> JsonUtils::integer(const Json& value, Keys keys)
{
    return numberOf<qint64>(pick(value, keys), integerPart, parseInteger);
}

std::optional<double> JsonUtils::decimal(const Json& value, Keys keys)
{
    return numberOf<double>(pick(value, keys), asDouble, parseDecimal);
}

std::optional<bool> JsonUtils::boolean(const Json& value, Keys keys)
{
    const Json* picked = pick(value, keys);
    if (!picked)
        return std::nullopt;
    if (picked->is_boolean())
        return picked->get<bool>();
    // Reading as double covers integers and decimals alike, so 0.5 counts as true.
    if (picked->is_number())
        return picked->get<double>() != 0;
    if (picked->is_string())
        return booleanWord(picked->get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<QString> JsonUtils::name(const Json& value)
{
    // For anything but an object, pick finds nothing, so a bare number such as 5 gives none here,
    // although string accepts it as a field's value.
    if (!value.is_string())
        return string(value, nameKeys);
    const std::string& text = value.get_ref<const std::string&>();
    if (text.empty())
        return std::nullopt;
    return toQString(text);
}

QString JsonUtils::text(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return toQString(value.get_ref<const std::string&>());
    case Json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    // Kept apart from the signed case so that values above the qint64 maximum keep their digits.
    case Json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        // Decimals keep their shortest round-trip form with ".0"; maps and lists
        // come out as compact JSON. Invalid UTF-8 is replaced rather than thrown on.
        return toQString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}
