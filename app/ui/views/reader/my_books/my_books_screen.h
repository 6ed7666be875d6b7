#pragma once

#include "models/loan.h"
#include "models/user.h"
#include "providers/api_states.h"
#include "toolkit/after_first_frame.h"
#include "toolkit/provider.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppTopBar;
class CardColumn;
class CircleIconButton;
class ImageLoader;
class InfoNote;
class LoanCard;
class LoanSummaryCard;
class MessageStateView;
class MyBooksTabs;
class QStackedLayout;
class ScrollingPage;
class SignInGate;

// Tab 1 of the reader shell: the signed-in reader's books in three tabs (Borrowed,
// Wishlist, History) under a summary of the current loans, one card per loan or
// wishlist entry. A loan's card opens the loan sheet, an entry's the title's page. A
// guest sees the sign-in gate and nothing is asked of the service.
//
// It loads after its first frame, when the signed-in account changes, on a tab switch,
// the refresh button and a pull. Cards are shown only under the tab (and for the
// account) their answer was for: while another tab loads, or after it failed, the list
// holds neither cards nor the empty state. It acts on every change of the shared
// request whatever page is on top. Embedded by the shell; it takes only the container.
class MyBooksScreen : public QWidget
{
    Q_OBJECT

public:
    explicit MyBooksScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~MyBooksScreen() override;

    AppTopBar* topBar() const { return m_topBar; }
    SignInGate* signInGate() const { return m_gate; }
    bool showsGate() const;
    CircleIconButton* refreshButton() const { return m_refresh; }
    LoanSummaryCard* summary() const { return m_summary; }
    MyBooksTabs* tabs() const { return m_tabs; }
    QList<LoanCard*> cards() const;
    // Null unless the empty state shows.
    MessageStateView* emptyState() const;
    // Null unless the lending-library note shows.
    InfoNote* returnNote() const;

    // Asks for the selected tab's list for the signed-in reader; nothing for a guest.
    // Completes when the request has ended.
    QCoro::Task<void> load();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildContent();
    void onState(const ApiStatesModel<MyBooksResponse>& state);
    void onUser(const std::optional<User>* previous, const std::optional<User>& user);
    void selectTab(const QString& key);
    void refreshFromButton();
    void render();
    void open(const Loan& loan);
    QCoro::Task<void> openTitle(QString bookId);
    QCoro::Task<void> openLoan(Loan loan);
    std::optional<QString> userId() const;

    ProviderContainer& m_container;
    std::shared_ptr<ImageLoader> m_loader;
    AppTopBar* m_topBar = nullptr;
    QStackedLayout* m_body = nullptr;
    SignInGate* m_gate = nullptr;
    ScrollingPage* m_page = nullptr;
    CircleIconButton* m_refresh = nullptr;
    LoanSummaryCard* m_summary = nullptr;
    MyBooksTabs* m_tabs = nullptr;
    CardColumn* m_list = nullptr;

    // The tab and account of the request in flight, which the next answer is for.
    QString m_requestedTab;
    std::optional<QString> m_requestedUser;
    // The last answer, with the tab and account it was for.
    std::optional<MyBooksResponse> m_lastAnswer;
    QString m_answerTab;
    std::optional<QString> m_answerUser;
    // The summary of the last Borrowed answer, and its account.
    std::optional<LoanSummary> m_loanCounts;
    std::optional<QString> m_countsUser;

    Subscription m_state;
    Subscription m_user;
    Subscription m_tab;
    AfterFirstFrame m_firstFrame;
};
