#pragma once

// What the copy page and the lists share around one copy: choosing a rack step by
// step, and the done sheet that leads to the next scan.
#include "models/staff/staff_places.h"
#include "models/staff/staff_route_args.h"
#include "toolkit/provider.h"

#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class AppButton;

// A rack as chosen: the library, room and rack names that are set, joined by " · ",
// and the rack itself.
struct StaffRackChoice
{
    QString label;
    StaffShelf shelf;
};

// Asks for a library (unless given; the only one is taken), a room (the only one is
// taken) and always a rack, loading rooms and racks under a blocking layer. None when
// cancelled, when a list is empty or fails to load (with an error toast), or while
// another pick runs anywhere in the program.
QCoro::Task<std::optional<StaffRackChoice>> pickStaffRack(QWidget* context, ProviderContainer& container,
                                                          std::optional<qint64> libraryId = std::nullopt);

// Whether a rack pick is under way.
bool isStaffRackPickRunning();

// The content of the done sheet: an animated check mark, the title, the line, and
// "Scan next book" (focused) and "Done".
class StaffDoneSheet : public QWidget
{
    Q_OBJECT

public:
    StaffDoneSheet(const QString& title, const std::optional<QString>& subtitle, QWidget* parent = nullptr);

    AppButton* scanNextButton() const { return m_scanNext; }
    AppButton* doneButton() const { return m_done; }
    qreal checkScale() const { return m_checkScale; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppButton* m_scanNext;
    AppButton* m_done;
    qreal m_checkScale = 0.4;
    QWidget* m_check;
};

// Shows the done sheet over opener's window. "Scan next book" leads to a scan screen
// in mode copy with the intent: in place of opener's page when that is a page pushed
// on its stack, else (the staff area's own page) pushed above it. Completes when the
// sheet has closed.
QCoro::Task<void> showStaffDoneSheet(QWidget* opener, std::optional<QString> subtitle, StaffScanIntent intent,
                                     QString title);
