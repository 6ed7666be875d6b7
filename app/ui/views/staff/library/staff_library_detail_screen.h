#pragma once

#include "models/staff/staff_places.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class AppButton;
class ImageLoader;
class InfoNote;
class QVBoxLayout;
class StaffPlaceList;
class StaffPlaceRows;
class SubPageHeader;

// The address of a library's contact box: its street address, with the city added
// when the address does not name it already (in any letter case); empty without both.
QString staffLibraryContactAddress(const StaffManagedLibrary& library);

// The hero of a library's page on dark teal: logo, name, type and status, the
// description and the counts of rooms, racks and books.
class StaffLibraryHero : public QWidget
{
    Q_OBJECT

public:
    StaffLibraryHero(std::shared_ptr<ImageLoader> loader, const StaffManagedLibrary& library,
                     QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A library's record on its page: the hero, the contact box (when there is anything
// to contact) and "Edit library", or the note that only the owner edits.
class StaffLibraryDetailsCard : public QWidget
{
    Q_OBJECT

public:
    StaffLibraryDetailsCard(std::shared_ptr<ImageLoader> loader, const StaffManagedLibrary& library,
                            QWidget* parent = nullptr);

    // The contact rows shown, in order; empty when the box is absent.
    QStringList contactTexts() const { return m_contacts; }
    AppButton* editButton() const { return m_edit; }
    InfoNote* ownerNote() const { return m_note; }

private:
    QStringList m_contacts;
    AppButton* m_edit = nullptr;
    InfoNote* m_note = nullptr;
};

// "/staff_library_detail": one library that the staff member manages, and its rooms,
// from which a room opens and rooms are added, edited and swiped away.
class StaffLibraryDetailScreen : public QWidget
{
    Q_OBJECT

public:
    StaffLibraryDetailScreen(ProviderContainer& container, qint64 libraryId, QWidget* parent = nullptr);

    qint64 libraryId() const { return m_libraryId; }
    QString title() const;
    // Reads the library and its rooms again; failures show in their parts.
    QCoro::Task<void> refresh();

    // The library part as shown: loading, the error or the details card.
    QWidget* libraryPart() const { return m_libraryPart; }
    StaffLibraryDetailsCard* detailsCard() const;
    // The rooms section's title; null until a library record is at hand.
    QWidget* roomsSection() const { return m_roomsSection; }
    // The rooms part as shown: loading, the error, the empty state or the list.
    QWidget* roomsPart() const;
    StaffPlaceList* roomsList() const { return m_roomsList; }
    QList<qint64> shownRoomIds() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setTitle(const QString& title);
    void libraryChanged(const AsyncValue<StaffManagedLibrary>& value);
    void roomsChanged(const AsyncValue<QList<StaffRoom>>& value);
    void showLibrary();
    void showRooms();
    QWidget* makeEmptyView(QWidget* parent);
    void openRoom(qint64 roomId);
    void openRoomForm(const std::optional<StaffRoom>& room = std::nullopt);
    // A room as the list shows it; none once it is gone from the list.
    std::optional<StaffRoom> shownRoom(qint64 id) const;
    QCoro::Task<bool> deleteShownRoom(qint64 id);
    QCoro::Task<bool> deleteRoom(StaffRoom room);
    void retry();

    ProviderContainer& m_container;
    qint64 m_libraryId;
    std::shared_ptr<ImageLoader> m_loader;
    SubPageHeader* m_header;
    QVBoxLayout* m_column;
    QPointer<QWidget> m_libraryPart;
    QPointer<QWidget> m_roomsSection;
    StaffPlaceRows* m_roomRows;
    StaffPlaceList* m_roomsList;
    QList<StaffRoom> m_shownRooms;
    AsyncValue<StaffManagedLibrary> m_library = AsyncValue<StaffManagedLibrary>::loading();
    AsyncValue<QList<StaffRoom>> m_rooms = AsyncValue<QList<StaffRoom>>::loading();
    // The last record the service gave, kept through reloads and failed reloads.
    std::optional<StaffManagedLibrary> m_lastLibrary;
    bool m_watching = false;
    // Swiped rooms whose deletion runs, and rooms the service deleted.
    int m_deletions = 0;
    QSet<qint64> m_deletedRooms;
    Subscription m_librarySubscription;
    Subscription m_roomsSubscription;
};
