#pragma once

#include "theme/app_icons.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class AppLabel;

// A still icon: a square of the icon's size.
class IconView : public QWidget
{
    Q_OBJECT

public:
    IconView(AppIcon icon, qreal size, const QColor& color, QWidget* parent = nullptr);

    // Keeps the icon level with the first line of a label in the same row, whatever
    // the script makes that line's height. The view then takes the row's height:
    // add it to the row without a vertical alignment.
    void centreOnFirstLineOf(AppLabel* label);
    // Where the icon is drawn.
    QRectF iconRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppIcon m_icon;
    qreal m_size;
    QColor m_color;
    QPointer<QWidget> m_line;  // the AppLabel followed
};
