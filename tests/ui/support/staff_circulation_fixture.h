#pragma once

#include "support/app_window_fixture.h"
#include "support/fake_session_dialog.h"
#include "toolkit/json.h"

#include <QStringList>

#include <memory>

class Navigator;
class StaffShellScreen;

// The staff area open in a 1280 × 800 window over the fake service, signed in with a
// token, local time in Karachi; a session dialog that stays up until answered.
class StaffCirculationFixture : public AppWindowFixture
{
public:
    StaffCirculationFixture();
    ~StaffCirculationFixture();

    StaffShellScreen* shell() const;
    // The staff area's page stack.
    Navigator* pages() const;
    QStringList pageRoutes() const;
    // The top page of the staff area, unwrapped from its frame.
    template <class Screen>
    Screen* top() const;
    QWidget* topPage() const;

    std::shared_ptr<FakeSessionDialog> sessionDialog = std::make_shared<FakeSessionDialog>();
};

// A copy as the service sends it: "Dune" by Frank Herbert, barcode "B-41" in
// Central · Reading room · A-3, available and issuable.
Json copyJson(qint64 id = 41);
// The same on loan to Bilal Ahmed, due 10 July 2024, returnable.
Json loanedCopyJson(qint64 id = 41, bool overdue = false);
// {"data": data}.
Json envelope(const Json& data);

template <class Screen>
Screen* StaffCirculationFixture::top() const
{
    QWidget* page = topPage();
    if (auto* screen = qobject_cast<Screen*>(page))
        return screen;
    return page ? page->findChild<Screen*>() : nullptr;
}
