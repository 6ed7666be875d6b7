#pragma once

#include "widgets/decorated_box.h"

// The rounded white panel of the kit's dialogs. Tab and Shift+Tab go round its own
// controls only, so keyboard travel never leaves an open dialog. It prefers the width
// it is given and grows in height to fit its wrapped text.
class DialogCard : public DecoratedBox
{
    Q_OBJECT

public:
    explicit DialogCard(qreal preferredWidth, QWidget* parent = nullptr);

    // The controls Tab visits, in order.
    QList<QWidget*> tabStops() const;

    QSize sizeHint() const override;

protected:
    bool focusNextPrevChild(bool next) override;

private:
    qreal m_preferredWidth;
};
