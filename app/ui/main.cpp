#include "main.h"

#include "l10n/app_localizations.h"
#include "network/push_notification_service.h"
#include "network/session_expiry.h"
#include "route/account_sync_gate.h"
#include "route/root_coordinator.h"
#include "route/route_generator.h"
#include "theme/app_theme.h"
#include "toolkit/navigator.h"
#include "toolkit/provider.h"
#include "toolkit/uncaught_errors.h"
#include "utils/crash_reporter.h"
#include "utils/logger.h"
#include "widgets/bare_layout.h"
#include "widgets/custom_toast.h"
#include "widgets/dialog_builder.h"

#include <QVBoxLayout>

ZarvoApplication::ZarvoApplication(const QString& initialRoute, QWidget* window)
    : m_logger(std::make_unique<Logger>()),
      m_container(std::make_unique<ProviderContainer>(m_logger.get())),
      m_routes(std::make_unique<RouteGenerator>(*m_container))
{
    AppTheme::install();
    AppLocalizations::installSystemLanguage();

    if (!window) {
        m_ownWindow = std::make_unique<QWidget>();
        window = m_ownWindow.get();
    }
    m_window = window;
    m_window->setObjectName(QStringLiteral("rootWindow"));
    m_window->setWindowTitle(QStringLiteral("ZARVO"));

    auto navigator = std::make_unique<Navigator>(m_routes->pageFactory());
    navigator->setObjectName(QStringLiteral("rootNavigator"));
    m_navigator = navigator.get();
    // One gate above the whole stack refreshes the account on start and on return.
    auto* gate = new AccountSyncGate(*m_container, std::move(navigator), m_window);
    auto* layout = bareColumn(m_window);
    layout->addWidget(gate);

    Navigator::setRoot(m_navigator);
    m_container->set(sessionDialogPresenterProvider, std::make_shared<WindowSessionDialog>(m_window));
    new RootCoordinator(*m_container, m_window, m_navigator);

    const RouteDescription start = m_routes->generateInitialRoutes(initialRoute).constFirst();
    m_navigator->pushNamed(start.name, start.screenArgument);
    if (m_window->isVisible()) {
        // Put into a window already on screen: laid out and shown now, so that its first
        // frame is whole.
        layout->activate();
        gate->show();
    }
}

ZarvoApplication::~ZarvoApplication()
{
    if (Navigator::root() == m_navigator)
        Navigator::setRoot(nullptr);
    // The window's content (and every page watching the container) goes before the
    // container; a window given to the application stays, empty, and its own goes next.
    if (m_window)
        while (!m_window->children().isEmpty())
            delete m_window->children().constLast();
}

std::unique_ptr<ZarvoApplication> startApplication(const QStringList& arguments, QWidget* window)
{
    // Whatever nobody caught is recorded as fatal; the program keeps running.
    setUncaughtErrorHandler([](const QString& error, const QString& stack) {
        CrashReporter::recordError(error, stack, std::nullopt, true);
    });
    installTerminateReporter();
    CrashReporter::init();
    // Portrait orientation is a phone's concern: a desktop window has none to ask for.
    const QString startLink = arguments.isEmpty() ? QStringLiteral("/") : arguments.constFirst();
    auto application = std::make_unique<ZarvoApplication>(startLink, window);
    if (firebaseReady())
        FirebaseNotificationService::init(application->container());
    return application;
}
