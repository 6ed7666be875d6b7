#pragma once

#include <QMargins>
#include <QWidget>

#include <vector>

class QBoxLayout;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

// The widest a page's column of text and fields grows: on a wide window the column
// keeps this width, centred, so that its lines stay readable.
constexpr int readableColumnWidth = 720;

// A page pushed in an area is of one of two kinds, and each kind has one column width:
// the forms the area centres take the readable column, every other page the area's.
enum class PageKind
{
    AreaWide,
    Readable
};
constexpr int listColumnWidth = 1040;

constexpr int pageColumnWidth(PageKind kind)
{
    return kind == PageKind::Readable ? readableColumnWidth : listColumnWidth;
}

// The staff area has two layouts: wide (a sidebar beside the pages) from a window
// width of 900 logical pixels, narrow (a bottom bar under them) below; its sheets
// follow the same line.
constexpr qreal staffWideBreakpoint = 900;

inline bool isStaffWideWidth(qreal windowWidth)
{
    return windowWidth >= staffWideBreakpoint;
}

// A page's rows begin this far inside its column, where its header's back arrow is
// drawn (the header's margin and the round target's own, 12 + 8), so that the arrow
// and the rows share one edge. The page's scroll bar, thinner than
// this, lies over that margin at the column's edge and never over a row.
constexpr int pageRowInset = 20;

// Keeps what a page shows `side` in from each of its edges while the page's scroll
// areas still span it, so that their bars stay at the page's edge, outside the column:
// a scrolling page's content takes the side as margins, any other piece beside one (a
// header, a bar of buttons) likewise, and a page that does not scroll as a whole. The
// pieces' own margins stay inside that; called again, it replaces the earlier side.
void keepToColumn(QWidget* page, int side);

// A holder that lays column out centred across the width it gets, at most maxWidth
// wide; its height follows the column's at that width. It takes the column over.
QWidget* readableColumn(QWidget* column, int maxWidth = readableColumnWidth);

// A page whose content scrolls up and down: no frame, never sideways, the page's own
// background behind the content, and the theme's thin scroll bar only while the
// content is taller than the page. Gaps of the content may give way first, so that a
// page a little short of room still shows everything without scrolling; a page that
// would scroll even with every gap given keeps them whole and scrolls.
class ScrollingPage : public QWidget
{
    Q_OBJECT

public:
    explicit ScrollingPage(QWidget* parent = nullptr);

    // Takes the content over; it is always as wide as the page.
    void setContent(QWidget* content);
    QWidget* content() const;
    QScrollArea* scrollArea() const { return m_scroll; }

    // Adds a gap to a layout of the content (the top layout of its widget) that is
    // `preferred` high while the page has room and shrinks towards `minimum`, in step
    // with the other such gaps, before the page scrolls. Once every gap is at its
    // minimum, gaps with a lower `lastResort` shrink on towards it, again in step.
    void addGivingGap(QBoxLayout* layout, int preferred, int minimum, int lastResort = -1);
    // How much the gaps give now, in all, and at most.
    int givenRoom() const { return m_given; }
    int roomToGive() const;

    // As tall as the content at that width with its gaps at their full height, so that
    // a frame can fit its card to it.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct GivingGap
    {
        QBoxLayout* layout;
        QSpacerItem* spacer;
        int preferred;
        int minimum;
        int lastResort;
    };

    void fitGaps();
    void giveRoom(int room);

    QScrollArea* m_scroll;
    std::vector<GivingGap> m_gaps;
    int m_given = 0;
};

// A form on the sand page: an optional header that stays in place and, under it, a
// scrolling column of the form's rows inside the padding.
class FormPage : public QWidget
{
    Q_OBJECT

public:
    // Takes the header over; it may be null.
    FormPage(QWidget* header, const QMargins& padding, QWidget* parent = nullptr);

    // Where the form's rows go, top to bottom; the rows' parent is column()->parentWidget().
    QVBoxLayout* column() const { return m_column; }
    ScrollingPage* body() const { return m_body; }

private:
    ScrollingPage* m_body;
    QVBoxLayout* m_column;
};
