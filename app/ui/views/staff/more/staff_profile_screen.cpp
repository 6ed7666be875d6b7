#include "views/staff/more/staff_profile_screen.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/screen_util.h"
#include "views/account/profile/profile_screen.h"
#include "widgets/bare_layout.h"
#include "widgets/headers.h"

#include <QBoxLayout>

StaffProfileScreen::StaffProfileScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_header(new SubPageHeader(tr2(QStringLiteral("Edit profile"), QStringLiteral("پروفائل میں ترمیم")), this)),
      m_profile(new ProfileScreen(container, this, ProfileScreen::BusyCover::Enclosing))
{
    setObjectName(QStringLiteral("staffProfileScreen"));
    m_header->setObjectName(QStringLiteral("staffProfileHeader"));
    setAutoFillBackground(true);
    QPalette sand = palette();
    sand.setColor(QPalette::Window, AppColors::sand);
    setPalette(sand);

    auto* column = bareColumn(this, 0);
    // The header holds the page's one title; the staff area's frame gives the header and
    // the form their one column.
    m_profile->showHeading(false);
    column->addWidget(m_header);
    column->addWidget(m_profile, 1);
    // Typing can start in the name as soon as the page shows.
    setFocusProxy(m_profile->nameField());
}
