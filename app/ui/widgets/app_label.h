#pragma once

#include "theme/app_text_style.h"

#include <QLabel>
#include <QTextLayout>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// Lays out and draws one block of plain text: wrapped or on one line, at most a
// number of lines with an ellipsis where text is cut, with the style's line height.
// Urdu lines are spaced by the Nastaliq face's tall line box, but the block's top and
// bottom follow the glyphs themselves: a line of Urdu is only as much taller than a
// line of English as its letters need, and its letters sit in the middle of it.
class TextBlock
{
public:
    struct Options
    {
        bool wrap = true;
        int maxLines = 0;  // 0: no limit
        Qt::Alignment alignment = Qt::AlignLeading;  // horizontal part only
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QString trailingText = {};  // drawn right after the text
        QColor trailingColor = {};
        // Urdu labels standing side by side (tiles in a row) share one baseline: their
        // end lines are set by the reach of Nastaliq letters in general, not by their
        // own letters, which would centre each word at its own height.
        bool evenBaseline = false;
        // Lines break between words only: a word too long for its line ends the block
        // there with an ellipsis (a drawn picture's text, which must not read as two words).
        bool wholeWords = false;
    };

    TextBlock(const QString& text, const TextStyle& style, const Options& options);
    ~TextBlock();
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    // Lays the text out in a width; a negative width lays it out unconstrained. The
    // same text, look and width laid out before is taken from a cache: every paint and
    // size question lays its text out again, and shaping (Nastaliq above all) is the
    // costly part of a repaint.
    void layout(qreal width);

    QSizeF size() const { return m_laid ? m_laid->size : QSizeF(); }
    // Where the middle of the first line is, from the block's top: what an icon
    // beside the text centres on.
    qreal firstLineCentre() const { return m_laid ? m_laid->firstLineCentre : 0; }
    // Where the eye puts the middle of the first line, from the block's top: what an
    // icon beside a one-line label lines up with. English: the middle of its line.
    // Urdu: the weighted middle of its ink, since Nastaliq's tall strokes and hanging
    // tails reach far from the body of its words (their box's middle sits above it).
    qreal visualCentre() const;
    QStringList lineTexts() const;
    // How much of the text was laid out: a text cut to its lines lays out only what
    // those lines can hold.
    qsizetype laidCharacters() const { return m_laid ? m_laid->body->text().size() : 0; }
    // Whether the text did not fit whole in its lines (or its line): the last is cut.
    bool isCut() const { return m_laid && m_laid->cut; }
    void draw(QPainter& painter, const QPointF& topLeft) const;

private:
    struct Line
    {
        QTextLayout* layout;
        int index;
        qreal top = 0;  // the line's box
        qreal bottom = 0;
    };

    // The text laid out in one width; never changed once made, so blocks share it.
    struct Laid
    {
        std::unique_ptr<QTextLayout> body;
        std::unique_ptr<QTextLayout> elidedLine;
        std::vector<Line> lines;
        QSizeF size;
        qreal firstLineCentre = 0;
        bool elided = false;  // the last line ends with an ellipsis
        bool cut = false;  // the last line was set apart, as what remained did not fit
        // visualCentre, worked out when first asked (it draws the line once).
        mutable std::optional<qreal> visualCentre;
    };

    std::shared_ptr<const Laid> layOut(qreal width) const;
    std::shared_ptr<const Laid> layOutText(const QString& text, qreal width) const;
    std::unique_ptr<QTextLayout> makeLayout(const QString& text, bool withTrailing) const;
    qreal placeLine(QTextLayout& layout, QTextLine& line, qreal width, qreal top) const;
    // The extent of one end line once its Urdu glyphs set it: top and bottom.
    std::pair<qreal, qreal> endLineExtent(const Line& line) const;

    QString m_text;
    TextStyle m_style;
    Options m_options;
    std::shared_ptr<const Laid> m_laid;
};

// Where a one-line block stands in a box so that its letters' middle lies on the
// line at `middle` (an icon's centre), kept inside the box's height when it fits.
qreal blockTopOnLine(const TextBlock& block, qreal middle, qreal boxHeight);

// The line box of one line of English in a style: what a one-line control measures
// its height by.
qreal lineBoxHeight(const TextStyle& style);

// The vertical padding that keeps a one-line control as tall as with English text:
// Urdu glyphs taller than the English line may reach into the padding.
qreal oneLinePadding(qreal englishPadding, qreal textHeight, const TextStyle& style);

// Of `sizes` (largest first), the first whose style (`styleAt`) holds `text` whole in
// `width` as a block of `options` (one line unless they say otherwise); the last when
// none does. A text in a room of fixed size (the sidebar's labels, a drawn jacket) steps
// down the type scale before it is cut: Windows lays out text a little wider than the
// other platforms, so a text that fits on one may not on another.
qreal largestSizeThatFits(const QString& text, qreal width, std::initializer_list<qreal> sizes,
                          const std::function<TextStyle(qreal)>& styleAt,
                          const TextBlock::Options& options = {.wrap = false});

// The direction a text reads in, by its first strong letter: English text (a service's
// message) keeps its full stop at its end inside an Urdu page.
inline Qt::LayoutDirection naturalDirection(const QString& text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

class AppLabel;

// Lets a label of the service's text or of English-only text (a name, an address, a
// description) read in its own direction, so an English line keeps its full stop and
// numbers in place on an Urdu page, while it still starts where the page starts.
void readInOwnDirection(AppLabel* label);

// The kit's label: plain text only (service data can never inject markup), in a
// TextStyle, with an optional line limit (the last line ends with an ellipsis) and an
// optional trailing run in another colour (the red " *" of a required field).
// Without word wrap it keeps to one line and ends with an ellipsis when too narrow.
class AppLabel : public QLabel
{
    Q_OBJECT

public:
    explicit AppLabel(QWidget* parent = nullptr);
    AppLabel(const QString& text, const TextStyle& style, QWidget* parent = nullptr);

    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }

    void setTrailingText(const QString& text, const QColor& color);
    // See TextBlock::Options::evenBaseline.
    void setEvenBaseline(bool even);
    QString trailingText() const { return m_trailingText; }
    // See TextBlock::Options::wholeWords.
    bool wholeWords() const { return m_wholeWords; }
    // A label in a column of fixed width (a row's name beside its value): it takes that
    // width and the largest of `sizes` (largest first, see largestSizeThatFits) that
    // shows its text whole there, and its lines break between words only.
    void fitToColumn(int width, std::initializer_list<qreal> sizes, const std::function<TextStyle(qreal)>& styleAt);
    qreal fontSize() const { return m_style.fontSize; }

    // The lines the label shows at its current width.
    QStringList visibleLines() const;
    // The middle of the first line it shows, in its own coordinates.
    qreal firstLineCentre() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // What a label of a text measures without making one (a list that draws its rows
    // measures them so): its size hint and its height for a width, without margins.
    static QSize naturalSize(const QString& text, const TextStyle& style, const TextBlock::Options& options);
    static int heightAt(const QString& text, const TextStyle& style, const TextBlock::Options& options, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TextBlock::Options blockOptions() const;
    std::unique_ptr<TextBlock> makeBlock(qreal width) const;
    QSize withMargins(QSizeF size) const;
    qreal blockTop(const TextBlock& block) const;

    TextStyle m_style;
    int m_maxLines = 0;
    QString m_trailingText;
    QColor m_trailingColor;
    bool m_evenBaseline = false;
    bool m_wholeWords = false;
};
