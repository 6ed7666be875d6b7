#pragma once

#include "toolkit/provider.h"
#include "widgets/app_top_bar.h"

// The top bar of the reader's tabs, wired to the reader area: the menu opens the
// member drawer, the bell "/notifications", the avatar the Profile tab. The initials
// follow the signed-in user and the dot the unread count (no count yet reads as 0),
// whatever page is on top.
class ReaderTopBar : public AppTopBar
{
    Q_OBJECT

public:
    ReaderTopBar(ProviderContainer& container, QWidget* screen);

private:
    Subscription m_user;
    Subscription m_unread;
};
