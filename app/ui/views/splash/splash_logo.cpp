/*
 * Measures and paints the logo by hand from one icon and two prepared text blocks. layoutText
 * builds both blocks in the constructor and again when the layout direction changes; sizeHint and
 * paintEvent then read those blocks together with the same gap constants, so a change to the
 * arrangement has to be made in both. Neither checks the blocks for null, which is why layoutText
 * must run before the first size query or paint.
 */
#include "views/splash/splash_logo.h"

#include "theme/app_fonts.h"
#include "theme/app_icons.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/paint_util.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace {

const QString productWord = QStringLiteral("ZARVO");
constexpr qreal markSize = 64_r;
constexpr qreal markGap = 14_w;
constexpr qreal wordToName = 2_h;

TextStyle wordStyle()
{
    return appTextStyle(
        TypeScale::brand,
        {.color = AppColors::onPrimary, .fontWeight = QFont::Bold, .height = 1.1, .letterSpacing = 3.0});
}

TextStyle nameStyle(const QString& name)
{
    return appTextStyle(TypeScale::label,
                        {.color = withOpacity(AppColors::onPrimary, 0.82),
                         .fontWeight = QFont::Medium,
                         .height = 1.3,
                         .letterSpacing = splashTracking(name, 0.4)});
}

}  // namespace

qreal splashTracking(const QString& text, qreal tracking)
{
    return AppFonts::hasUrduText(text) ? 0.0 : tracking;
}

SplashLogo::SplashLogo(const QString& subtitle, QWidget* parent) : QWidget(parent), m_subtitle(subtitle)
{
    setObjectName(QStringLiteral("splashLogo"));
    setAccessibleName(spokenLabel(subtitle));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    layoutText();
}

QString SplashLogo::spokenLabel(const QString& subtitle)
{
    QString oneLine = subtitle;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return productWord + QStringLiteral(" — ") + oneLine;
}

// The direction is handed over when a block is constructed, so a change of direction rebuilds both
// blocks. updateGeometry then makes the parent layout ask for sizeHint again.
void SplashLogo::layoutText()
{
    const TextBlock::Options options{.direction = layoutDirection()};
    m_word = std::make_unique<TextBlock>(productWord, wordStyle(), options);
    m_word->layout(-1);
    m_name = std::make_unique<TextBlock>(m_subtitle, nameStyle(m_subtitle), options);
    m_name->layout(-1);
    updateGeometry();
}

QSize SplashLogo::sizeHint() const
{
    const qreal textWidth = qMax(m_word->size().width(), m_name->size().width());
    const qreal textHeight = m_word->size().height() + wordToName + m_name->size().height();
    // Rounded up so that a fraction of a pixel is not cut off. The taller part decides the height:
    // a mark of 64 beside 50.4 of text gives 64, beside 70.2 of text 71.
    return QSize(int(std::ceil(markSize + markGap + textWidth)), int(std::ceil(qMax(markSize, textHeight))));
}

void SplashLogo::changeEvent(QEvent* event)
{
    runGuarded("SplashLogo::changeEvent", [&] {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange)
            layoutText();
    });
}

void SplashLogo::paintEvent(QPaintEvent*)
{
    runGuarded("SplashLogo::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF mark(visualX(this, 0, markSize), (height() - markSize) / 2, markSize, markSize);
        paintIcon(painter, mark, AppIcon::Park, markSize, AppColors::onPrimary);

        const qreal textHeight = m_word->size().height() + wordToName + m_name->size().height();
        const qreal columnX = markSize + markGap;
        // Centres the text column on its own, independently of the mark: a height of 64 with 50 of
        // text starts it at 7.
        qreal top = (height() - textHeight) / 2;
        m_word->draw(painter, QPointF(visualX(this, columnX, m_word->size().width()), top));
        top += m_word->size().height() + wordToName;
        m_name->draw(painter, QPointF(visualX(this, columnX, m_name->size().width()), top));
    });
}
