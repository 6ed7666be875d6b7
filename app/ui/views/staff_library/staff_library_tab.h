#pragma once

#include "models/staff/staff_places.h"
#include "theme/app_icons.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"
#include "views/staff_circulation/staff_circulation_controls.h"
#include "widgets/buttons.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <memory>

class AppLabel;
class ImageLoader;
class QVBoxLayout;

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

    qint64 libraryId() const { return m_libraryId; }
    // The address line shown, empty when it is hidden.
    QString shownAddress() const;
    QList<StaffLibraryStat*> stats() const;

private:
    qint64 m_libraryId;
    AppLabel* m_address = nullptr;
};

// Tab 3 of the staff area: the libraries the staff member manages, the way into each
// and, for staff who may, "Create library". Pulling down, F5 and Control+R reload it
// while it is the page on top.
class StaffLibraryTab : public QWidget
{
    Q_OBJECT

public:
    explicit StaffLibraryTab(ProviderContainer& container, QWidget* parent = nullptr);

    // Reads the list again; a failure shows in the list itself.
    QCoro::Task<void> refresh();

    QList<StaffLibraryCard*> cards() const;
    AppButton* createButton() const { return m_create; }
    // What the list part shows now: loading, the error, the no-library view or cards.
    QWidget* body() const { return m_body; }

private:
    void librariesChanged(const AsyncValue<QList<StaffManagedLibrary>>& value);
    void rebuild();
    QWidget* buildBody(QVBoxLayout* column);
    void open(const QString& route, const QVariant& argument = {});

    ProviderContainer& m_container;
    std::shared_ptr<ImageLoader> m_loader;
    QWidget* m_content;
    QPointer<QWidget> m_shown;
    QPointer<QWidget> m_body;
    QPointer<AppButton> m_create;
    AsyncValue<QList<StaffManagedLibrary>> m_value = AsyncValue<QList<StaffManagedLibrary>>::loading();
    Subscription m_libraries;
    Subscription m_profile;
};
