#pragma once

#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>
#include <QColor>
#include <optional>

struct MenuTileLook
{
    QColor iconBackground = AppColors::sage;
    QColor iconColor = AppColors::primary;
    QColor labelColor = AppColors::ink;
    // At the end of the row; none draws a chevron.
    std::optional<AppIcon> trailingIcon = std::nullopt;
};

// One row of a menu card: the icon on a softly rounded square, the label and, at the
// end, a chevron or the given icon. Clicking it (or Enter or Space) is its action.
class MenuTile : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    MenuTile(AppIcon icon, const QString& label, const MenuTileLook& look = {}, QWidget* parent = nullptr);

    QString label() const { return text(); }
    AppIcon icon() const { return m_icon; }
    const MenuTileLook& look() const { return m_look; }
    // Where the label starts, so that a divider between tiles can start there too.
    static qreal labelInset();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon m_icon;
    MenuTileLook m_look;
};

// The thin line between two tiles of a card: it starts where their labels start, on
// the reading side.
class MenuTileDivider : public QWidget
{
    Q_OBJECT

public:
    explicit MenuTileDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
