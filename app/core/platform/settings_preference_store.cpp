#include "platform/settings_preference_store.h"

SettingsPreferenceStore::SettingsPreferenceStore(const QString& organisation, const QString& application)
    : m_settings(QSettings::UserScope, organisation, application)
{ }

std::optional<QString> SettingsPreferenceStore::string(const QString& key) const
{
    const QVariant value = m_settings.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<bool> SettingsPreferenceStore::boolean(const QString& key) const
{
    const QVariant value = m_settings.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // INI files keep no types: a saved boolean reads back as the text "true" or "false".
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

bool SettingsPreferenceStore::contains(const QString& key) const
{
    return m_settings.contains(key);
}

void SettingsPreferenceStore::setString(const QString& key, const QString& value)
{
    m_settings.setValue(key, value);
    save(key);
}

void SettingsPreferenceStore::setBoolean(const QString& key, bool value)
{
    m_settings.setValue(key, value);
    save(key);
}

void SettingsPreferenceStore::remove(const QString& key)
{
    m_settings.remove(key);
    save(key);
}

QString SettingsPreferenceStore::location() const
{
    return m_settings.fileName();
}

// Session entries must survive a crash right after sign-in, so every change is
// written through at once rather than on QSettings' own schedule.
void SettingsPreferenceStore::save(const QString& key)
{
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError)
        throw PreferenceStoreError(
            QStringLiteral("Could not save the preference \"%1\" to %2").arg(key, m_settings.fileName()).toStdString());
}
