#include "widgets/app_label.h"

#include "theme/app_fonts.h"
#include "toolkit/uncaught_errors.h"

#include <QCache>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRawFont>
#include <QStyle>
#include <QThread>
#include <QTextOption>
#include <cmath>
#include <optional>
#include <utility>

namespace {

constexpr qreal unconstrained = 1e6;
// Enough for the texts of a few screens at a few widths each. A layout costs one
// and one more per thousand characters, so a few long texts cannot hold gigabytes.
constexpr qsizetype cachedLayoutCost = 4000;
// A text cut to its lines is never measured wider than this: wider than any window,
// so a layout that holds it decides the same.
constexpr qreal widestCutText = 8192;
// A wrapped text longer than this is measured unconstrained by its first line.
constexpr qsizetype longestNaturalText = 20'000;

qsizetype layoutCost(const QString& text)
{
    return 1 + text.size() / 1000;
}

// The advance of the font's narrowest common letter: a cut that assumes it is rarely
// too short, and grows when it is (marks and spaces of no width).
qreal narrowestAdvance(const QFont& font)
{
    const QFontMetricsF metrics(font);
    qreal narrowest = metrics.horizontalAdvance(QLatin1Char(' '));
    for (const QChar c : QStringLiteral(".,:;'!|il"))
        narrowest = qMin(narrowest, metrics.horizontalAdvance(c));
    return qMax(1.0, narrowest);
}

// The first characters of a text, not splitting a letter of two code units.
QString leading(const QString& text, qsizetype count)
{
    if (count >= text.size())
        return text;
    if (count > 0 && text.at(count - 1).isHighSurrogate())
        ++count;
    return text.left(count);
}

// What a layout depends on (the colour of the text is the painter's, not the layout's).
struct LayoutKey
{
    QString text;
    QString trailingText;
    QRgb trailingColor;
    QFont font;
    qreal fontSize;
    qreal lineHeight;
    qreal width;
    bool wrap;
    int maxLines;
    int alignment;
    Qt::LayoutDirection direction;
    bool evenBaseline;
    bool wholeWords;

    bool operator==(const LayoutKey&) const = default;
};

size_t qHash(const LayoutKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.trailingText, key.font, key.width, key.maxLines, int(key.direction));
}

// The box around the glyphs a line draws (their ink), in the layout's coordinates.
QRectF inkOf(const QTextLine& line)
{
    QRectF ink;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            ink |= font.boundingRect(glyphs[i]).translated(positions[i]);
    }
    return ink;
}

// Urdu set in a bold style stays at the regular weight: the bold Nastaliq face shapes
// some letters wrongly here ("کمرے" and "ریک" lose their first letter), and Nastaliq
// carries its emphasis in its size, not its weight.
QList<QTextLayout::FormatRange> regularUrduRuns(const QString& text, const QFont& font)
{
    QList<QTextLayout::FormatRange> runs;
    if (font.weight() <= QFont::Normal)
        return runs;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i].script() != QChar::Script_Arabic) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        // Spaces and marks between Urdu words stay in the run, so words shape together.
        while (end < text.size()
               && (text[end].script() == QChar::Script_Arabic || text[end].script() == QChar::Script_Common
                   || text[end].script() == QChar::Script_Inherited))
            ++end;
        while (end > i + 1 && text[end - 1].script() != QChar::Script_Arabic)
            --end;
        QTextLayout::FormatRange run;
        run.start = int(i);
        run.length = int(end - i);
        run.format.setFontWeight(QFont::Normal);
        runs.append(run);
        i = end;
    }
    return runs;
}

// How far Nastaliq letters reach above (negative) and below the baseline in a font:
// the ink of a line holding its tallest and deepest common letters.
std::pair<qreal, qreal> urduReach(const QFont& font)
{
    static QHash<QString, std::pair<qreal, qreal>> reaches;
    const QString key = font.key();
    if (const auto found = reaches.constFind(key); found != reaches.constEnd())
        return *found;
    const QString sample = QStringLiteral("کتابیں لائبریری گئے");
    QTextLayout layout(sample, font);
    layout.setFormats(regularUrduRuns(sample, font));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(unconstrained);
    layout.endLayout();
    const QRectF ink = inkOf(line);
    const qreal baseline = line.y() + line.ascent();
    return *reaches.insert(key, {ink.top() - baseline, ink.bottom() - baseline});
}

