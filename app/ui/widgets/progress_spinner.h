#pragma once

#include "theme/app_colors.h"

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The kit's indeterminate spinner: an arc that grows, shrinks and turns, 36 across
// with a 4-wide stroke. It runs only while shown.
class ProgressSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressSpinner(const QColor& color = AppColors::primary, QWidget* parent = nullptr);

    bool isRunning() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QVariantAnimation* m_cycle;
};
