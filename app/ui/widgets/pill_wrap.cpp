/*
 * Lays pills out in a FlowLayout and reports size hints for it: the preferred size is a single row
 * of the visible pills, the minimum is as narrow as the widest pill.
 */
#include "widgets/pill_wrap.h"

#include "widgets/flow_layout.h"

PillWrap::PillWrap(QWidget* parent) : QWidget(parent), m_flow(new FlowLayout(gap, gap, this))
{
    m_flow->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void PillWrap::add(QWidget* pill)
{
    m_pills << pill;
    m_flow->addWidget(pill);
}

QSize PillWrap::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QWidget* pill : m_pills) {
        if (pill->isHidden())
            continue;
        // The gap is added only after a first visible pill: widths 40 and 60 give 100 plus one
        // gap.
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