bool isUrduLine(const QTextLayout& layout, const QTextLine& line)
{
    return AppFonts::hasUrduText(QStringView(layout.text()).mid(line.textStart(), line.textLength()));
}

}  // namespace

qreal blockTopOnLine(const TextBlock& block, qreal middle, qreal boxHeight)
{
    // An Urdu block keeps a pixel of air around its ink, which may leave the box.
    constexpr qreal air = 1;
    const qreal top = middle - block.visualCentre();
    const qreal room = boxHeight - block.size().height();
    return room >= -2 * air ? qBound(-air, top, room + air) : room / 2;
}

qreal lineBoxHeight(const TextStyle& style)
{
    const QFontMetricsF metrics(style.font);
    const qreal natural = metrics.ascent() + metrics.descent();
    return style.height ? qMax(*style.height * style.fontSize, natural) : natural;
}

qreal oneLinePadding(qreal englishPadding, qreal textHeight, const TextStyle& style)
{
    return qMax(0.0, englishPadding - (textHeight - lineBoxHeight(style)) / 2);
}

TextBlock::TextBlock(const QString& text, const TextStyle& style, const Options& options)
    : m_text(text),
      m_style(style),
      m_options(options)
{
    if (!m_options.wrap)
        m_options.maxLines = 1;
    // Line breaks in the text start new lines (or become spaces on one line).
    m_text.replace(QLatin1Char('\n'), m_options.wrap ? QChar(QChar::LineSeparator) : QChar(QLatin1Char(' ')));
}

TextBlock::~TextBlock() = default;

std::unique_ptr<QTextLayout> TextBlock::makeLayout(const QString& text, bool withTrailing) const
{
    const QString full = withTrailing ? text + m_options.trailingText : text;
    auto layout = std::make_unique<QTextLayout>(full, m_style.font);
    QTextOption option(QStyle::visualAlignment(m_options.direction, m_options.alignment & Qt::AlignHorizontal_Mask));
    option.setTextDirection(m_options.direction);
    const QTextOption::WrapMode wrap
        = m_options.wholeWords ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere;
    option.setWrapMode(m_options.wrap ? wrap : QTextOption::NoWrap);
    layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats = regularUrduRuns(full, m_style.font);
    if (withTrailing && !m_options.trailingText.isEmpty()) {
        QTextLayout::FormatRange trailing;
        trailing.start = int(text.size());
        trailing.length = int(m_options.trailingText.size());
        trailing.format.setForeground(m_options.trailingColor);
        formats.append(trailing);
    }
    layout->setFormats(formats);
    return layout;
}

// Sets the line's width and place; returns the height of its line box. With a line
// height, every line gets that box, unless the Nastaliq face of Urdu text needs more.
qreal TextBlock::placeLine(QTextLayout& layout, QTextLine& line, qreal width, qreal top) const
{
    line.setLineWidth(width);
    qreal ascent = line.ascent();
    qreal descent = line.descent();
    if (isUrduLine(layout, line)) {
        const QFontMetricsF urdu = AppFonts::urduMetrics(m_style.font);
        ascent = qMax(ascent, urdu.ascent());
        descent = qMax(descent, urdu.descent());
    }
    const qreal natural = ascent + descent;
    const qreal box = m_style.height ? qMax(*m_style.height * m_style.fontSize, natural) : natural;
    const qreal baseline = top + (box - natural) / 2 + ascent;
    line.setPosition(QPointF(0, baseline - line.ascent()));
    if (isUrduLine(layout, line)) {
        // A Nastaliq glyph may reach past its advance: keep its ink inside the width.
        const QRectF ink = inkOf(line);
        const qreal overhang = ink.right() - width;
        if (!ink.isEmpty() && width >= 0 && overhang > 0)
            line.setPosition(QPointF(-std::ceil(overhang), line.position().y()));
    }
    return box;
}

