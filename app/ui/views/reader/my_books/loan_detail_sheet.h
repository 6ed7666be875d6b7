#pragma once

#include "models/loan.h"
#include "toolkit/provider.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AppButton;
class AppLabel;
class InfoNote;
class MemberActionsRepository;
class Navigator;
class PillBadge;
class QScrollArea;

// One loan in full, in a sheet over my books: the book, its status, the library, the
// copy's barcode, the dates and the renewals. A loan still out offers one action,
// renewing it or, once the reader asked to return it, withdrawing that request; a
// success closes the sheet and says so in a plain message at the bottom of the window.
// "View book" leads to the title's page. Every text is English but the return note.
class LoanDetailSheet : public QWidget
{
    Q_OBJECT

public:
    // navigator: where "View book" opens the title's page.
    LoanDetailSheet(ProviderContainer& container, const Loan& loan, Navigator* navigator, QWidget* parent = nullptr);

    // Opens the sheet over the window that holds context. True after a successful
    // action; none when it was closed any other way (Escape, a click beside it, "View
    // book").
    static QCoro::Task<std::optional<bool>> show(QWidget* context, ProviderContainer& container, Loan loan);

    PillBadge* statusPill() const { return m_pill; }
    // The rows shown, as "label: value", top to bottom.
    QStringList rows() const;
    // The note under the facts; empty when there is none.
    QString note() const;
    // The last failure's text; empty when none shows.
    QString errorText() const;
    // "Renew loan" or "Cancel return request"; null for a returned loan.
    AppButton* actionButton() const { return m_action; }
    // Null without the book's id.
    AppButton* viewBookButton() const { return m_viewBook; }
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    using Action = std::function<QCoro::Task<QString>(MemberActionsRepository&, QString)>;

    QWidget* buildContent();
    QWidget* buildStatus();
    QCoro::Task<void> run(Action action, QString defaultMessage);
    void viewBook();
    void showError(const QString& text);

    ProviderContainer& m_container;
    Loan m_loan;
    QPointer<Navigator> m_navigator;
    QScrollArea* m_scroll;
    QWidget* m_section = nullptr;
    PillBadge* m_pill = nullptr;
    InfoNote* m_note = nullptr;
    AppLabel* m_error = nullptr;
    AppButton* m_action = nullptr;
    AppButton* m_viewBook = nullptr;
    bool m_busy = false;
};
