/*
 * Ends and stores a session through the providers, on top of fake platform stores, and checks what
 * is left in the providers, the preferences, the credential store and the crash recorder. Before
 * each test init() builds the fakes, the observer and the container; signIn() then fills them and
 * clears the observer, so the recorded names come from the test body alone. The removal tests work
 * on that filled state, while the storing tests first swap in empty stores. The container reports
 * to the observer through a raw pointer, so cleanup() takes the objects down in a fixed order.
 */
#include <QtTest>

#include "env/server_address.h"
#include "platform/credential_store.h"
#include "providers/account_state.h"
#include "providers/discovery_state.h"
#include "providers/membership_activity_state.h"
#include "providers/owner_application_state.h"
#include "providers/shell_state.h"
#include "providers/sign_in_state.h"
#include "providers/staff_state.h"
#include "repository/auth_repository.h"
#include "support/crash_recorder.h"
#include "support/fake_platform_services.h"
#include "support/network_helpers.h"
#include "support/test_helpers.h"
#include "utils/session_store.h"

namespace {

// The names of the providers whose value changed, each once, in the order of their
// first change.
class ChangeOrder : public ProviderObserver
{
public:
    void didUpdateProvider(const ProviderBase& provider) override
    {
        // A copied name is kept, not a reference to the provider, so the list can still be
        // compared after a provider has been disposed of.
        const QString name = QString::fromLatin1(provider.name());
        if (!m_names.contains(name))
            m_names.append(name);
    }
    const QStringList& names() const { return m_names; }
    void clear() { m_names.clear(); }

private:
    QStringList m_names;
};

User signedInUser()
{
    return User{.id = QStringLiteral("42"),
                .email = QStringLiteral("sara@example.com"),
                .role = QStringLiteral("staff"),
                .staff = StaffProfile{}};
}

}  // namespace