void TextBlock::layout(qreal width)
{
    // Widgets lay out and paint on the GUI thread only; a block made elsewhere keeps
    // its layout to itself.
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) {
        m_laid = layOut(width);
        return;
    }
    const LayoutKey key{m_text,
                        m_options.trailingText,
                        m_options.trailingColor.rgba(),
                        m_style.font,
                        m_style.fontSize,
                        m_style.height.value_or(-1),
                        width,
                        m_options.wrap,
                        m_options.maxLines,
                        int(m_options.alignment.toInt()),
                        m_options.direction,
                        m_options.evenBaseline,
                        m_options.wholeWords};
    static QCache<LayoutKey, std::shared_ptr<const Laid>> cache(cachedLayoutCost);
    // Layouts hold the application's font engines: a new application (a test making
    // one after another) must not draw with the last one's.
    static QPointer<const QCoreApplication> owner;
    if (owner != application) {
        cache.clear();
        owner = application;
    }
    if (const std::shared_ptr<const Laid>* found = cache.object(key)) {
        m_laid = *found;
        return;
    }
    m_laid = layOut(width);
    cache.insert(key, new std::shared_ptr<const Laid>(m_laid), layoutCost(m_laid->body->text()));
}

// A text shown in a few lines is cut before it is laid out, to what those lines could
// hold at the narrowest letters; more only when all of that fitted without an ellipsis.
std::shared_ptr<const TextBlock::Laid> TextBlock::layOut(qreal width) const
{
    if (m_options.maxLines <= 0 && width < 0 && m_text.size() > longestNaturalText) {
        // Unconstrained, a wrapped text too long to stand on one line in any window is
        // measured by its first lines: what a layout asks of its natural size is its
        // width, and its height comes from the width it is given.
        Options firstLine = m_options;
        firstLine.maxLines = 1;
        return TextBlock(m_text, m_style, firstLine).layOut(width);
    }
    if (m_options.maxLines <= 0)
        return layOutText(m_text, width);
    const qreal narrowest = narrowestAdvance(m_style.font);
    const qreal room = width < 0 ? widestCutText : width;
    qsizetype count = m_options.maxLines * (qsizetype(std::ceil(room / narrowest)) + 2) + 16;
    for (;;) {
        const QString shown = leading(m_text, count);
        std::shared_ptr<const Laid> laid = layOutText(shown, width);
        if (shown.size() == m_text.size() || laid->elided)
            return laid;
        count *= 2;
    }
}

