/*
 * Paints the program's name in two forms, each a widget with a fixed size policy: the wordmark,
 * with a book icon before the letters, and a white logo of letters alone. Each builds its text
 * style once in its constructor; the size hint measures with that style and the paint event draws
 * with it through the shared drawWord(), so measured and drawn widths agree.
 */
#include "widgets/brand_marks.h"

#include "theme/app_colors.h"
#include "theme/app_icons.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

const QString word = QStringLiteral("ZARVO");
constexpr qreal bookScale = 1.05;
constexpr qreal bookGap = 0.3;  // of the word's size

qreal advance(const TextStyle& style)
{
    return QFontMetricsF(style.font).horizontalAdvance(word);
}

// The word on one line, centred on the height of rect.
void drawWord(QPainter& painter, const QRectF& rect, const TextStyle& style)
{
    const QFontMetricsF metrics(style.font);
    painter.setFont(style.font);
    painter.setPen(style.color);
    // drawText() takes the baseline, not the top. In a rect 24 high with ascent 15 and descent 5,
    // 4 are left over, so the baseline is at 2 + 15 = 17.
    const qreal baseline = rect.top() + (rect.height() - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    painter.drawText(QPointF(rect.left(), baseline), word);
}

// The sign-in hero's letters: 20 px in a 24 px line. A logo of another height keeps
// the proportion.
TextStyle whiteLogoStyle(qreal height)
{
    const auto at = [](qreal size) {
        return appTextStyle(size, {.color = AppColors::onPrimary, .fontWeight = QFont::Bold, .letterSpacing = 3});
    };
    const qreal reference = TypeScale::pageTitle;
    // Scales the letters by the ratio of the wanted height to the reference line: a height of 48
    // against a 24 px line turns 20 px letters into 40. The letter spacing passed in stays 3 at
    // both sizes.
    return at(reference * height / lineBoxHeight(at(reference)));
}

}  // namespace

ZarvoWordmark::ZarvoWordmark(qreal size, QWidget* parent)
    : QWidget(parent),
      m_size(size),
      m_style(appTextStyle(size, {.color = AppColors::primary, .fontWeight = QFont::Medium, .letterSpacing = 0.6}))
{
    setObjectName(QStringLiteral("zarvoWordmark"));
    setAccessibleName(word);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ZarvoWordmark::sizeHint() const
{
    const qreal book = bookScale * m_size;
    // The same sums place the word in paintEvent(), so change them together. At size 20 the book
    // takes 21 and the gap 6, and the word starts at 27.
    const qreal width = book + bookGap * m_size + advance(m_style);
    return QSize(int(std::ceil(width)), int(std::ceil(qMax(book, lineBoxHeight(m_style)))));
}

void ZarvoWordmark::paintEvent(QPaintEvent*)
{
    runGuarded("ZarvoWordmark::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal book = bookScale * m_size;
        // The mark reads the same way in both languages: book first, on the left.
        paintIcon(painter, QRectF(0, (height() - book) / 2, book, book), AppIcon::MenuBook, book, m_style.color);
        const qreal left = book + bookGap * m_size;
        drawWord(painter, QRectF(left, 0, width() - left, height()), m_style);
    });
}

WhiteLogo::WhiteLogo(qreal height, QWidget* parent) : QWidget(parent), m_height(height), m_style(whiteLogoStyle(height))
{
    setObjectName(QStringLiteral("whiteLogo"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Clicks go through the logo to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize WhiteLogo::sizeHint() const
{
    // The height is the one asked for, not measured; the width follows from the letters scaled to
    // it.
    return QSize(int(std::ceil(advance(m_style))), int(std::ceil(m_height)));
}

void WhiteLogo::paintEvent(QPaintEvent*)
{
    runGuarded("WhiteLogo::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        drawWord(painter, rect(), m_style);
    });
}
