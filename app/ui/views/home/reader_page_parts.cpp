#include "views/home/reader_page_parts.h"

#include "l10n/app_localizations.h"
#include "toolkit/navigator.h"
#include "widgets/app_label.h"

#include <QBoxLayout>
#include <QWidget>

QWidget* readableColumn(QWidget* column, int maxWidth)
{
    auto* frame = new QWidget;
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->setMaximumWidth(maxWidth);
    row->addWidget(column, 1);
    row->setAlignment(column, Qt::AlignHCenter);
    return frame;
}

QString nearYourLocationText()
{
    return tr2(QStringLiteral("Showing libraries near your location."),
               QStringLiteral("آپ کے مقام کے قریب لائبریریاں دکھائی جا رہی ہیں۔"));
}

QString requestFailureText(const QString& message)
{
    return message.trimmed().isEmpty() ? QStringLiteral("Something went wrong") : message;
}

bool stillOpen(const QWidget* page)
{
    return !Navigator::of(page) || Navigator::isRouted(page);
}

void drawLineIn(QPainter& painter, const QString& text, const TextStyle& style, const QRectF& rect,
                Qt::LayoutDirection direction)
{
    TextBlock line(text, style, {.wrap = false, .maxLines = 1, .direction = direction});
    line.layout(rect.width());
    line.draw(painter, QPointF(rect.left(), rect.center().y() - line.size().height() / 2));
}
