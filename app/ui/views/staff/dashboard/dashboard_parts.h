#pragma once

// The building blocks the dashboard's cards share.
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "theme/app_text_style.h"
#include "toolkit/provider.h"
#include "views/staff/dashboard/chart_geometry.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <functional>

class AppLabel;
class QVariantAnimation;
class QVBoxLayout;

// Where the dashboard's tiles lead. The tab of the staff shell (1 Books, 2 Loans,
// 3 Library): nothing is pushed.
void openStaffTab(ProviderContainer& container, int tab);
// The Loans tab filtered by a status ("overdue", "return_requested").
void openStaffLoans(ProviderContainer& container, const QString& status);
// The members screen on a tab ("pending", "active"), on the stack that holds `from`.
void openStaffMembers(QWidget* from, ProviderContainer& container, const QString& tab);

// Makes `child` fill `owner`.
void fillWith(QWidget* owner, QWidget* child);
// A label that fills its width and cuts its one line with an ellipsis.
AppLabel* oneLineLabel(const QString& text, const TextStyle& style, QWidget* parent);

// The heading style of the dashboard's cards and sections, and its muted lines, at a step
// of TypeScale.
TextStyle dashboardHeading(qreal size = TypeScale::sectionTitle);
TextStyle dashboardMuted(qreal size = TypeScale::label);

// A titled card: the title (and a subtitle under it) with an optional control at the
// end of the header row, and the content below across the card.
class DashboardCard : public QWidget
{
    Q_OBJECT

public:
    DashboardCard(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* content,
                  QWidget* parent = nullptr);

    void setSubtitle(const QString& subtitle);
    QString title() const;
    QString subtitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppLabel* m_title;
    AppLabel* m_subtitle;
};

// The room each card keeps around its box for its shadow: the column of cards
// overlaps it so the gaps between the boxes stay as designed.
QMargins dashboardCardShadowRoom();

// An icon on a rounded tile of its own fill (no tile when the fill is transparent).
class TintedIcon : public QWidget
{
    Q_OBJECT

public:
    TintedIcon(AppIcon icon, const QColor& iconColor, qreal iconSize, const QColor& fill, qreal tileSize, qreal radius,
               QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon m_icon;
    QColor m_iconColor;
    qreal m_iconSize;
    QColor m_fill;
    qreal m_tileSize;
    qreal m_radius;
};

// The card surface with its border, round corners and soft shadow, under `box`.
void paintDashboardCard(QPainter& painter, const QRectF& box);
// The part of one card that stands in one row of a list, so that rows one under another
// read as a single card: the first row draws the card's top corners, the last its bottom
// ones, every row its sides. `part` is the row's share of the card, its shadow room
// included.
void paintDashboardCardPart(QPainter& painter, const QRectF& part, bool first, bool last);

// A card drawn like a book: a spine down its start edge crossed by two bands, the
// content beside it. With a tap action the whole card is a button (Enter and Space
// too); without one it takes no focus and ignores the mouse.
class SpineCard : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    SpineCard(const QColor& spine, QWidget* content, std::function<void()> onTap, QWidget* parent = nullptr);

    bool isTappable() const { return bool(m_onTap); }
    // Fills `area` with the card's face as it shows now, hovered or pressed, for a
    // child inside the face that paints its own background: such a child repaints
    // alone, without the card and everything under it.
    void paintFace(QPainter& painter, const QRectF& area) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_spine;
    std::function<void()> m_onTap;
};

// A whole number that counts up to its value (from 0 the first time, then from what
// it shows) in 700 ms, written with digit grouping. Assistive technology reads the
// final number, never a running one.
class CountUp : public QWidget
{
    Q_OBJECT

public:
    CountUp(qint64 value, const TextStyle& style, QWidget* parent = nullptr);

    void setValue(qint64 value);
    qint64 value() const { return m_value; }
    // The number drawn now.
    qint64 shownValue() const;
    // Ends the count at once (grabs and tests).
    void finish();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void run(qreal from);

    qint64 m_value;
    TextStyle m_style;
    qreal m_shown = 0;
    qint64 m_from = 0;  // where the count runs from
    bool m_started = false;
    QVariantAnimation* m_count;
};

// One line of text, cut with an ellipsis, whose new text cross-fades in over the
// old one in 180 ms; as tall as the tallest text it has held (Urdu needs more).
class CrossFadeCaption : public QWidget
{
    Q_OBJECT

public:
    CrossFadeCaption(const TextStyle& style, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // The text fading out, while the fade runs; and how far the new one has come in.
    QString fadingText() const;
    qreal fadeProgress() const;
    QVariantAnimation* fade() const { return m_fade; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextStyle m_style;
    QString m_text;
    QString m_before;
    int m_height;
    QVariantAnimation* m_fade;
};

// A thin rounded bar, 8 high, filled from the start over a fraction (clamped to 0 … 1;
// an empty bar keeps a sliver) with a gradient from light teal to the colour; the fill
// eases to a new fraction in 700 ms.
class DashboardProgressBar : public QWidget
{
    Q_OBJECT

public:
    DashboardProgressBar(qreal fraction, const QColor& color, QWidget* parent = nullptr);

    void setFraction(qreal fraction);
    qreal fraction() const { return m_target; }
    void finish();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_target;
    qreal m_shown = 0;
    QColor m_color;
    QVariantAnimation* m_fill;
};

// A fraction clamped to 0 … 1 that never vanishes: 0 shows as a sliver.
qreal progressFill(qreal fraction);
