#pragma once

#include "models/staff/staff_places.h"
#include "theme/app_icons.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"
#include "views/staff/common/staff_card.h"
#include "widgets/buttons.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>

class AppLabel;
class ImageLoader;
class PagedListView;
class StaffLibraryRows;
class StaffTileDelegate;

// The address line of a library card: the street address, then "city, country"; the
// street address is left out when it reads the same as the place. Empty when there is
// nothing to say.
QString staffLibraryCardAddress(const StaffManagedLibrary& library);

// One count at the foot of a library card: icon and number on a line, the caption
// under them. Amber when highlighted and above 0, else teal.
class StaffLibraryStat : public QWidget
{
    Q_OBJECT

public:
    StaffLibraryStat(AppIcon icon, qint64 value, const QString& caption, bool highlight, QWidget* parent = nullptr);

    QString valueText() const { return m_valueText; }
    QColor inkColor() const { return m_ink; }

private:
    QString m_valueText;
    QColor m_ink;
};

// A managed library on the Library tab: logo, name, type and status, address, and its
// rooms, racks and books. The whole card opens the library's page.
class StaffLibraryCard : public StaffCard
{
    Q_OBJECT

public:
    StaffLibraryCard(std::shared_ptr<ImageLoader> loader, const StaffManagedLibrary& library,
                     std::function<void()> onTap, QWidget* parent = nullptr);

    // The card's height at a width, worked out from the library without making a card.
    static int heightFor(const StaffManagedLibrary& library, int width);

    qint64 libraryId() const { return m_libraryId; }
    // The address line shown, empty when it is hidden.
    QString shownAddress() const;
    QList<StaffLibraryStat*> stats() const;

private:
    qint64 m_libraryId;
    AppLabel* m_address = nullptr;
};

// Tab 3 of the staff area: the libraries the staff member manages, the way into each
// and, for staff who may, "Create library". The cards are the painted rows of a list
// (two a row on wide windows), so any number of libraries lays out alike. Pulling
// down, F5 and Control+R reload it while it is the page on top.
class StaffLibraryTab : public QWidget
{
    Q_OBJECT

public:
    explicit StaffLibraryTab(ProviderContainer& container, QWidget* parent = nullptr);
    ~StaffLibraryTab() override;

    // Reads the list again; a failure shows in the list itself.
    QCoro::Task<void> refresh();

    PagedListView* list() const { return m_list; }
    StaffTileDelegate* tiles() const { return m_tiles; }
    // The libraries of a row of the list as it stands now.
    QList<StaffManagedLibrary> librariesInRow(qsizetype row) const;
    AppButton* createButton() const { return m_create; }
    // What the list part shows now: loading, the error or the no-library view in
    // place of cards, or the list itself.
    QWidget* body() const;

private:
    void rebuild();
    QWidget* makeFooter(int state, QWidget* parent);
    void activate(qsizetype row, int tile);
    void open(const QString& route, const QVariant& argument = {});

    ProviderContainer& m_container;
    std::shared_ptr<ImageLoader> m_loader;
    StaffLibraryRows* m_rows;
    PagedListView* m_list = nullptr;
    StaffTileDelegate* m_tiles = nullptr;
    QPointer<AppButton> m_create;
    QPointer<QWidget> m_footer;
    Subscription m_profile;
};
