#pragma once

// The pieces of my books above its cards: the summary of current loans, the tab switch
// and the small round refresh button.
#include "models/loan.h"
#include "theme/app_icons.h"
#include "widgets/kit_interaction.h"
#include "widgets/selectable_button.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <optional>

class AppLabel;
class QVariantAnimation;

// Three figures side by side: borrowed, due soon (amber from 1) and overdue (red from
// 1); an absent summary shows 0, 0 and 0.
class LoanSummaryCard : public QWidget
{
    Q_OBJECT

public:
    explicit LoanSummaryCard(QWidget* parent = nullptr);

    void setSummary(const std::optional<LoanSummary>& summary);
    // The figures as shown, and their colours, in order.
    QStringList figures() const;
    QList<QColor> figureColors() const { return m_colors; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QWidget*> m_stats;
    QList<AppLabel*> m_figures;
    QList<QColor> m_colors;
};

// One segment of MyBooksTabs: its label in upper case, teal when selected.
class MyBooksTabSegment : public SelectableButton
{
    Q_OBJECT

public:
    MyBooksTabSegment(const QString& key, const QString& label, bool selected, QWidget* parent = nullptr);

    QString key() const { return m_key; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_key;
};

// The tab switch: segments of equal width on a sand track; the white thumb under the
// selected one slides to a new choice over 180 ms. A click reports the segment's key;
// the owner decides the selection.
class MyBooksTabs : public QWidget
{
    Q_OBJECT

public:
    static constexpr int slideMs = 180;

    MyBooksTabs(const QList<QPair<QString, QString>>& tabs, const QString& selected, QWidget* parent = nullptr);

    void setSelected(const QString& key);
    QString selected() const { return m_selected; }
    QList<MyBooksTabSegment*> segments() const { return m_segments; }
    MyBooksTabSegment* segment(const QString& key) const;

Q_SIGNALS:
    void chosen(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int indexOf(const QString& key) const;

    QList<MyBooksTabSegment*> m_segments;
    QString m_selected;
    qreal m_thumb = 0;  // the thumb's place, in segments from the start
    QVariantAnimation* m_slide;
};

// A small round white button with a thin border around an icon, with a tooltip.
class CircleIconButton : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    CircleIconButton(AppIcon icon, const QString& tooltip, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon m_icon;
};
