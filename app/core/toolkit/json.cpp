#include "toolkit/json.h"

#include <QHash>
#include <QHashFunctions>

#include <memory>
#include <unordered_set>
#include <vector>

namespace {

// A map's entries in order: a vector of (key, value) pairs. Its own insert looks at
// every earlier key, which makes a map of n keys cost n² to build.
using Entries = Json::object_t;

// Maps up to this many keys find a repeated key by looking at each one; larger
// maps keep an index.
constexpr std::size_t indexedFrom = 16;

const std::string& keyAt(const Entries& entries, std::size_t position)
{
    return (entries.begin() + std::ptrdiff_t(position))->first;
}

// The positions of a map's entries, found by their keys. Hashed with Qt's seeded
// hash, so that an answer cannot be crafted to make every key collide.
class KeyIndex
{
public:
    explicit KeyIndex(const Entries& entries) : m_positions(entries.size() * 2, Hash{&entries}, Equal{&entries})
    {
        for (std::size_t position = 0; position < entries.size(); ++position)
            m_positions.insert(position);
    }

    // Takes in the map's last entry; the position of an earlier entry with the same
    // key instead, when there is one (the last entry then stays out).
    std::optional<std::size_t> addLast(const Entries& entries)
    {
        const auto [position, added] = m_positions.insert(entries.size() - 1);
        return added ? std::nullopt : std::optional<std::size_t>(*position);
    }

private:
    struct Hash
    {
        const Entries* entries;
        std::size_t operator()(std::size_t position) const
        {
            const std::string& key = keyAt(*entries, position);
            return qHash(QByteArrayView(key.data(), qsizetype(key.size())), QHashSeed::globalSeed());
        }
    };
    struct Equal
    {
        const Entries* entries;
        bool operator()(std::size_t a, std::size_t b) const { return keyAt(*entries, a) == keyAt(*entries, b); }
    };

    std::unordered_set<std::size_t, Hash, Equal> m_positions;
};

// Builds the value while the parser reads the text (the parser itself does not
// recurse). Refuses nesting beyond maxJsonDepth, and appends keys without the
// ordered map's own search.
class BoundedBuilder
{
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit BoundedBuilder(Json& root) : m_root(root) { }

    bool tooDeep() const { return m_tooDeep; }

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return put(Json(value)); }
    bool number_float(number_float_t value, const string_t&) { return put(Json(value)); }
    bool string(string_t& value) { return put(Json(std::move(value))); }
    // JSON text has no binary values.
    bool binary(binary_t&) { return false; }

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& name)
    {
        Container& map = m_open.back();
        Entries& entries = map.value->get_ref<Json::object_t&>();
        entries.emplace_back(std::move(name), nullptr);
        const std::optional<std::size_t> earlier = earlierEntry(map, entries);
        if (earlier)
            entries.pop_back();
        m_slot = &(entries.begin() + std::ptrdiff_t(earlier.value_or(entries.size() - 1)))->second;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

private:
    struct Container
    {
        Json* value;
        std::unique_ptr<KeyIndex> keys;  // large maps only
    };

    // The entry that already holds the key of the last one: a repeated key keeps its
    // first place and takes the last value, as the ordered map's own insert does.
    static std::optional<std::size_t> earlierEntry(Container& map, const Entries& entries)
    {
        if (map.keys)
            return map.keys->addLast(entries);
        const std::size_t last = entries.size() - 1;
        for (std::size_t position = 0; position < last; ++position) {
            if (keyAt(entries, position) == keyAt(entries, last))
                return position;
        }
        if (entries.size() >= indexedFrom)
            map.keys = std::make_unique<KeyIndex>(entries);
        return std::nullopt;
    }

    bool open(Json::value_t type)
    {
        if (m_open.size() >= std::size_t(maxJsonDepth)) {
            m_tooDeep = true;
            return false;
        }
        m_open.push_back({place(Json(type)), nullptr});
        return true;
    }

    bool close()
    {
        m_open.pop_back();
        return true;
    }

    bool put(Json&& value)
    {
        place(std::move(value));
        return true;
    }

    // Where a value goes: the root, the end of the open list, or the slot of the
    // open map's last key.
    Json* place(Json&& value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json& parent = *m_open.back().value;
        if (parent.is_array()) {
            auto& elements = parent.get_ref<Json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *m_slot = std::move(value);
        return m_slot;
    }

    Json& m_root;
    std::vector<Container> m_open;  // the lists and maps not closed yet, outermost first
    Json* m_slot = nullptr;
    bool m_tooDeep = false;
};

}  // namespace

std::optional<Json> parseJson(QByteArrayView bytes, JsonParseError* error)
{
    Json value;
    BoundedBuilder builder(value);
    const bool parsed = Json::sax_parse(bytes.begin(), bytes.end(), &builder);
    if (error)
        *error = parsed         ? JsonParseError::NoError
            : builder.tooDeep() ? JsonParseError::TooDeep
                                : JsonParseError::NotJson;
    if (!parsed)
        return std::nullopt;
    return value;
}
