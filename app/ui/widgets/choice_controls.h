#pragma once

#include "theme/app_icons.h"
#include "widgets/kit_interaction.h"
#include "widgets/selectable_button.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <optional>

class QVariantAnimation;

// Eases a control's colours to their new state over a duration.
class ColorTransition
{
public:
    ColorTransition(QWidget* owner, int durationMs, int colorCount);
    // Starts towards new colours from what is shown now (at once while the owner is
    // not visible).
    void moveTo(const QList<QColor>& colors);
    // Jumps to the colours without easing (first showing).
    void jumpTo(const QList<QColor>& colors);
    QColor shown(int index) const;

private:
    QWidget* m_owner;
    QVariantAnimation* m_animation;
    QList<QColor> m_from;
    QList<QColor> m_to;
};

// The kit's checkbox. A click (or Space/Enter) emits changed() with the opposite of
// the value; it does not change by itself: the screen sets the value.
class AppCheckbox : public KitInteraction<QCheckBox>
{
    Q_OBJECT

public:
    explicit AppCheckbox(bool value, QWidget* parent = nullptr);

    void setValue(bool value);
    bool value() const { return isChecked(); }
    void setHasError(bool hasError);
    bool hasError() const { return m_hasError; }
    QColor borderColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void changed(bool value);

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    FocusOutline focusOutline() const override { return {QRectF(rect()), qreal(width())}; }

private:
    QList<QColor> targetColors() const;

    bool m_hasError = false;
    ColorTransition m_transition;
};

struct AppChoiceChipOptions
{
    std::optional<AppIcon> trailingIcon = std::nullopt;
};

// A stadium-shaped choice. A click emits clicked(); the screen sets the selection.
class AppChoiceChip : public SelectableButton
{
    Q_OBJECT

public:
    AppChoiceChip(const QString& label, bool selected, QWidget* parent = nullptr);
    AppChoiceChip(const QString& label, bool selected, const AppChoiceChipOptions& options, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void selectionChanged() override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    FocusOutline focusOutline() const override { return {QRectF(rect()), qreal(height())}; }

private:
    QList<QColor> targetColors() const;

    AppChoiceChipOptions m_options;
    ColorTransition m_transition;
};
