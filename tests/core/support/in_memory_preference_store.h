/*
 * Keeps strings and booleans in one hash, so a key holds a single value and the latest write
 * replaces it whatever its type. After setString() on a key, boolean() finds nothing there
 * although contains() is true.
 */
#pragma once

#include "platform/preference_store.h"

#include <QHash>
#include <QVariant>

// A preference store in memory for tests that need no files.
class InMemoryPreferenceStore : public PreferenceStore
{
public:
    std::optional<QString> string(const QString& key) const override;
    std::optional<bool> boolean(const QString& key) const override;
    bool contains(const QString& key) const override { return m_values.contains(key); }

    void setString(const QString& key, const QString& value) override { m_values.insert(key, value); }
    void setBoolean(const QString& key, bool value) override { m_values.insert(key, value); }
    void remove(const QString& key) override { m_values.remove(key); }

private:
    QHash<QString, QVariant> m_values;
};
