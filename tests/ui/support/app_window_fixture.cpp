/*
 * Builds a shown window around a root navigator fed by the application's route generator, and
 * registers that navigator as the global root for as long as the fixture lives.
 */
#include "support/app_window_fixture.h"

#include "route/root_coordinator.h"
#include "support/navigator_test_helpers.h"
#include "support/widget_test_helpers.h"
#include "toolkit/overlay_host.h"
#include "widgets/bare_layout.h"
#include "widgets/custom_toast.h"
#include "widgets/text_fields.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

AppWindowFixture::AppWindowFixture() : m_routes(container)
{
    auto* layout = bareColumn(&window);
    navigator = new Navigator(m_routes.pageFactory(), &window);
    navigator->setObjectName(QStringLiteral("rootNavigator"));
    layout->addWidget(navigator);
    Navigator::setRoot(navigator);
    new RootCoordinator(container, &window, navigator);
    window.resize(480, 900);
    showActive(window);
}

AppWindowFixture::~AppWindowFixture()
{
    // Runs before the window member is destroyed and takes the navigator, its child, with it. A
    // root set by someone else in the meantime is left alone.
    if (Navigator::root() == navigator)
        Navigator::setRoot(nullptr);
}

QStringList AppWindowFixture::routes() const
{
    return routeNames(*navigator);
}

ToastMessage* AppWindowFixture::toast() const
{
    const OverlayHost* host = OverlayHost::find(&window);
    // Null when there is no host or no current toast.
    return host ? qobject_cast<ToastMessage*>(host->currentToast()) : nullptr;
}

void typeInto(AppTextField* field, const QString& text)
{
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), text);
}
