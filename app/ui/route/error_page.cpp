/*
 * Stacks a header over the given text in a column without further controls of its own.
 */
#include "route/error_page.h"

#include "theme/app_text_style.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/headers.h"

#include <QVBoxLayout>

ErrorPage::ErrorPage(const QString& text, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("errorPage"));
    auto* layout = bareColumn(this);
    auto* header = new SubPageHeader(QStringLiteral("Error"));
    layout->addWidget(header);
    auto* message = new AppLabel(text, appTextStyle(TypeScale::bodyLarge));
    message->setObjectName(QStringLiteral("errorText"));
    message->setAlignment(Qt::AlignCenter);
    // The stretch gives the message the height left under the header, and its alignment centres
    // the text within that.
    layout->addWidget(message, 1);
}
