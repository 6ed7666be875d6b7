#pragma once

// What the Books and Loans tabs share: the tab header, the library switcher, the
// no-library view in place of everything else, and a painted tile list whose rows,
// search and chips scroll with it. The filters live in providers, so a tab keeps
// nothing of its own that leaving it would lose.
#include "toolkit/provider.h"
#include "views/staff/common/staff_list_feed.h"
#include "views/staff/common/staff_list_tiles.h"
#include "widgets/paged_list_view.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class ImageLoader;
class QVBoxLayout;
class StaffLayoutWatch;
class StaffSearchField;

// The footer of a staff list in a state: the spinner or the failure in place of the
// first page, else the load-more footer; the list's own view when it has no records.
QWidget* staffListFooter(ProviderContainer& container, StaffTileFeed* feed, PagedListFooter state, QWidget* parent,
                         const std::function<void()>& retry, const std::function<QWidget*(QWidget*)>& emptyView);

class StaffListTab : public QWidget
{
    Q_OBJECT

public:
    // Null while the staff member has no library (or before the first build).
    PagedListView* list() const { return m_list; }
    StaffSearchField* searchField() const { return m_search; }
    StaffTileDelegate* tiles() const { return m_tiles; }
    bool isWide() const { return m_wide; }

protected:
    StaffListTab(ProviderContainer& container, const QString& title, const QMargins& margins,
                 QWidget* parent = nullptr);

    // Builds the tab for the profile as it is now; call at the end of the constructor.
    void start();

    // The tab's own rows under the header and switcher.
    virtual void addRows(QVBoxLayout* rows) = 0;
    // The list's feed (made on each build with a library) and how its tiles look;
    // the tab fills in the columns and the tiles of a row.
    virtual StaffTileFeed* makeFeed() = 0;
    virtual StaffTileDelegate::Source tileSource() = 0;
    // The view of a list without records (its texts follow the filters).
    virtual QWidget* emptyView(QWidget* parent) = 0;
    // Enter or a click on a tile.
    virtual void activate(qsizetype row, StaffTileHit hit) = 0;
    // After a build and whenever the window crosses the wide breakpoint (the tiles
    // already stand two a row on wide windows).
    virtual void layoutChanged(bool wide) { }
    // The current row or tile moved, or the rows changed or were laid out anew.
    virtual void currentMoved() { }

    // The place of the filter chips in the rows; the chips are swapped whole when the
    // filter or its counts change.
    void addChipSlot(QVBoxLayout* rows);
    void replaceChips(QWidget* chips);
    bool hasChipSlot() const { return m_chipSlot != nullptr; }
    QWidget* chips() const { return m_chips; }

    void push(const QString& route, const QVariant& arguments = {});
    // Pull to refresh, F5 and "Try again": page 1 anew, awaited.
    void refresh();

    ProviderContainer& m_container;
    std::shared_ptr<ImageLoader> m_loader;
    QPointer<StaffTileFeed> m_feed;

private:
    void build();
    QWidget* makeListFooter(PagedListFooter state, QWidget* parent);
    void followLayout(bool wide);

    QString m_title;
    QMargins m_margins;
    QVBoxLayout* m_body;
    QPointer<QWidget> m_content;
    PagedListView* m_list = nullptr;
    QPointer<QWidget> m_chipSlot;
    QPointer<QWidget> m_chips;
    StaffTileDelegate* m_tiles = nullptr;
    StaffSearchField* m_search = nullptr;
    std::optional<bool> m_hasLibrary;
    bool m_wide = false;
    StaffLayoutWatch* m_layout = nullptr;
    Subscription m_profile;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void setSearchField(StaffSearchField* field) { m_search = field; }
};
