#pragma once

#include "widgets/decorated_box.h"

// The rounded white panel of the kit's dialogs. It prefers the width it is given and
// grows in height to fit its wrapped text.
class DialogCard : public DecoratedBox
{
    Q_OBJECT

public:
    explicit DialogCard(qreal preferredWidth, QWidget* parent = nullptr);

    QSize sizeHint() const override;

private:
    qreal m_preferredWidth;
};
