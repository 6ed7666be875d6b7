#include "views/staff/dashboard/staff_dashboard_screen.h"

#include "l10n/app_localizations.h"
#include "providers/staff_state.h"
#include "toolkit/async.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff/dashboard/dashboard_cards.h"
#include "views/staff/dashboard/dashboard_hero.h"
#include "views/common/request_state.h"
#include "views/staff/common/staff_place_controls.h"
#include "views/staff/common/staff_shared_controls.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/bare_layout.h"
#include "widgets/message_state_view.h"
#include "widgets/page_scaffolds.h"
#include "widgets/paint_util.h"
#include "widgets/progress_spinner.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVariantAnimation>

DashboardView chooseDashboardView(bool hasDashboard, States state, bool hasLibraries)
{
    const bool loading = state == States::Loading;
    if (!hasLibraries && !loading && hasDashboard)
        return DashboardView::NoLibrary;
    if (!hasDashboard && (loading || state == States::Idle))
        return DashboardView::Spinner;
    if (!hasDashboard)
        return DashboardView::Error;
    return DashboardView::Body;
}

namespace {

// The page's margin at its sides, and above the hero as above every staff page's title.
constexpr int dashboardPageMargin = 16;
constexpr int dashboardPageTop = 18;

// The page colour laid over the body: at 40 % it shows the cards at 60 %.
class Veil : public QWidget
{
public:
    explicit Veil(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void setStrength(qreal strength)
    {
        m_strength = strength;
        setVisible(strength > 0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("Veil::paintEvent", [&] {
            QPainter painter(this);
            fillSeeThrough(painter, rect(), withOpacity(AppColors::sand, m_strength));
        });
    }

private:
    qreal m_strength = 0;
};

}  // namespace

DashboardBody::DashboardBody(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_attention(new DashboardAttention(container, this)),
      m_teaser(new RevenueTeaser(container, this)),
      m_quickActions(new DashboardQuickActions(container, this)),
      m_activity(new ActivityCard(container, this)),
      m_collection(new CollectionCard(container, this)),
      m_rooms(new RoomsCard(container, this)),
      m_popular(new PopularCard(this)),
      m_people(new PeopleCard(this)),
      m_veil(new Veil(this)),
      m_dim(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("dashboardBody"));
    const QMargins room = dashboardCardShadowRoom();
    // Cards keep room for their shadows (the page's margin gives it back): the gaps
    // between their boxes stay 16.
    auto* column = bareColumn(this, 16 - room.top() - room.bottom());
    for (QWidget* card : std::initializer_list<QWidget*>{m_attention, m_teaser, m_quickActions, m_activity,
                                                         m_collection, m_rooms, m_popular, m_people})
        column->addWidget(card);
    m_dim->setDuration(200);
    connect(m_dim, &QVariantAnimation::valueChanged, this, guarded("dashboard dim", [this](const QVariant& opacity) {
                static_cast<Veil*>(m_veil)->setStrength(1 - opacity.toReal());
            }));
    m_veil->raise();
}

void DashboardBody::setDashboard(const StaffDashboard& dashboard)
{
    // The same answer again changes nothing: bars and counts stay where they are.
    if (m_shown == dashboard)
        return;
    m_shown = dashboard;
    m_attention->setDashboard(dashboard);
    const bool insights = dashboard.insights.has_value();
    m_activity->setVisible(insights);
    m_collection->setDashboard(dashboard);
    m_rooms->setVisible(insights && !dashboard.insights->rooms.isEmpty());
    m_popular->setVisible(insights);
    if (insights) {
        m_activity->setInsights(*dashboard.insights);
        m_rooms->setRooms(dashboard.insights->rooms, !dashboard.libraryId && dashboard.libraries > 1);
        m_popular->setInsights(*dashboard.insights);
    }
    m_people->setDashboard(dashboard);
}

void DashboardBody::setReloading(bool reloading)
{
    const qreal target = reloading ? 0.6 : 1.0;
    if (target == m_targetOpacity)
        return;
    const qreal from = m_dim->state() == QAbstractAnimation::Running ? m_dim->currentValue().toReal() : m_targetOpacity;
    m_targetOpacity = target;
    m_dim->stop();
    m_dim->setStartValue(from);
    m_dim->setEndValue(target);
    m_dim->start();
}

void DashboardBody::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_veil->setGeometry(rect());
}

StaffDashboardScreen::StaffDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_page(new ScrollingPage(this)),
      m_start([this] {
          m_body->teaser()->start();
          spawn(load(), QStringLiteral("dashboard start"));
      })
{
    setObjectName(QStringLiteral("staffDashboard"));
    fillWith(this, m_page);

    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, AppColors::sand);
    content->setPalette(palette);
    // The hero and the cards share one column, its edges the page's margin in from the
    // page's: the scroll bar, which lies over the page's edge, stays in the margin.
    // The cards keep room for their shadows, which the margin gives back.
    const QMargins room = dashboardCardShadowRoom();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(dashboardPageMargin - room.left(), dashboardPageTop, dashboardPageMargin - room.right(),
                               28);
    column->setSpacing(0);
    m_hero = new DashboardHero(container, content);
    auto* heroRow = new QHBoxLayout;
    heroRow->setContentsMargins(room.left(), 0, room.right(), 0);
    heroRow->addWidget(m_hero);
    column->addLayout(heroRow);
    m_host = new QWidget(content);
    auto* host = new QVBoxLayout(m_host);
    host->setContentsMargins(0, 18 - room.top(), 0, 0);
    host->setSpacing(0);
    column->addWidget(m_host);
    column->addStretch(1);

