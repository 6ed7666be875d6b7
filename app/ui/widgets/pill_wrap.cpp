#include "widgets/pill_wrap.h"

#include "toolkit/uncaught_errors.h"

PillWrap::PillWrap(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void PillWrap::add(QWidget* pill)
{
    pill->setParent(this);
    m_pills << pill;
    updateGeometry();
}

QSize PillWrap::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QWidget* pill : m_pills) {
        width += pill->sizeHint().width() + (width ? gap : 0);
        height = qMax(height, pill->sizeHint().height());
    }
    return {width, height};
}

QSize PillWrap::minimumSizeHint() const
{
    int width = 0;
    for (const QWidget* pill : m_pills)
        width = qMax(width, pill->minimumSizeHint().width());
    return {width, heightForWidth(width)};
}

void PillWrap::resizeEvent(QResizeEvent*)
{
    runGuarded("PillWrap::resizeEvent", [&] { place(width(), true); });
}

int PillWrap::place(int width, bool apply) const
{
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QWidget* pill : m_pills) {
        const QSize size = pill->sizeHint().boundedTo(QSize(width, QWIDGETSIZE_MAX));
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + gap;
            lineHeight = 0;
        }
        if (apply) {
            const int left = layoutDirection() == Qt::RightToLeft ? width - x - size.width() : x;
            pill->setGeometry(left, y, size.width(), size.height());
        }
        x += size.width() + gap;
        lineHeight = qMax(lineHeight, size.height());
    }
    return y + lineHeight;
}
