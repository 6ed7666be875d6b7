#pragma once

#include "models/membership.h"
#include "models/user.h"
#include "providers/api_states.h"
#include "toolkit/after_first_frame.h"
#include "toolkit/provider.h"

#include <QList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppRefreshIndicator;
class AppTopBar;
class CardColumn;
class ImageLoader;
class MembershipCard;
class MessageStateView;
class QStackedLayout;
class SignInGate;
class TapCard;

// Tab 2 of the reader shell: the signed-in reader's memberships, one card each, and
// a way to the library directory; a guest sees the sign-in gate. It loads after its
// first frame, when another account signs in and on a pull, never for a guest, and
// keeps the last answer through a failed load. Embedded by the shell without a page
// frame of its own; it takes only the container.
class MyLibrariesScreen : public QWidget
{
    Q_OBJECT

public:
    explicit MyLibrariesScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~MyLibrariesScreen() override;

    // One request for the signed-in reader's memberships; nothing for a guest. Ends
    // when the request has.
    QCoro::Task<void> load();

    AppTopBar* topBar() const { return m_topBar; }
    SignInGate* signInGate() const { return m_gate; }
    bool showsSignInGate() const;
    QList<MembershipCard*> cards() const;
    // Null unless the last answer held no membership.
    MessageStateView* emptyState() const;
    TapCard* exploreCard() const { return m_explore; }
    AppRefreshIndicator* refreshIndicator() const { return m_refresh; }
    const std::optional<MyLibrariesResponse>& lastAnswer() const { return m_lastAnswer; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildContent();
    void onUser(const std::optional<User>* previous, const std::optional<User>& user);
    void showMemberships();
    void openLibrary(const Membership& membership);
    void openMembership(const Membership& membership);
    void openDirections(const Membership& membership);
    void push(const QString& route, const QVariant& argument = {});

    ProviderContainer& m_container;
    std::shared_ptr<ImageLoader> m_loader;
    AppTopBar* m_topBar = nullptr;
    QStackedLayout* m_pages = nullptr;
    SignInGate* m_gate = nullptr;
    QWidget* m_content = nullptr;
    CardColumn* m_list = nullptr;
    TapCard* m_explore = nullptr;
    AppRefreshIndicator* m_refresh = nullptr;
    std::optional<MyLibrariesResponse> m_lastAnswer;
    Subscription m_requestState;
    Subscription m_user;
    AfterFirstFrame m_firstFrame;
};
