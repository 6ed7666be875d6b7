#pragma once

#include "platform/preference_store.h"

#include <QSettings>

// The preference store over QSettings in the user's scope (the registry on Windows,
// an INI file under the configuration directory elsewhere).
class SettingsPreferenceStore : public PreferenceStore
{
public:
    SettingsPreferenceStore(const QString& organisation, const QString& application);

    std::optional<QString> string(const QString& key) const override;
    std::optional<bool> boolean(const QString& key) const override;
    bool contains(const QString& key) const override;

    void setString(const QString& key, const QString& value) override;
    void setBoolean(const QString& key, bool value) override;
    void remove(const QString& key) override;

    // Where the values live, for diagnostics.
    QString location() const;

private:
    void save(const QString& key);

    QSettings m_settings;
};
