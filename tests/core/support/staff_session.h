#pragma once

#include "support/app_requests_recorder.h"
#include "support/service_fixture.h"
#include "toolkit/json.h"
#include "toolkit/provider.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A staff member signed in over the fake service ("t-1", the account below as the
// current user, "auth/me" answering with it), an interface stand-in for the account
// refresh, and values kept watched as screens keep them.
class StaffSession
{
public:
    // An owner of libraries 7 "Central" and 8 "East"; without staff, a reader.
    static Json account(bool staff = true);

    StaffSession();
    ~StaffSession();

    ProviderContainer& container() { return fixture->container; }
    FakeService& fake() { return fixture->fake; }

    template <class P>
    void keepWatched(const P& provider)
    {
        m_watchers.push_back(container().watch(provider, nullptr, [](const auto&) {}));
    }

    // The requests received so far, each as "GET owner/loans status=active page=1".
    QStringList requests() const;

    std::unique_ptr<ServiceFixture> fixture;
    std::unique_ptr<AppRequestsRecorder> ui;

private:
    std::vector<Subscription> m_watchers;
};
