/*
 * Shows the screen's name as a title, centred by equal stretches above and below it.
 */
#include "route/placeholder_page.h"

#include "theme/app_text_style.h"
#include "widgets/app_label.h"

#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& screen, QWidget* parent) : QWidget(parent)
{
    // screen() reads this name back, so a later change of it changes that answer too.
    setObjectName(screen);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* title = new AppLabel(screen, displayTextStyle(26));
    title->setObjectName(QStringLiteral("placeholderTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addStretch(1);
}