    // While a period switch has no figures, the spinner or the error shows in this card,
    // under the period picker, laid over the activity card's place: the way back stays
    // open and nothing on the page moves.
    m_periodContent = new QWidget;
    bareColumn(m_periodContent, 0);
    m_periodCard = new DashboardCard(activityCardTitle(), QString(), new DashboardPeriodPicker(container),
                                     m_periodContent, m_host);
    m_periodCard->setObjectName(QStringLiteral("dashboardPeriodCard"));
    m_periodCard->hide();
    m_spinner = new QWidget(m_host);
    auto* spinnerColumn = new QVBoxLayout(m_spinner);
    spinnerColumn->setContentsMargins(0, 60 - 18, 0, 0);
    spinnerColumn->addWidget(new ProgressSpinner(AppColors::primary, m_spinner), 0, Qt::AlignHCenter);
    m_spinner->setObjectName(QStringLiteral("dashboardSpinner"));
    m_noLibrary = new StaffNoLibraryView(container, m_host);
    m_body = new DashboardBody(container, m_host);
    for (QWidget* view : {m_spinner, m_noLibrary, static_cast<QWidget*>(m_body)}) {
        host->addWidget(view);
        view->hide();
    }
    for (QObject* watched : std::initializer_list<QObject*>{m_body, m_body->activity(), m_periodCard})
        watched->installEventFilter(this);
    m_page->setContent(content);
    m_refresh = new AppRefreshIndicator(m_page->scrollArea(), [this] { return load(); });

    m_state = container.listen(
        apiStaffDashboardNotifierProvider, this,
        [this](const ApiStatesModel<StaffDashboard>* previous, const ApiStatesModel<StaffDashboard>& next) {
            if (next.state == States::SessionExpired && (!previous || previous->state != States::SessionExpired))
                showSessionExpired(m_container);
            rebuild();
        });
    m_profile = container.watch(staffProfileProvider, this, [this](const auto&) { rebuild(); });
    m_selected = container.watch(selectedStaffLibraryProvider, this, [this](const auto&) { rebuild(); });
    rebuild();
}

QCoro::Task<void> StaffDashboardScreen::load()
{
    return m_container.notifier(apiStaffDashboardNotifierProvider).load();
}

bool StaffDashboardScreen::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "StaffDashboardScreen::eventFilter",
        [&] {
            // The place follows the activity card, and the card its own content's height.
            const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
            if ((moved && watched != m_periodCard)
                || (watched == m_periodCard && event->type() == QEvent::LayoutRequest))
                placePeriodCard();
            return QWidget::eventFilter(watched, event);
        },
        false);
}

void StaffDashboardScreen::placePeriodCard()
{
    if (m_periodCard->isHidden())
        return;
    // Over the activity card where the body has one, else over the body's top.
    ActivityCard* activity = m_body->activity();
    const QRect place = activity->isHidden() ? QRect(m_body->geometry().topLeft(), QSize(m_body->width(), 0))
                                             : QRect(activity->mapTo(m_host, QPoint()), activity->size());
    const int height = qMax(place.height(),
                            m_periodCard->hasHeightForWidth() ? m_periodCard->heightForWidth(place.width())
                                                              : m_periodCard->sizeHint().height());
    m_periodCard->setGeometry(QRect(place.topLeft(), QSize(place.width(), height)));
    m_periodCard->raise();
}

void StaffDashboardScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_start.shown(this);
}

MessageStateView* StaffDashboardScreen::errorView() const
{
    return m_view == DashboardView::Error ? static_cast<MessageStateView*>(m_error) : nullptr;
}

void StaffDashboardScreen::rebuild()
{
    const ApiStatesModel<StaffDashboard> state = m_container.read(apiStaffDashboardNotifierProvider);
    if (state.data) {
        m_kept = state.data;
        m_keptFor = m_container.notifier(apiStaffDashboardNotifierProvider).answeredChoice();
    }
    // The kept figures show only under the library and period they were asked for:
    // while a switch loads, or after it failed, the screen has none for what it names.
    const StaffDashboardChoice named = shownStaffDashboardChoice(m_container);
    const std::optional<StaffDashboard> shown = m_kept && m_keptFor == named ? m_kept : std::nullopt;
    const std::optional<StaffProfile> profile = m_container.read(staffProfileProvider);
    const bool hasLibraries = profile && !profile->libraries.isEmpty();
    const DashboardView view = chooseDashboardView(shown.has_value(), state.state, hasLibraries);
    m_hero->showFor(shown, profile);
    // The period picker the keyboard chose with may give way to its twin on the card
    // that stands in while the period loads, or back: the focus goes along.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const bool pickerHadFocus = focus && qobject_cast<DashboardPeriodPicker*>(focus->parentWidget());
    // Held by the screen meanwhile: a segment that hid with the focus would hand it on,
    // and the page would scroll to wherever it landed.
    if (pickerHadFocus)
        setFocus(Qt::OtherFocusReason);

    // Figures of this library for another period: the way back to that period stays open.
    // The page keeps its height and the cards their places, blank, so the picker stays
    // where it was clicked and the page where it was scrolled to.
    const bool periodSwitch = !shown && m_keptFor && m_keptFor->libraryId == named.libraryId;
    m_hero->keepNumbersPlace(periodSwitch);
    QSizePolicy bodyPolicy = m_body->sizePolicy();
    bodyPolicy.setRetainSizeWhenHidden(periodSwitch);
    m_body->setSizePolicy(bodyPolicy);
    QWidget* place = periodSwitch ? m_periodContent : m_host;
    if (m_spinner->parentWidget() != place)
        place->layout()->addWidget(m_spinner);
    if (view == DashboardView::Error
        && (!m_error || m_view != DashboardView::Error || m_errorMessage != state.message
            || m_error->parentWidget() != place)) {
        delete m_error;
        m_errorMessage = state.message;
        auto* error = new MessageStateView(
            AppIcon::ErrorOutline,
            tr2(QStringLiteral("Couldn't load the dashboard."), QStringLiteral("ڈیش بورڈ لوڈ نہیں ہو سکا۔")),
            {.message = state.message,
             .actionLabel = tr2(QStringLiteral("Try again"), QStringLiteral("دوبارہ کوشش کریں")),
             .onAction = [this] { spawn(load(), QStringLiteral("dashboard retry")); }},
            place);
        error->setObjectName(QStringLiteral("dashboardError"));
        place->layout()->addWidget(error);
        m_error = error;
    } else if (view != DashboardView::Error && m_error) {
        m_error->deleteLater();
        m_error->hide();
        m_error = nullptr;
    }
    m_periodCard->setVisible(periodSwitch);
    m_spinner->setVisible(view == DashboardView::Spinner);
    m_noLibrary->setVisible(view == DashboardView::NoLibrary);
    m_body->setVisible(view == DashboardView::Body);
    if (m_error)
        m_error->setVisible(view == DashboardView::Error);
    if (shown && view == DashboardView::Body)
        m_body->setDashboard(*shown);
    m_body->setReloading(state.state == States::Loading);
    placePeriodCard();
    m_view = view;
    if (pickerHadFocus && !(focus && focus->isVisible()))
        for (DashboardPeriodPicker* picker : findChildren<DashboardPeriodPicker*>())
            if (picker->isVisible() && picker->selected() >= 0)
                picker->segments().at(picker->selected())->setFocus(Qt::OtherFocusReason);
}