// Storing a session, and ending it on this device only (the expired-session path):
// what sign-out resets, in which order, and what it removes even when a store fails.
class TestAuthSession : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so even without cleanup() the watchers would go
    // before the container, and the container before the observer and the fakes.
    std::unique_ptr<FakePlatformServices> services;
    std::unique_ptr<ChangeOrder> changes;
    std::unique_ptr<ProviderContainer> container;
    std::vector<Subscription> watchers;

    // The listener does nothing. What counts is the Subscription, which stays in watchers and
    // keeps the provider listened to until cleanup().
    template <class P>
    void keepWatched(const P& provider)
    {
        watchers.push_back(container->watch(provider, nullptr, [](const auto&) {}));
    }

    // A signed-in staff member deep in the application, with every per-user value
    // away from its initial value.
    void signIn()
    {
        // Storing goes through the repository, so the removal tests start from the keys that a
        // sign-in writes and not from a hand-made copy of them.
        runTask(container->read(authRepository)->persistSession(QStringLiteral("tok-1"), signedInUser()));
        runTask(container->read(sessionStoreProvider)->setOnboardingSeen());
        // This is the stored form of the member view; the provider set below holds the value in
        // memory. The two are checked separately after a removal.
        services->preferences->setBoolean(QStringLiteral("staff_member_view"), true);

        // The order of these calls matters: sessionValuesAreResetInTheOrderOfFirstUse() expects
        // the resets in the same order, with the watched notifiers after the password. Moving a
        // line here means moving its name there.
        container->set(navigationIndexProvider, 3);
        container->set(currentUserProvider, signedInUser());
        container->set(myBooksTabProvider, QStringLiteral("history"));
        container->set(profileLastActionProvider, ProfileAction::Update);
        container->set(staffNavigationIndexProvider, 2);
        container->set(selectedStaffLibraryIdProvider, 7);
        container->set(staffDashboardPeriodProvider, 90);
        container->set(staffMemberViewProvider, true);
        container->set(emailLoginProvider, QStringLiteral("sara@example.com"));
        container->set(passwordLoginProvider, QStringLiteral("secret-1"));

        keepWatched(unreadNotificationsCountProvider);
        keepWatched(apiMyBooksNotifierProvider);
        keepWatched(apiMyLibrariesNotifierProvider);
        keepWatched(apiProfileNotifierProvider);
        keepWatched(apiRequestOwnerNotifierProvider);
        keepWatched(apiStaffDashboardNotifierProvider);
        // An Error state makes the later return to Idle visible in verifyPerUserStateIsReset().
        container->notifier(apiProfileNotifierProvider)
            .setState({States::Error, QStringLiteral("Failed"), std::nullopt});
        // The request for the count fails some time after it was started. Waiting for it here
        // keeps that late change out of the names recorded during the test.
        QVERIFY(waitUntil([this] { return !container->read(unreadNotificationsCountProvider).isLoading(); }));
        // One more read before the recording starts, so that whatever it brings about is not
        // counted as part of the sign-out.
        repository();
        changes->clear();
    }

    void emptyStores()
    {
        // The old fakes are destroyed before the new ones are made, so two sets never exist side
        // by side. The provider values set by signIn() stay as they are.
        services.reset();
        services = std::make_unique<FakePlatformServices>();
        // The session store holds the stores it was made with.
        container->invalidate(sessionStoreProvider);
    }

    std::shared_ptr<AuthRepository> repository() { return container->read(authRepository); }

    // A failing QCOMPARE marks the test as failed but leaves only this helper; the calling slot
    // goes on.
    void verifyPerUserStateIsReset()
    {
        QCOMPARE(container->read(navigationIndexProvider), 0);
        QCOMPARE(container->read(currentUserProvider), std::nullopt);
        QCOMPARE(container->read(myBooksTabProvider), QStringLiteral("borrowed"));
        QCOMPARE(container->read(profileLastActionProvider), ProfileAction::Load);
        QCOMPARE(container->read(apiProfileNotifierProvider).state, States::Idle);
        QCOMPARE(container->read(staffNavigationIndexProvider), 0);
        QCOMPARE(container->read(selectedStaffLibraryIdProvider), std::nullopt);
        QCOMPARE(container->read(staffDashboardPeriodProvider), 30);
        QCOMPARE(container->read(staffMemberViewProvider), false);
        QCOMPARE(container->read(passwordLoginProvider), QString());
        // E-mail and password are both set in signIn(), but only the password is cleared.
        QCOMPARE(container->read(emailLoginProvider), QStringLiteral("sara@example.com"));
    }