std::shared_ptr<const TextBlock::Laid> TextBlock::layOutText(const QString& text, qreal width) const
{
    auto laid = std::make_shared<Laid>();
    std::vector<Line>& lines = laid->lines;
    laid->body = makeLayout(text, true);
    QTextLayout& body = *laid->body;

    if (width < 0) {
        // Unconstrained: as wide as the widest line.
        QTextLayout probe(text + m_options.trailingText, m_style.font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        probe.setTextOption(option);
        // Measured in the weights the text is drawn in.
        probe.setFormats(regularUrduRuns(probe.text(), m_style.font));
        probe.beginLayout();
        qreal widest = 0;
        for (QTextLine line = probe.createLine(); line.isValid(); line = probe.createLine()) {
            line.setLineWidth(unconstrained);
            widest = qMax(widest, line.naturalTextWidth());
        }
        probe.endLayout();
        width = std::ceil(widest);
        if (m_options.maxLines > 0)
            width = qMin(width, widestCutText);
    }

    const qsizetype fullLength = text.size() + m_options.trailingText.size();
    qreal top = 0;
    qreal widest = 0;
    int cutAt = -1;
    body.beginLayout();
    for (QTextLine line = body.createLine(); line.isValid(); line = body.createLine()) {
        const qreal box = placeLine(body, line, width, top);
        const bool lastAllowed = m_options.maxLines > 0 && int(lines.size()) + 1 == m_options.maxLines;
        const bool textRemains = line.textStart() + line.textLength() < fullLength;
        const bool tooWide = line.naturalTextWidth() > width + 0.5;
        if ((lastAllowed && (textRemains || tooWide)) || (m_options.wholeWords && tooWide)) {
            cutAt = line.textStart();
            break;
        }
        lines.push_back({&body, line.lineNumber(), top, top + box});
        widest = qMax(widest, line.naturalTextWidth());
        top += box;
    }
    body.endLayout();

    if (cutAt >= 0) {
        QString rest = (text + m_options.trailingText).mid(cutAt);
        rest.replace(QChar(QChar::LineSeparator), QLatin1Char(' '));
        const QFontMetricsF metrics(m_style.font);
        // The metrics measure a little apart from the laid line (the ellipsis may come
        // from another face): the line is cut again until it is no wider than its room.
        qreal room = width;
        qreal box = 0;
        qreal natural = 0;
        for (int tries = 0; tries < 4; ++tries) {
            const QString elided = metrics.elidedText(rest, Qt::ElideRight, room);
            laid->elided = elided != rest;
            laid->elidedLine = makeLayout(elided, false);
            QTextLayout& elidedLine = *laid->elidedLine;
            elidedLine.beginLayout();
            QTextLine line = elidedLine.createLine();
            box = placeLine(elidedLine, line, width, top);
            natural = line.naturalTextWidth();
            elidedLine.endLayout();
            if (natural <= width + 0.5 || elided.size() <= 1)
                break;
            room -= natural - width;
        }
        laid->cut = true;
        widest = qMax(widest, natural);
        lines.push_back({laid->elidedLine.get(), 0, top, top + box});
        top += box;
    }
    laid->size = QSizeF(widest, top);
    laid->firstLineCentre = top / 2;
    if (lines.empty())
        return laid;

    // The block ends where its first and last lines need it to.
    const auto [firstTop, firstBottom] = endLineExtent(lines.front());
    const qreal blockTop = firstTop;
    const qreal blockBottom = endLineExtent(lines.back()).second;
    for (const Line& line : lines) {
        QTextLine textLine = line.layout->lineAt(line.index);
        textLine.setPosition(textLine.position() - QPointF(0, blockTop));
    }
    laid->size.setHeight(blockBottom - blockTop);
    laid->firstLineCentre = (firstTop + firstBottom) / 2 - blockTop;
    return laid;
}

// A line of English keeps its box. A line of Urdu is set by its glyphs: centred on
// them, a pixel of air around them, and never shorter than a line of English.
std::pair<qreal, qreal> TextBlock::endLineExtent(const Line& line) const
{
    const QTextLine textLine = line.layout->lineAt(line.index);
    if (!isUrduLine(*line.layout, textLine))
        return {line.top, line.bottom};
    QRectF ink = inkOf(textLine);
    if (ink.isEmpty())
        return {line.top, line.bottom};
    if (m_options.evenBaseline) {
        const auto [above, below] = urduReach(m_style.font);
        const qreal baseline = textLine.y() + textLine.ascent();
        ink = QRectF(ink.left(), baseline + above, ink.width(), below - above);
    }
    const qreal centre = ink.center().y();
    const qreal half = qMax(lineBoxHeight(m_style), ink.height() + 2) / 2;
    return {centre - half, centre + half};
}

qreal TextBlock::visualCentre() const
{
    if (!m_laid || m_laid->lines.empty())
        return firstLineCentre();
    if (m_laid->visualCentre)
        return *m_laid->visualCentre;
    const Line& first = m_laid->lines.front();
    const QTextLine line = first.layout->lineAt(first.index);
    const QRectF ink = inkOf(line);
    qreal centre = m_laid->firstLineCentre;
    if (isUrduLine(*first.layout, line) && !ink.isEmpty()) {
        // The line drawn once in coverage alone; its rows weighted by how much ink
        // each holds. A long line is judged by its start.
        const QRect area = ink.toAlignedRect().adjusted(-1, -1, 1, 1);
        QImage coverage(qMin(area.width(), 1024), area.height(), QImage::Format_Alpha8);
        coverage.fill(Qt::transparent);
        {
            QPainter painter(&coverage);
            painter.setPen(Qt::black);
            painter.translate(-area.topLeft());
            line.draw(&painter, QPointF());
        }
        qreal weight = 0;
        qreal sum = 0;
        for (int y = 0; y < coverage.height(); ++y) {
            const uchar* row = coverage.constScanLine(y);
            qint64 rowWeight = 0;
            for (int x = 0; x < coverage.width(); ++x)
                rowWeight += row[x];
            weight += rowWeight;
            sum += rowWeight * (y + 0.5);
        }
        if (weight > 0)
            centre = area.top() + sum / weight;
    }
    m_laid->visualCentre = centre;
    return centre;
}

QStringList TextBlock::lineTexts() const
{
    QStringList texts;
    if (!m_laid)
        return texts;
    for (const Line& line : m_laid->lines) {
        const QTextLine textLine = line.layout->lineAt(line.index);
        QString text = line.layout->text().mid(textLine.textStart(), textLine.textLength());
        text.remove(QChar(QChar::LineSeparator));
        texts << text.trimmed();
    }
    return texts;
}

void TextBlock::draw(QPainter& painter, const QPointF& topLeft) const
{
    if (!m_laid)
        return;
    painter.save();
    painter.setPen(m_style.color);
    // A long text drawn in part (a tall card scrolled through) draws only the lines
    // the painter lets through.
    const std::optional<QRectF> shown
        = painter.hasClipping() ? std::optional<QRectF>(painter.clipBoundingRect()) : std::nullopt;
    for (const Line& line : m_laid->lines) {
        if (shown
            && (topLeft.y() + line.bottom < shown->top() - line.bottom + line.top
                || topLeft.y() + line.top > shown->bottom() + line.bottom - line.top))
            continue;
        line.layout->lineAt(line.index).draw(&painter, topLeft);
    }
    painter.restore();
}

AppLabel::AppLabel(QWidget* parent) : AppLabel(QString(), appTextStyle(TypeScale::body), parent)
{ }

AppLabel::AppLabel(const QString& text, const TextStyle& style, QWidget* parent) : QLabel(parent), m_style(style)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(style.font);
    setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
}

