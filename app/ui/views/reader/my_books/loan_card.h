#pragma once

#include "models/loan.h"
#include "theme/app_colors.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class AppButton;
class AppLabel;
class ImageLoader;

// How a loan's due day reads: the banner over its card and the date's text.
namespace LoanLooks {

// The banner over a card: "Due in 2 days — 20 Dec 2026", "Overdue by 3 days — …", the
// return request's note; empty for a loan that needs none.
QString bannerText(const Loan& loan);

// A date as the cards and the loan sheet write it, "" for none.
QString dateText(const std::optional<QString>& value);

}  // namespace LoanLooks

// One loan or wishlist entry of my books: the due banner, the cover with the title and
// the facts of the loan, and one button that opens it. The card itself does nothing on
// a click; its border tells a loan due soon (amber) or overdue (red).
class LoanCard : public QWidget
{
    Q_OBJECT

public:
    LoanCard(std::shared_ptr<ImageLoader> loader, const Loan& loan, QWidget* parent = nullptr);

    const Loan& loan() const { return m_loan; }
    QString bannerText() const;
    // The detail lines under the title, top to bottom.
    QStringList detailLines() const;
    AppLabel* dueLine() const { return m_due; }
    QColor dueColor() const { return m_dueColor; }
    AppButton* openButton() const { return m_open; }
    QColor borderColor() const;
    qreal borderWidth() const;

Q_SIGNALS:
    void openRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildBanner();
    QWidget* buildBody(std::shared_ptr<ImageLoader> loader);

    Loan m_loan;
    QWidget* m_banner = nullptr;
    AppLabel* m_bannerLabel = nullptr;
    QWidget* m_details = nullptr;
    AppLabel* m_due = nullptr;
    QColor m_dueColor;
    QColor m_bannerFill;
    AppButton* m_open = nullptr;
};
