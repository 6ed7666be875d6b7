#pragma once

#include "widgets/decorated_box.h"
#include "widgets/kit_interaction.h"

#include <QAbstractButton>
#include <QMarginsF>

// A rounded card whose whole face is one button: children laid out inside it show
// through, a click anywhere (or Enter or Space while it has the keyboard) emits
// clicked(). An untappable card looks the same, does not take the focus and is read
// as the group of what it holds, not as a button.
class TapCard : public KitInteraction<QAbstractButton>
{
    Q_OBJECT

public:
    TapCard(const BoxDecoration& decoration, const QMarginsF& padding, QWidget* parent = nullptr);

    void setTappable(bool tappable);
    bool isTappable() const { return m_tappable; }
    const BoxDecoration& decoration() const { return m_decoration; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    FocusOutline focusOutline() const override { return {QRectF(rect()), m_decoration.radius}; }

private:
    BoxDecoration m_decoration;
    bool m_tappable = true;
};
