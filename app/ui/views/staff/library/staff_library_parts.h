#pragma once

// What the Library tab and a library's page share: the type's icon and badges, and
// the thin rules between counts.
#include "models/staff/staff_places.h"
#include "theme/app_icons.h"

#include <QColor>
#include <QWidget>

class AppLabel;
class QHBoxLayout;

// A globe for a public library, a lock for any other type (none included).
AppIcon libraryTypeIcon(const std::optional<QString>& type);

// The type pill of a library card and, when the library is not active, its status.
QHBoxLayout* libraryBadgeRow(const StaffManagedLibrary& library, QWidget* parent);
// How tall that row stands, without making it.
int libraryBadgeRowHeight(const StaffManagedLibrary& library);

// A line across (horizontal) or down (vertical) the room it gets, `thickness` pixels.
class ThinRule : public QWidget
{
    Q_OBJECT

public:
    explicit ThinRule(Qt::Orientation orientation, QWidget* parent = nullptr, const QColor& color = {},
                      int thickness = 1);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
