#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

// A write that the preference store could not make lasting.
class PreferenceStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The platform's key-value store for plain preferences and session flags (never
// secrets). Reads of an absent key, or of a value of another kind, give nullopt.
class PreferenceStore
{
public:
    virtual ~PreferenceStore() = default;

    virtual std::optional<QString> string(const QString& key) const = 0;
    virtual std::optional<bool> boolean(const QString& key) const = 0;
    virtual bool contains(const QString& key) const = 0;

    // Writes throw PreferenceStoreError when the value could not be saved.
    virtual void setString(const QString& key, const QString& value) = 0;
    virtual void setBoolean(const QString& key, bool value) = 0;
    virtual void remove(const QString& key) = 0;
};
