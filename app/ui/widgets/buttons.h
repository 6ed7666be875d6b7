#pragma once

#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "theme/screen_util.h"
#include "theme/type_scale.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <optional>

class QVariantAnimation;

// The seven looks of AppButton, in this order.
enum class AppButtonStyle
{
    Primary,
    Sage,
    Outline,
    Amber,
    Auth,
    AuthSage,
    Plain,
};

// "AppButtonStyle." followed by the member's name.
QString toString(AppButtonStyle style);

struct AppButtonLook
{
    QColor background;
    QColor foreground;  // text and icons
    QColor border;  // invalid: no border
    qreal borderWidth = 0;  // drawn inside the shape
};

AppButtonLook appButtonLook(AppButtonStyle style);
// A button drawn as a teal text link: no fill, no border.
inline AppButtonLook textButtonLook()
{
    return {Qt::transparent, AppColors::primary, {}, 0};
}

struct AppButtonOptions
{
    std::optional<AppIcon> icon = std::nullopt;  // before the label
    std::optional<AppIcon> trailingIcon = std::nullopt;  // after the label
    qreal height = 48_h;
    qreal fontSize = TypeScale::bodyLarge;
    bool expand = true;  // fill the width; the label then shrinks with an ellipsis
    qreal radius = 12_r;
    std::optional<AppButtonLook> look = std::nullopt;  // a look of its own in place of the style's
};

// The standard labelled button. Disable it (setEnabled(false)) while there is nothing
// to do; a screen that is sending a request disables it and may change its label
// ("Saving…"): the button has no busy state of its own. clicked() is the action.
class AppButton : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    AppButton(const QString& label, AppButtonStyle style, QWidget* parent = nullptr);
    AppButton(const QString& label, AppButtonStyle style, const AppButtonOptions& options, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return text(); }
    // The icon before the label; none drops it ("Sending…" has none).
    void setIcon(std::optional<AppIcon> icon);
    std::optional<AppIcon> leadingIcon() const { return m_options.icon; }
    AppButtonStyle buttonStyle() const { return m_style; }
    // A switch that reads its state from its look ("Add" / "Remove") changes it.
    void setButtonStyle(AppButtonStyle style);
    // A text button that greys when it has nothing to do changes its own look.
    void setLook(const AppButtonLook& look);
    // The colours it is drawn in: the options' own look, else its style's.
    AppButtonLook look() const { return m_options.look.value_or(appButtonLook(m_style)); }

    // The label as drawn at the current width (ends with an ellipsis when cut).
    QString visibleLabel() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    FocusOutline focusOutline() const override { return {QRectF(rect()), m_options.radius}; }

private:
    struct Row
    {
        qreal iconWidth = 0;
        qreal labelWidth = 0;
        qreal trailingWidth = 0;
        qreal total() const { return iconWidth + labelWidth + trailingWidth; }
    };
    Row rowFor(qreal width) const;
    qreal naturalLabelWidth() const;

    AppButtonStyle m_style;
    AppButtonOptions m_options;
};

struct PlainIconButtonOptions
{
    qreal iconSize = 24_r;
    QColor color = AppColors::primary;
    qreal boxSize = 40_r;  // the round touch target's edge
};

// An icon on nothing, with a round hover tint and focus ring: the back button of page
// headers, the filter button, the password toggle, the search field's clear button.
class PlainIconButton : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    PlainIconButton(AppIcon icon, const QString& tooltip, QWidget* parent = nullptr);
    PlainIconButton(AppIcon icon, const QString& tooltip, const PlainIconButtonOptions& options,
                    QWidget* parent = nullptr);

    void setAppIcon(AppIcon icon);
    AppIcon appIcon() const { return m_icon; }
    // Sets the hover text and the accessible name together.
    void setTooltip(const QString& tooltip);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Only the round target presses the button, not the corners of its square.
    bool hitButton(const QPoint& position) const override;
    FocusOutline focusOutline() const override { return {QRectF(rect()), qreal(width())}; }

private:
    AppIcon m_icon;
    PlainIconButtonOptions m_options;
};

struct BoxIconButtonOptions
{
    qreal size = 40_r;
    bool raised = false;  // a shadow and no border; flat: the sand border and no shadow
};

// A small square icon button on a white tile.
class BoxIconButton : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    BoxIconButton(AppIcon icon, const QString& tooltip, QWidget* parent = nullptr);
    BoxIconButton(AppIcon icon, const QString& tooltip, const BoxIconButtonOptions& options, QWidget* parent = nullptr);

    void setRaised(bool raised);
    bool isRaised() const { return m_options.raised; }
    qreal elevation() const { return m_elevation; }
    bool hasBorder() const { return !m_options.raised; }
    // The tile inside the widget, which keeps room around it for the shadow.
    QRectF tileRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    FocusOutline focusOutline() const override { return {tileRect(), 10_r}; }

private:
    QMarginsF shadowRoom() const;

    AppIcon m_icon;
    BoxIconButtonOptions m_options;
    qreal m_elevation = 0;
    QVariantAnimation* m_elevationAnimation;
};
