/*
 * Small pieces for showing a managed library: an icon and a badge row drawn from its type and
 * status, and a one-pixel rule that separates parts of a layout. The badge row takes its icon from
 * the same type test.
 */
#include "views/staff_library/staff_library_parts.h"

#include "theme/app_colors.h"
#include "views/staff_circulation/staff_circulation_controls.h"
#include "views/staff_library/staff_place_controls.h"
#include "widgets/badges.h"
#include "widgets/library_labels.h"

#include <QBoxLayout>

AppIcon libraryTypeIcon(const std::optional<QString>& type)
{
    // The icon font's globe ("public").
    constexpr AppIcon globe = AppIcon(0xe80b);
    // A missing type never equals the string, so it gets the lock just like a type other than
    // "public".
    return type == QStringLiteral("public") ? globe : AppIcon::Lock;
}

QHBoxLayout* libraryBadgeRow(const StaffManagedLibrary& library, QWidget* parent)
{
    auto* row = staffRow();
    row->setSpacing(6);
    const bool isPublic = library.type == QStringLiteral("public");
    auto* type = new PillBadge(LibraryLabels::type(library.type), isPublic ? PillTone::Sage : PillTone::Outline,
                               {.icon = libraryTypeIcon(library.type), .compact = true}, parent);
    type->setObjectName(QStringLiteral("libraryTypeBadge"));
    row->addWidget(type);
    // An active library shows its type alone; a missing status reaches the badge as an empty
    // string.
    if (!library.isActive())
        row->addWidget(new StaffStatusBadge(library.status.value_or(QString()), parent));
    row->addStretch(1);
    return row;
}

ThinRule::ThinRule(Qt::Orientation orientation, QWidget* parent, const QColor& color) : QWidget(parent)
{
    setObjectName(QStringLiteral("thinRule"));
    setAutoFillBackground(true);
    QPalette line = palette();
    // An invalid colour means the caller chose none, so the divider colour fills in.
    line.setColor(QPalette::Window, color.isValid() ? color : AppColors::divider);
    setPalette(line);
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}
