#pragma once

// The card of the circulation screens and the label-and-value row of their detail
// pages.
#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

// A card of the circulation screens: rounded, with a thin border, the content inside
// its padding. With a tap action it is one button that Enter and Space press too;
// without one, the group of what it holds.
class StaffCard : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    static constexpr qreal defaultPadding = 14;

    // Takes content over.
    StaffCard(QWidget* content, std::function<void()> onTap = {}, qreal padding = defaultPadding,
              const QColor& background = AppColors::surface, QWidget* parent = nullptr);

    bool isTappable() const { return bool(m_onTap); }
    QColor background() const { return m_background; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    std::function<void()> m_onTap;
    QColor m_background;
};

// A label and its value on one line of a detail page, the labels in one column so
// that the values align. A blank value shows nothing at all.
class StaffInfoRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int labelWidth = 104;

    StaffInfoRow(AppIcon icon, const QString& label, const QString& value, QWidget* parent = nullptr);

    QString value() const { return m_value; }

private:
    QString m_value;
};
