/*
 * Builds the titled cards of detail pages by wrapping a label or a column of rows in a
 * DetailSection.
 */
#include "views/common/service_text.h"

#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/detail_parts.h"

#include <QBoxLayout>

DetailSection* serviceTextSection(const QString& title, const QString& text)
{
    auto* label = new AppLabel(text, appTextStyle(TypeScale::body, {.color = AppColors::bodyText}));
    label->setWordWrap(true);
    readInOwnDirection(label);
    return new DetailSection(title, label);
}

DetailSection* detailRowsSection(const QString& title, const QList<DetailRow*>& rows)
{
    auto* content = new QWidget;
    auto* column = bareColumn(content, int(8_h));
    // The rows keep the order of the list, and the layout makes them children of the content
    // widget. An empty list still gives a titled card.
    for (DetailRow* row : rows)
        column->addWidget(row);
    return new DetailSection(title, content);
}
