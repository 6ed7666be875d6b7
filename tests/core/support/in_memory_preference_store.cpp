/*
 * Both getters demand the exact stored type and never convert; a missing key yields an invalid
 * QVariant, which matches neither type and so gives nullopt.
 */
#include "support/in_memory_preference_store.h"

std::optional<QString> InMemoryPreferenceStore::string(const QString& key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<bool> InMemoryPreferenceStore::boolean(const QString& key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() != QMetaType::Bool)
        return std::nullopt;
    return value.toBool();
}
