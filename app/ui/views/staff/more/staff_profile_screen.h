#pragma once

#include "toolkit/provider.h"

#include <QWidget>

class ProfileScreen;
class SubPageHeader;

// "/staff_profile": the profile under a page header with its back button.
class StaffProfileScreen : public QWidget
{
    Q_OBJECT

public:
    explicit StaffProfileScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ProfileScreen* profile() const { return m_profile; }
    SubPageHeader* header() const { return m_header; }

private:
    SubPageHeader* m_header;
    ProfileScreen* m_profile;
};
