/*
 * Creates a session through the repository, then inspects the in-memory stores directly, asking
 * the container only for the current user.
 */
#include "support/session_fixture.h"

#include "providers/shell_state.h"
#include "repository/auth_repository.h"
#include "support/test_helpers.h"
#include "utils/session_store.h"

void storeSignedInSession(ProviderContainer& container, const QString& token)
{
    const User user{.id = QStringLiteral("42")};
    // runTask blocks until the session is persisted and rethrows a failure, so the current user is
    // set only after a successful write.
    runTask(container.read(authRepository)->persistSession(token, user));
    container.set(currentUserProvider, user);
}

std::optional<QString> storedToken(const FakePlatformServices& services)
{
    const auto& entries = services.credentials->entries();
    const auto entry = entries.constFind(QStringLiteral("token"));
    return entry == entries.cend() ? std::nullopt : std::optional<QString>(*entry);
}

bool sessionIsCleared(const FakePlatformServices& services, ProviderContainer& container)
{
    return !storedToken(services) && !services.preferences->contains(QStringLiteral("user_data"))
        && !services.preferences->contains(QStringLiteral("is_logged_in")) && !container.read(currentUserProvider);
}
