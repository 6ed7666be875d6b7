#pragma once

#include "theme/app_colors.h"
#include "theme/screen_util.h"

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QWidget>

class QPainter;
class QVariantAnimation;

// Draws the open book of the busy mark at one moment of its 1800 ms loop.
class BookPainter
{
public:
    // A page standing on the spine: its signed width (positive to the right), how
    // far it lifts and how much of the book's colour tints it.
    struct Page
    {
        qreal signedWidth = 0;
        qreal lift = 0;
        qreal tint = 0;
    };

    BookPainter(qreal progress, const QColor& color, const QColor& pageColor);

    // The turning pages drawn at a progress (0 to 1), in drawing order: at most three,
    // each one only while it is between the start and end of its turn.
    static QList<Page> turningPages(qreal progress, const QSizeF& size);
    // A page carries text lines only when it is at least 8 wide.
    static bool drawsTextLines(qreal signedWidth) { return qAbs(signedWidth) >= 8; }

    void paint(QPainter& painter, const QSizeF& size) const;

private:
    void paintPage(QPainter& painter, const QSizeF& size, const Page& page, const QColor& fill) const;

    qreal m_progress;
    QColor m_color;
    QColor m_pageColor;
};

struct BookLoaderOptions
{
    qreal size = 64_r;
    QColor color = AppColors::primary;
    QColor pageColor = AppColors::cream;
};

// The application's animated busy mark: an open book whose pages turn in a loop.
// It is size wide and 0.72 × size high, and runs while it is shown.
class BookLoader : public QWidget
{
    Q_OBJECT

public:
    explicit BookLoader(const BookLoaderOptions& options = {}, QWidget* parent = nullptr);

    qreal progress() const;
    bool isRunning() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BookLoaderOptions m_options;
    QVariantAnimation* m_controller;
};
