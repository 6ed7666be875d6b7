#pragma once

// Widgets a painted list draws its rows with: one is made for a record as its row is
// drawn (a few kept, the oldest going first), laid out at the size it is drawn at and
// rendered into the list, only the part the paint covers. A click reaches the list,
// never the widget, which is not shown.
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

template <class Record, class W>
class DrawnWidgets
{
public:
    using Make = std::function<std::unique_ptr<W>(const Record&)>;

    // More than a window's worth of rows by default.
    explicit DrawnWidgets(Make make, size_t kept = 16) : m_make(std::move(make)), m_keep(kept) { }

    void paint(QPainter& painter, const QRect& rect, const Record& record, Qt::LayoutDirection direction)
    {
        W* widget = widgetFor(record, rect.size(), direction);
        QRect part(QPoint(), rect.size());
        if (painter.hasClipping())
            part &= painter.clipBoundingRect().toAlignedRect().translated(-rect.topLeft());
        if (part.isEmpty())
            return;
        // Rendered into a picture first: rendered straight into the list's painter, the
        // widget would land offset by where the list stands in its window.
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        QImage picture(part.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            QPainter onPicture(&picture);
            widget->render(&onPicture, QPoint(), QRegion(part), QWidget::DrawChildren);
        }
        painter.drawImage(rect.topLeft() + part.topLeft(), picture);
    }

    // The widget of a record, laid out at a size.
    W* widgetFor(const Record& record, QSize size, Qt::LayoutDirection direction)
    {
        auto kept = std::find_if(m_kept.begin(), m_kept.end(),
                                 [&](const Kept& k) { return k.direction == direction && k.record == record; });
        if (kept == m_kept.end()) {
            Kept made{record, direction, m_make(record)};
            made.widget->setLayoutDirection(direction);
            if (QLayout* layout = made.widget->layout())
                layout->setSizeConstraint(QLayout::SetNoConstraint);
            made.widget->ensurePolished();
            m_kept.push_back(std::move(made));
            if (m_kept.size() > m_keep)
                m_kept.erase(m_kept.begin());
            kept = std::prev(m_kept.end());
        }
        if (kept->widget->size() != size) {
            kept->widget->resize(size);
            if (QLayout* layout = kept->widget->layout())
                layout->activate();
        }
        return kept->widget.get();
    }

private:
    struct Kept
    {
        Record record;
        Qt::LayoutDirection direction;
        std::unique_ptr<W> widget;
    };

    Make m_make;
    size_t m_keep;
    std::vector<Kept> m_kept;
};