void AppLabel::setMaxLines(int lines)
{
    m_maxLines = qMax(0, lines);
    updateGeometry();
    update();
}

void AppLabel::setTrailingText(const QString& text, const QColor& color)
{
    m_trailingText = text;
    m_trailingColor = color;
    updateGeometry();
    update();
}

void AppLabel::setEvenBaseline(bool even)
{
    m_evenBaseline = even;
    updateGeometry();
    update();
}

void AppLabel::fitToColumn(int width, std::initializer_list<qreal> sizes,
                           const std::function<TextStyle(qreal)>& styleAt)
{
    setFixedWidth(width);
    m_wholeWords = true;
    const QMargins margins = contentsMargins();
    m_style = styleAt(
        largestSizeThatFits(text(), width - margins.left() - margins.right(), sizes, styleAt, blockOptions()));
    setFont(m_style.font);
    updateGeometry();
    update();
}

TextBlock::Options AppLabel::blockOptions() const
{
    TextBlock::Options options;
    options.wrap = wordWrap();
    options.maxLines = m_maxLines;
    options.alignment = alignment();
    options.direction = layoutDirection();
    options.trailingText = m_trailingText;
    options.trailingColor = m_trailingColor;
    options.evenBaseline = m_evenBaseline;
    options.wholeWords = m_wholeWords;
    return options;
}

std::unique_ptr<TextBlock> AppLabel::makeBlock(qreal width) const
{
    auto block = std::make_unique<TextBlock>(text(), m_style, blockOptions());
    block->layout(width);
    return block;
}

qreal largestSizeThatFits(const QString& text, qreal width, std::initializer_list<qreal> sizes,
                          const std::function<TextStyle(qreal)>& styleAt, const TextBlock::Options& options)
{
    Q_ASSERT(sizes.size() > 0);
    for (const qreal size : sizes) {
        TextBlock block(text, styleAt(size), options);
        block.layout(width);
        if (!block.isCut())
            return size;
    }
    return *std::prev(sizes.end());
}

