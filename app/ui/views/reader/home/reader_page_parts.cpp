/*
 * Supplies a translated confirmation message and a helper that draws one line of text within a
 * rect.
 */
#include "views/reader/home/reader_page_parts.h"

#include "l10n/app_localizations.h"
#include "widgets/app_label.h"

QString nearYourLocationText()
{
    return tr2(QStringLiteral("Showing libraries near your location."),
               QStringLiteral("آپ کے مقام کے قریب لائبریریاں دکھائی جا رہی ہیں۔"));
}

void drawLineIn(QPainter& painter, const QString& text, const TextStyle& style, const QRectF& rect,
                Qt::LayoutDirection direction)
{
    TextBlock line(text, style, {.wrap = false, .maxLines = 1, .direction = direction});
    line.layout(rect.width());
    line.draw(painter, QPointF(rect.left(), rect.center().y() - line.size().height() / 2));
}
