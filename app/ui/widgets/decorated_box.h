#pragma once

#include "theme/shadows.h"

#include <QColor>
#include <QMarginsF>
#include <QWidget>
#include <optional>

struct BoxDecoration
{
    QColor fill = Qt::transparent;
    QColor border = {};  // invalid: no border
    qreal borderWidth = 1;
    qreal radius = 0;
    std::optional<BoxShadow> shadow = std::nullopt;
};

// A widget drawn as a rounded box (fill, border, shadow) around its children. The
// contents margins are the padding plus, with a shadow, the room the shadow needs.
class DecoratedBox : public QWidget
{
    Q_OBJECT

public:
    DecoratedBox(const BoxDecoration& decoration, const QMarginsF& padding, QWidget* parent = nullptr);

    const BoxDecoration& decoration() const { return m_decoration; }
    void setPadding(const QMarginsF& padding);
    // The box inside the widget, without the shadow's room.
    QRectF boxRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMarginsF shadowRoom() const;

    BoxDecoration m_decoration;
    QMarginsF m_padding;
};
