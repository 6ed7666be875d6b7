#pragma once

// The pieces of a membership card on the memberships screen: the plan panel of a
// request, the payment-proof tile, the strip of a member's facts, the membership
// number tag and the reason note.
#include "widgets/app_label.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ImageLoader;

// The cards of a list are measured without making them: each piece tells the height it
// takes in a width as its widget lays itself out.
namespace StaffMeasure {
// The options of an AppLabel in the pieces (leading, centred on its line).
TextBlock::Options labelOptions(bool wrap, Qt::LayoutDirection direction, int maxLines = 0);
// The height of a one-line label: a line of Latin letters is as tall as the style's
// line box and is not laid out to tell.
int lineHeight(const QString& text, const TextStyle& style, Qt::LayoutDirection direction);
}  // namespace StaffMeasure

// The widest a pill or tag of the service's text stands on a card; a longer text is cut
// there rather than widen the card.
constexpr int staffWidestPill = 240;

// "Borrowing limit · 1 book" / "Borrowing limit · N books" in the active language.
QString staffBorrowingLimitText(qint64 limit);

// A request's plan: a plan glyph, "PLAN", the plan's name ("—" without one) and its
// borrowing limit (only above 0); at the end the amount, or "Free" in green without
// one, and the payment method as a small pill when there is one.
class StaffPlanPanel : public QWidget
{
    Q_OBJECT

public:
    StaffPlanPanel(const std::optional<QString>& planName, const std::optional<QString>& amount,
                   const std::optional<QString>& paymentMethod, std::optional<qint64> borrowingLimit,
                   QWidget* parent = nullptr);

    static int heightFor(const std::optional<QString>& planName, const std::optional<QString>& amount,
                         const std::optional<QString>& paymentMethod, std::optional<qint64> borrowingLimit, int width,
                         Qt::LayoutDirection direction);

    AppLabel* nameLabel() const { return m_name; }
    // Its height comes from heightForWidth: the hint does not lay the name out at the
    // width of its one long line.
    QSize sizeHint() const override;
    AppLabel* limitLabel() const { return m_limit; }  // null without a limit
    AppLabel* amountLabel() const { return m_amount; }
    QWidget* methodPill() const { return m_method; }  // null without a method

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppLabel* m_name;
    AppLabel* m_limit = nullptr;
    AppLabel* m_amount;
    QWidget* m_method = nullptr;
};

// The payment proof as one button: a thumbnail, "Payment proof", "Tap to check the
// receipt" and an arrow.
class StaffProofTile : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    StaffProofTile(std::shared_ptr<ImageLoader> loader, const std::optional<QString>& imageUrl,
                   std::function<void()> onTap, QWidget* parent = nullptr);

    static int heightFor(Qt::LayoutDirection direction);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One fact of a member: label, value and an optional note, coloured and bold when a
// colour is given.
struct StaffFact
{
    QString label;
    QString value;
    std::optional<QString> note = std::nullopt;
    std::optional<QColor> noteColor = std::nullopt;
};

// Where the columns of a strip of facts stand in its inner width: the first takes 4
// parts, every other 3, from the start side.
QList<QRect> staffFactColumns(const QRect& inner, int count, Qt::LayoutDirection direction);

// The facts side by side in a rounded box, thin lines between them.
class StaffFactStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int padding = 12;

    explicit StaffFactStrip(const QList<StaffFact>& facts, QWidget* parent = nullptr);
    static int heightFor(const QList<StaffFact>& facts, int width, Qt::LayoutDirection direction);

    QList<QWidget*> columns() const { return m_columns; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QRect> columnRects() const;
    int compactHeight() const;

    QList<QWidget*> m_columns;
};

// The membership number on a small cream tag with a badge glyph, its figures in
// cells of one width so that numbers line up.
class StaffCardNumber : public QWidget
{
    Q_OBJECT

public:
    explicit StaffCardNumber(const QString& number, QWidget* parent = nullptr);
    static int tagHeight();

    QString number() const { return m_number; }
    // Where each character starts in the text, the last entry its end.
    QList<qreal> characterPositions() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_number;
};

// A reason on a pale note with a thick bar of the accent colour on its start edge,
// under "REASON" in that colour.
class StaffReasonNote : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barWidth = 4;

    StaffReasonNote(const QString& reason, const QColor& accent, QWidget* parent = nullptr);
    static int heightFor(const QString& reason, int width, Qt::LayoutDirection direction);

    QColor accent() const { return m_accent; }
    QSize sizeHint() const override;  // as the plan panel's
    // The bar's place in the note.
    QRect barRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_accent;
};
