#pragma once

#include "theme/app_icons.h"

#include <QColor>
#include <QWidget>

// A still icon: a square of the icon's size.
class IconView : public QWidget
{
    Q_OBJECT

public:
    IconView(AppIcon icon, qreal size, const QColor& color, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon m_icon;
    qreal m_size;
    QColor m_color;
};
