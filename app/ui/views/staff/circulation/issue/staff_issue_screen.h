#pragma once

#include "models/staff/staff_borrower.h"
#include "models/staff/staff_copy.h"
#include "views/staff/circulation/issue/staff_borrower_tile.h"
#include "toolkit/latest_search.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"
#include "views/staff/common/staff_scan_taker.h"
#include "widgets/screen_task.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppButton;
class AppLabel;
class AppTextField;
class FormErrorBanner;
class ImageLoader;
class PagedListView;
class PlainIconButton;
class QVBoxLayout;
class ScrollingPage;
class StaffBorrowerDelegate;
class StaffBorrowerTile;
class StaffCard;
class StaffSearchField;

// "/staff_issue": lends one copy to one member. The librarian finds the member by a
// search or by scanning the membership card, may set a due date and a note, and
// issues; the page closes with the new loan. Only the latest lookup is shown, and a
// card chooses its only member while its lookup is still the latest. The page opens
// with the focus on itself, not in the search: a card scanned at once is read whole and
// looked up as a card, while a person's typing goes on into the search.
class StaffIssueScreen : public QWidget, public StaffScanTaker
{
    Q_OBJECT

public:
    static constexpr int fadeMs = 250;

    StaffIssueScreen(ProviderContainer& container, const StaffCopy& copy, QWidget* parent = nullptr);

    const StaffCopy& copy() const { return m_copy; }
    std::optional<StaffBorrower> chosenBorrower() const { return m_chosen; }
    std::optional<QDate> dueDate() const { return m_due; }
    bool isBusy() const { return m_request.isBusy(); }
    // The error the last issue brought, if any.
    std::optional<QString> issueError() const { return m_error; }

    // The member picker (null while a member is chosen).
    AppButton* scanCardButton() const { return m_scanCard; }
    StaffSearchField* searchField() const { return m_search; }
    AppLabel* cardLine() const { return m_cardLine; }  // "Card: <code>", hidden without a card
    // What the lookup shows now: loading, the failure, "No member found" or the list.
    QWidget* results() const;
    PagedListView* borrowerList() const { return m_borrowerList; }
    QList<StaffBorrower> shownBorrowers() const;

    // The confirmation (null until a member is chosen).
    StaffBorrowerTile* chosenTile() const { return m_chosenTile; }
    AppButton* changeButton() const { return m_change; }
    FormErrorBanner* limitBanner() const { return m_limitBanner; }
    StaffCard* dueCard() const { return m_dueCard; }
    AppLabel* dueLabel() const { return m_dueLabel; }
    PlainIconButton* clearDueButton() const { return m_clearDue; }  // null without a date
    AppTextField* noteField() const { return m_note; }
    FormErrorBanner* errorBanner() const { return m_errorBanner; }
    AppButton* issueButton() const { return m_issue; }

    // A scanned card, while the picker shows, looks its member up.
    bool takeScan(const QString& code) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildCopyCard();
    void showPicker();
    void showConfirm();
    // Puts panel in place of the one shown, fading the old one out over it.
    void switchTo(QWidget* panel);
    QWidget* buildPicker();
    QWidget* buildConfirm();
    void renderResults();
    void renderCardLine();
    void renderDue();
    void renderError();
    void showBusy(bool busy);

    void search(const QString& text);
    void startLookup(bool byCard);
    // The lookup shown again, with what was entered; completes with its answer.
    QCoro::Task<void> lookUpAgain();
    // A new lookup shown as loading; its number.
    int beginLookup(bool byCard);
    QCoro::Task<void> lookup(int generation, std::optional<QString> code, QString search);
    QCoro::Task<void> scanCard();
    void lookUpCard(const QString& code);
    void choose(const StaffBorrower& borrower);
    void change();
    QCoro::Task<void> pickDate();
    QCoro::Task<void> issue();
    // Moves the keyboard focus between the search field and the member rows.
    bool moveFocus(QObject* from, int step);
    QWidget* noMemberView(QWidget* parent) const;

    ProviderContainer& m_container;
    StaffCopy m_copy;
    std::shared_ptr<ImageLoader> m_loader;
    ScrollingPage* m_page;
    QVBoxLayout* m_panelSlot;
    QPointer<QWidget> m_panel;
    ScreenTask m_request;

    // What the librarian has entered so far.
    QString m_searchText;
    LatestSearch m_latestSearch;
    std::optional<QString> m_cardCode;
    std::optional<StaffBorrower> m_chosen;
    std::optional<QDate> m_due;
    std::optional<QString> m_error;

    // The lookup shown: its number, and the number of the card lookup that may choose.
    AsyncValue<QList<StaffBorrower>> m_results = AsyncValue<QList<StaffBorrower>>::loading();
    int m_lookup = 0;
    int m_cardLookup = 0;
    bool m_started = false;
    bool m_issueHadFocus = false;

    AppButton* m_scanCard = nullptr;
    StaffSearchField* m_search = nullptr;
    AppLabel* m_cardLine = nullptr;
    StaffBorrowerRows* m_borrowers = nullptr;
    PagedListView* m_borrowerList = nullptr;
    QPointer<QWidget> m_resultsState;  // under the members: loading, the failure or none found

    QWidget* m_confirm = nullptr;
    QVBoxLayout* m_chosenSlot = nullptr;
    StaffBorrowerTile* m_chosenTile = nullptr;
    AppButton* m_change = nullptr;
    FormErrorBanner* m_limitBanner = nullptr;
    QVBoxLayout* m_dueSlot = nullptr;
    StaffCard* m_dueCard = nullptr;
    AppLabel* m_dueLabel = nullptr;
    PlainIconButton* m_clearDue = nullptr;
    AppTextField* m_note = nullptr;
    FormErrorBanner* m_errorBanner = nullptr;
    AppButton* m_issue = nullptr;
};