QSize AppLabel::naturalSize(const QString& text, const TextStyle& style, const TextBlock::Options& options)
{
    TextBlock block(text, style, options);
    block.layout(-1);
    QSizeF natural = block.size();
    // A pixel of slack: shaping with fallback fonts can measure a fraction wider later,
    // which would wrap the last word at exactly the natural width.
    natural.rwidth() += 1;
    if (text.isEmpty() && options.trailingText.isEmpty())
        natural.setHeight(QFontMetricsF(style.font).height());
    return QSize(int(std::ceil(natural.width())), int(std::ceil(natural.height())));
}

int AppLabel::heightAt(const QString& text, const TextStyle& style, const TextBlock::Options& options, int width)
{
    TextBlock block(text, style, options);
    block.layout(width);
    return int(std::ceil(block.size().height()));
}

QSize AppLabel::withMargins(QSizeF size) const
{
    const QMargins margins = contentsMargins();
    return QSize(int(std::ceil(size.width())) + margins.left() + margins.right(),
                 int(std::ceil(size.height())) + margins.top() + margins.bottom());
}

QStringList AppLabel::visibleLines() const
{
    return makeBlock(contentsRect().width())->lineTexts();
}

QSize AppLabel::sizeHint() const
{
    return withMargins(naturalSize(text(), m_style, blockOptions()));
}

QSize AppLabel::minimumSizeHint() const
{
    const QSize natural = sizeHint();
    const QFontMetricsF metrics(m_style.font);
    // Without wrap the label can shrink to an ellipsis; with wrap, to a few characters.
    const int narrowest
        = int(std::ceil(wordWrap() ? metrics.averageCharWidth() * 6 : metrics.horizontalAdvance(QChar(0x2026))));
    const int width = qMin(natural.width(), narrowest + contentsMargins().left() + contentsMargins().right());
    // Layouts ask heightForWidth for the real height; a minimum taken at the narrowest
    // width would make every column that holds the label needlessly tall.
    return QSize(width, natural.height());
}

bool AppLabel::hasHeightForWidth() const
{
    return wordWrap();
}

int AppLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return heightAt(text(), m_style, blockOptions(), width - margins.left() - margins.right()) + margins.top()
        + margins.bottom();
}

qreal AppLabel::firstLineCentre() const
{
    const auto block = makeBlock(contentsRect().width());
    return blockTop(*block) + block->firstLineCentre();
}

// Where the block starts in the label, by the vertical alignment.
qreal AppLabel::blockTop(const TextBlock& block) const
{
    const QRect area = contentsRect();
    const Qt::Alignment vertical = alignment() & Qt::AlignVertical_Mask;
    if (vertical & Qt::AlignVCenter)
        return area.top() + (area.height() - block.size().height()) / 2;
    if (vertical & Qt::AlignBottom)
        return area.top() + area.height() - block.size().height();
    return area.top();
}

void AppLabel::paintEvent(QPaintEvent* event)
{
    runGuarded("AppLabel::paintEvent", [&] {
        const QRect area = contentsRect();
        const auto block = makeBlock(area.width());
        QPainter painter(this);
        // Lines outside what this paint covers are not drawn (a tall label in part).
        painter.setClipRect(event->rect());
        block->draw(painter, QPointF(area.left(), blockTop(*block)));
    });
}

void AppLabel::changeEvent(QEvent* event)
{
    runGuarded("AppLabel::changeEvent", [&] {
        if (event->type() == QEvent::LayoutDirectionChange)
            update();
        QLabel::changeEvent(event);
    });
}

void readInOwnDirection(AppLabel* label)
{
    const bool rightToLeftPage = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    label->setLayoutDirection(naturalDirection(label->text()));
    label->setAlignment(Qt::AlignAbsolute | (label->alignment() & Qt::AlignVertical_Mask)
                        | (rightToLeftPage ? Qt::AlignRight : Qt::AlignLeft));
}
