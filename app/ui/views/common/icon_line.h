#pragma once

#include "theme/app_icons.h"

#include <QString>
#include <QWidget>

class AppLabel;

// A small teal icon before a line of text of at most two lines, cut with an ellipsis:
// the detail lines of the reader's cards. Emphasised text is teal and semibold, other
// text grey.
class IconLine : public QWidget
{
    Q_OBJECT

public:
    IconLine(AppIcon icon, const QString& text, bool emphasised = false, QWidget* parent = nullptr);

    QString text() const;
    bool isEmphasised() const { return m_emphasised; }

private:
    AppLabel* m_text;
    bool m_emphasised;
};