private Q_SLOTS:
    void init()
    {
        services = std::make_unique<FakePlatformServices>();
        changes = std::make_unique<ChangeOrder>();
        container = std::make_unique<ProviderContainer>(changes.get());
        // The signed-in user's unread count asks the service; nobody answers.
        container->read(serverAddressProvider)->useServerBaseUrl(closedLoopbackBaseUrl());
        signIn();
    }

    void cleanup()
    {
        // Subscriptions end while their container still exists. The observer goes only after the
        // container that points to it, and the fakes go last.
        watchers.clear();
        container.reset();
        changes.reset();
        services.reset();
    }

    // Every value of the session goes back to its start, in the order the values were
    // first used; values of the process (the typed e-mail) stay.
    void sessionValuesAreResetInTheOrderOfFirstUse()
    {
        runTask(repository()->removeAllData(false));

        // The whole list is compared, so an extra name, such as that of the e-mail provider, fails
        // the test just as a missing one does.
        QCOMPARE(changes->names(),
                 (QStringList{
                     QStringLiteral("navigationIndexProvider"),
                     QStringLiteral("currentUserProvider"),
                     // The count follows the user: it starts again as soon as the user goes.
                     QStringLiteral("unreadNotificationsCountProvider"),
                     QStringLiteral("myBooksTabProvider"),
                     QStringLiteral("profileLastActionProvider"),
                     QStringLiteral("staffNavigationIndexProvider"),
                     QStringLiteral("selectedStaffLibraryIdProvider"),
                     QStringLiteral("staffDashboardPeriodProvider"),
                     QStringLiteral("staffMemberViewProvider"),
                     QStringLiteral("passwordLoginProvider"),
                     QStringLiteral("apiMyBooksNotifierProvider"),
                     QStringLiteral("apiMyLibrariesNotifierProvider"),
                     QStringLiteral("apiProfileNotifierProvider"),
                     QStringLiteral("apiRequestOwnerNotifierProvider"),
                     QStringLiteral("apiStaffDashboardNotifierProvider"),
                 }));
        verifyPerUserStateIsReset();
    }

    void storedSessionIsRemovedAndOnboardingStays()
    {
        // Made after signIn() has run, so the one user it holds comes from the removal.
        CrashRecorder recorder;
        runTask(repository()->removeAllData(false));

        QVERIFY(services->credentials->entries().isEmpty());
        QCOMPARE(runTask(container->read(sessionStoreProvider)->getUserData()), std::nullopt);
        QCOMPARE(runTask(container->read(sessionStoreProvider)->getIsLoggedIn()), false);
        QVERIFY(!services->preferences->contains(QStringLiteral("staff_member_view")));
        QCOMPARE(runTask(container->read(sessionStoreProvider)->getOnboardingSeen()), true);
        QCOMPARE(recorder.users().size(), 1);
        // The id is present but empty, which is different from an optional without a value.
        QCOMPARE(recorder.users().first().id, std::optional<QString>(QString()));
        QCOMPARE(recorder.users().first().role, std::optional<QString>(QStringLiteral("guest")));
    }

    void failingCredentialStoreStillClearsEverythingElse()
    {
        CrashRecorder recorder;
        // The failure is switched on only after signIn() has stored its token, so it is the
        // removal that meets it.
        services->credentials->setFailing(true);

        // The error still reaches the caller, although the checks below find the rest cleared.
        QVERIFY_THROWS_EXCEPTION(CredentialStoreError, runTask(repository()->removeAllData(false)));

        verifyPerUserStateIsReset();
        QVERIFY(!services->preferences->contains(QStringLiteral("user_data")));
        QVERIFY(!services->preferences->contains(QStringLiteral("staff_member_view")));
        // Without the flag the next start restores nobody, token or not.
        QCOMPARE(runTask(container->read(sessionStoreProvider)->getIsLoggedIn()), false);
        QCOMPARE(recorder.users().size(), 1);
        QCOMPARE(recorder.users().first().role, std::optional<QString>(QStringLiteral("guest")));
    }

    void sessionIsStoredTokenFirst()
    {
        emptyStores();
        // A session without a user is valid: the flag is set, and the user_data key is left out.
        runTask(container->read(authRepository)->persistSession(QStringLiteral("tok-2"), std::nullopt));
        QCOMPARE(services->credentials->entries().value(QStringLiteral("token")), QStringLiteral("tok-2"));
        QCOMPARE(runTask(container->read(sessionStoreProvider)->getIsLoggedIn()), true);
        QVERIFY(!services->preferences->contains(QStringLiteral("user_data")));
    }

    void failedTokenWriteLeavesNoSessionBehind()
    {
        // Without new stores, the user data and the flag left by signIn() would make the checks
        // below fail.
        emptyStores();
        services->credentials->setFailing(true);
        QVERIFY_THROWS_EXCEPTION(
            CredentialStoreError,
            runTask(container->read(authRepository)->persistSession(QStringLiteral("tok-2"), signedInUser())));
        // A user was passed this time, so the missing key shows that the failed token write
        // stopped everything after it.
        QVERIFY(!services->preferences->contains(QStringLiteral("user_data")));
        QCOMPARE(runTask(container->read(sessionStoreProvider)->getIsLoggedIn()), false);
    }
};

QTEST_GUILESS_MAIN(TestAuthSession)
#include "tst_auth_session.moc"
