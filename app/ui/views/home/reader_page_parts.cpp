/*
 * Holds layout, navigation and drawing helpers for the reader's pages. The frame behind
 * readableColumn limits a column's width by recomputing its side margins on each resize. The
 * others supply translated texts, tell whether a page still counts as open and paint a single line
 * of text inside a rectangle.
 */
#include "views/home/reader_page_parts.h"

#include "l10n/app_localizations.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"

#include <QBoxLayout>
#include <QWidget>

namespace {

// Keeps its one child at most maxWidth wide and centred, by giving the rest to its
// side margins; heights follow the child's own.
class ReadableFrame : public QWidget
{
public:
    ReadableFrame(QWidget* column, int maxWidth) : m_row(new QHBoxLayout(this)), m_maxWidth(maxWidth)
    {
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->addWidget(column);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        runGuarded("ReadableFrame::resizeEvent", [&] {
            // Half of the surplus goes to each side: 1000 wide with a maximum of 600 gives 200 and
            // 200. A frame narrower than the maximum gives 0, not a negative margin.
            const int side = qMax(0, (width() - m_maxWidth) / 2);
            // New margins ask for another layout pass, so they are set only when they differ.
            if (m_row->contentsMargins().left() != side)
                m_row->setContentsMargins(side, 0, side, 0);
            QWidget::resizeEvent(event);
        });
    }

private:
    QHBoxLayout* m_row;
    int m_maxWidth;
};

}  // namespace

QWidget* readableColumn(QWidget* column, int maxWidth)
{
    return new ReadableFrame(column, maxWidth);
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
    // A page that is not inside any navigator counts as open, since no route could have been
    // closed.
    return !Navigator::of(page) || Navigator::isRouted(page);
}

void drawLineIn(QPainter& painter, const QString& text, const TextStyle& style, const QRectF& rect,
                Qt::LayoutDirection direction)
{
    TextBlock line(text, style, {.wrap = false, .maxLines = 1, .direction = direction});
    line.layout(rect.width());
    line.draw(painter, QPointF(rect.left(), rect.center().y() - line.size().height() / 2));
}
