/*
 * Builds the small pieces that library views have in common: the type icon, a row of pills for
 * type and status, and a thin painted line. One function makes the row and another measures it,
 * and both take the pills' texts and options from the same sources, so a height can be reserved
 * without making widgets. A change to the pills must reach both.
 */
#include "views/staff/library/staff_library_parts.h"

#include "theme/app_colors.h"
#include "views/staff/common/staff_place_controls.h"
#include "widgets/badges.h"
#include "widgets/bare_layout.h"
#include "widgets/library_labels.h"

#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>

AppIcon libraryTypeIcon(const std::optional<QString>& type)
{
    return type == QStringLiteral("public") ? AppIcon::Public : AppIcon::Lock;
}

namespace {

PillBadgeOptions typeBadgeOptions(const StaffManagedLibrary& library)
{
    return {.icon = libraryTypeIcon(library.type), .compact = true};
}

}  // namespace

QHBoxLayout* libraryBadgeRow(const StaffManagedLibrary& library, QWidget* parent)
{
    auto* row = bareRow();
    row->setSpacing(6);
    const bool isPublic = library.type == QStringLiteral("public");
    auto* type = new PillBadge(LibraryLabels::type(library.type), isPublic ? PillTone::Sage : PillTone::Outline,
                               typeBadgeOptions(library), parent);
    type->setObjectName(QStringLiteral("libraryTypeBadge"));
    row->addWidget(type);
    // Small as the type pill beside it, and as tall: pills side by side stand equally tall
    // whatever their letters.
    if (!library.isActive()) {
        auto* status = new StaffStatusBadge(library.status.value_or(QString()), true, parent);
        // The measure covers both pills: with a type pill 20 high and a status badge 22 high, both
        // are fixed at 22.
        const int height = libraryBadgeRowHeight(library);
        type->setFixedHeight(height);
        status->setFixedHeight(height);
        row->addWidget(status);
    }
    row->addStretch(1);
    return row;
}

// A pill's height can be fractional and is rounded up so that nothing is cut off. The status
// counts under the same condition as in libraryBadgeRow.
int libraryBadgeRowHeight(const StaffManagedLibrary& library)
{
    int height
        = int(std::ceil(PillBadge::sizeFor(LibraryLabels::type(library.type), typeBadgeOptions(library)).height()));
    if (!library.isActive())
        height = qMax(height, StaffStatusBadge::sizeFor(library.status.value_or(QString()), true).height());
    return height;
}

// An invalid colour, which is what the default argument gives, selects the divider colour.
ThinRule::ThinRule(Qt::Orientation orientation, QWidget* parent, const QColor& color, int thickness)
    : QWidget(parent),
      m_color(color.isValid() ? color : AppColors::divider)
{
    setObjectName(QStringLiteral("thinRule"));
    if (orientation == Qt::Horizontal) {
        setFixedHeight(thickness);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(thickness);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void ThinRule::paintEvent(QPaintEvent*)
{
    runGuarded("ThinRule::paintEvent", [&] {
        QPainter painter(this);
        painter.fillRect(rect(), m_color);
    });
}
