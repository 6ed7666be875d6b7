#pragma once

// The copy and loan tiles of the Books and Loans lists as the list draws them: only
// the rows on screen are painted, one or two tiles a row, laid out from the start
// side. The same looks as the tile widgets of the copy page's neighbours.
#include "models/staff/staff_copy.h"
#include "models/staff/staff_loan.h"
#include "widgets/paged_list_delegate.h"

#include <QList>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class ImageLoader;

// What a click or Enter on a tile row means: the tile it hit and, in it, the row
// itself or its "Confirm return".
struct StaffTileHit
{
    enum Part
    {
        Open = 0,
        ConfirmReturn = 1
    };
    int tile = 0;
    Part part = Open;

    // Row actions of the list view: 0 is the row without a tile (between tiles).
    int action() const { return 1 + tile * 2 + int(part); }
    static std::optional<StaffTileHit> fromAction(int action);
};

constexpr int staffTileGap = 10;

// Where the tiles of a row stand: equal columns from the start side, gap apart, each
// as tall as the row less the gap under it.
QList<QRect> staffTileRects(const QRect& row, int columns, Qt::LayoutDirection direction, int gap = staffTileGap);

// A copy tile: jacket, title, authors, status pill and barcode, where it is or who has
// it, and a chevron at the end.
namespace StaffCopyTileLook {
int height(const StaffCopy& copy, int width);
void paint(QPainter& painter, const QRect& tile, const StaffCopy& copy, Qt::LayoutDirection direction,
           ImageLoader& loader, QWidget* requester, bool focused);
QString accessibleText(const StaffCopy& copy);
}  // namespace StaffCopyTileLook

// A loan tile: jacket, title, borrower and state line, and under them "Confirm return"
// when the list offers it.
namespace StaffLoanTileLook {
int height(const StaffLoan& loan, int width, bool offersReturn);
void paint(QPainter& painter, const QRect& tile, const StaffLoan& loan, bool offersReturn,
           Qt::LayoutDirection direction, ImageLoader& loader, QWidget* requester, bool focused);
// The button's place in a tile that offers it.
QRect confirmReturnRect(const QRect& tile);
QString accessibleText(const StaffLoan& loan);
}  // namespace StaffLoanTileLook

// Draws the rows of a tile list: each row's tiles side by side, the list's current
// item of the current row marked while the list has the focus.
class StaffTileDelegate : public PagedListDelegate
{
    Q_OBJECT

public:
    struct Source
    {
        std::function<int()> columns;
        // The records of a row: how many, and one's height, painting and text.
        std::function<int(qsizetype row)> tileCount;
        std::function<int(qsizetype row, int tile, int width)> tileHeight;
        std::function<void(QPainter&, const QRect&, qsizetype row, int tile, const QStyleOptionViewItem&, bool focused)>
            paintTile;
        std::function<QString(qsizetype row, int tile)> tileText;
        // Whether a tile has its "Confirm return" button.
        std::function<bool(qsizetype row, int tile)> offersReturn = {};
        // Between the tiles of a row and under each row.
        int gap = staffTileGap;
    };

    StaffTileDelegate(Source source, QObject* parent = nullptr);

    int tileCount(qsizetype row) const { return m_source.tileCount(row); }

    int rowHeight(qsizetype record, int width) const override;
    void paintRow(QPainter* painter, const QStyleOptionViewItem& option, qsizetype record) const override;
    QString rowAccessibleText(qsizetype record) const override;
    int rowActionAt(qsizetype record, const QStyleOptionViewItem& option, const QPoint& position) const override;
    // Each tile is an item of the list.
    int itemCount(qsizetype record) const override { return tileCount(record); }
    QRect itemRect(const QStyleOptionViewItem& option, qsizetype record, int item) const override;
    QString itemAccessibleText(qsizetype record, int item) const override;

private:
    Source m_source;
};
