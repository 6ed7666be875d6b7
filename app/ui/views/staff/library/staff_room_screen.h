#pragma once

#include "models/staff/staff_places.h"
#include "models/staff/staff_route_args.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

class AppLabel;
class QVBoxLayout;
class StaffPlaceList;
class StaffPlaceRows;
class StaffSectionHeader;
class SubPageHeader;
struct StaffPlace;

// "/staff_room": one room of a library, its description and its racks, from which
// racks are added, edited and deleted. Nothing here is kept of its own: the racks and
// the room come from the shared library lists, which every save or delete reloads.
class StaffRoomScreen : public QWidget
{
    Q_OBJECT

public:
    StaffRoomScreen(ProviderContainer& container, const StaffRoomArgs& args, QWidget* parent = nullptr);

    const StaffRoomArgs& args() const { return m_args; }
    QString title() const;
    // The room's description as shown; empty when hidden.
    QString shownDescription() const;
    StaffSectionHeader* racksHeader() const { return m_racksHeader; }
    // The racks as the list shows them.
    StaffPlaceList* racksList() const { return m_racksList; }
    QList<qint64> shownRackIds() const;
    // The racks part: loading, the load error, the empty view or the list.
    QWidget* racksPart() const;

    // Reloads the racks and the room; completes when the racks have loaded (or failed).
    QCoro::Task<void> refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void watchLists();
    void roomsChanged(const AsyncValue<QList<StaffRoom>>& value);
    void shelvesChanged(const AsyncValue<QList<StaffShelf>>& value);
    void showTitle(const QString& title);
    void renderRacks();
    QWidget* makeEmptyView(QWidget* parent);
    void openShelfForm(const std::optional<StaffShelf>& shelf = std::nullopt);
    // A rack as the list shows it; none once it is gone from the list.
    std::optional<StaffShelf> shownShelf(qint64 id) const;
    QCoro::Task<bool> deleteRack(qint64 id);
    QCoro::Task<bool> deleteShelf(StaffShelf shelf);

    ProviderContainer& m_container;
    StaffRoomArgs m_args;
    QVBoxLayout* m_page;
    SubPageHeader* m_header;
    AppLabel* m_description;
    StaffSectionHeader* m_racksHeader;
    StaffPlaceRows* m_racks;
    StaffPlaceList* m_racksList;
    Subscription m_rooms;
    Subscription m_shelves;
    bool m_watching = false;
    AsyncValue<QList<StaffShelf>> m_shelvesValue = AsyncValue<QList<StaffShelf>>::loading();
    // What the racks part shows, so that an equal value does not rebuild it.
    enum class Shown
    {
        Nothing,
        Loading,
        Error,
        Racks
    };
    Shown m_shown = Shown::Nothing;
    QList<StaffShelf> m_shownShelves;
    std::exception_ptr m_shownError;
    // While a rack is being deleted its card stays as it is; racks the service deleted
    // are not shown again from an older list.
    int m_deletions = 0;
    QSet<qint64> m_deleted;
};
