// The library picker where staff meet it, in the whole staff area at the two common
// laptop windows: the dashboard's hero, the Books and Loans tabs, the members page, the
// revenue report and the send-notification form, for an owner of two libraries.
#include "gallery.h"

#include "providers/shell_state.h"
#include "providers/staff_state.h"
#include "route/route_names.h"
#include "support/fake_service.h"
#include "toolkit/navigator.h"
#include "toolkit/provider.h"
#include "views/staff/shell/staff_shell_screen.h"

#include <QVBoxLayout>

namespace {

// Where the picker is seen: a tab of the shell, or a page pushed over it (a route's
// name, read once the page is built).
struct PickerPlace
{
    const char* name;
    int tab = 0;
    const QString* page = nullptr;
};

Json emptyPage()
{
    return {
        {"success", true},
        {"data", Json::array()},
        {"meta", {{"pagination", {{"current_page", 1}, {"last_page", 1}, {"total", 0}}}, {"stats", Json::object()}}}};
}

std::function<QWidget*()> pickerPage(PickerPlace place, QSize size)
{
    return [place, size] {
        auto* window = new QWidget;
        auto* container = new ProviderContainer(nullptr, window);
        container->set(
            currentUserProvider,
            User{.id = QStringLiteral("8"),
                 .name = QStringLiteral("Amina Qureshi"),
                 .email = QStringLiteral("amina@example.org"),
                 .staff = StaffProfile{.role = QStringLiteral("owner"),
                                       .libraries = {StaffLibrary{.id = 7, .name = QStringLiteral("Central Library")},
                                                     StaffLibrary{.id = 8, .name = QStringLiteral("East Wing")}}}});
        container->set(staffNavigationIndexProvider, place.tab);
        FakeService* service = useStandInStaffService(*container, window);
        for (const char* list : {"owner/copies", "owner/loans", "owner/memberships"})
            service->reply(QStringLiteral("GET"), QString::fromLatin1(list), FakeReply::json(200, emptyPage()));
        auto* shell = new StaffShellScreen(*container, window);
        if (place.page)
            shell->pages()->pushNamed(*place.page);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(shell);
        window->setFixedSize(size);
        return window;
    };
}

// One page per place and window: staff-picker-PLACE-1366 and -1280.
const bool registered = [] {
    const PickerPlace places[] = {
        {"dashboard", 0},
        {"books", 1},
        {"loans", 2},
        {"members", 0, &RouteNames::staffMembers},
        {"revenue", 0, &RouteNames::staffRevenue},
        {"send", 0, &RouteNames::staffSendNotification},
    };
    for (const PickerPlace& place : places) {
        for (const QSize size : {QSize(1366, 768), QSize(1280, 720)})
            GalleryRegistration(
                QStringLiteral("staff-picker-%1-%2").arg(QString::fromLatin1(place.name)).arg(size.width()),
                pickerPage(place, size));
    }
    return true;
}();

}  // namespace
