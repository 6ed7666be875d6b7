/*
 * Shows one library's page and keeps it in step with two watched values, the library's bundle and
 * the system content. The first show starts both watches. From then on a change to either one is
 * stored in a field and passes through render(), which leaves an equal page alone or has the async
 * body build a new one. The build records what it was made from in m_shown, and join() works from
 * that record.
 */
#include "views/reader/libraries/library_detail_screen.h"

#include "l10n/app_localizations.h"
#include "models/membership_route_args.h"
#include "providers/shell_state.h"
#include "repository/system_content_repository.h"
#include "route/route_names.h"
#include "toolkit/async.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "views/common/reader_page.h"
#include "views/reader/libraries/library_detail_body.h"
#include "widgets/app_refresh_indicator.h"
#include "widgets/bare_layout.h"
#include "widgets/detail_parts.h"
#include "widgets/headers.h"
#include "widgets/sign_in_gate.h"

#include <QBoxLayout>
#include <QScrollArea>

LibraryDetailScreen::LibraryDetailScreen(ProviderContainer& container, qint64 libraryId, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_libraryId(libraryId),
      m_header(new SubPageHeader(QStringLiteral("Library"), this)),
      m_body(new AsyncDetailBody({.icon = AppIcon::LocalLibrary,
                                  .errorTitle = QStringLiteral("Couldn’t load this library."),
                                  .notFoundTitle = tr2(QStringLiteral("This library is no longer available."),
                                                       QStringLiteral("یہ لائبریری اب دستیاب نہیں ہے۔")),
                                  .onRetry = [this] { m_container.invalidate(libraryDetailProvider(m_libraryId)); }},
                                 this))
{
    // Nothing is requested here: m_value starts as loading and the watches begin in showEvent().
    // The retry given to the body invalidates the same provider that is watched there.
    setObjectName(QStringLiteral("libraryDetailScreen"));
    auto* page = bareColumn(this, 0);
    page->addWidget(m_header);
    page->addWidget(m_body, 1);
    m_header->takeBackKeysOf(this);
}

void LibraryDetailScreen::showEvent(QShowEvent* event)
{
    runGuarded("LibraryDetailScreen::showEvent", [&] {
        QWidget::showEvent(event);
        // The bundle loads once the page is shown: a page made and never shown asks
        // nothing.
        if (m_watching)
            return;
        // Set before the watches are made, so later shows return above and the two subscriptions
        // stay as they are.
        m_watching = true;
        // The feedback call waits for the system content; until then, and when it
        // fails, it stays hidden.
        m_systemContent
            = m_container.watch(systemContentProvider, this, [this](const AsyncValue<SystemContentResponse>& value) {
                  // Loading and failure count as false. Going from loading to a value with the
                  // call switched off is false to false, so nothing is rendered again.
                  const bool enabled = value.hasValue() && value.value()->data.feedback.libraryFeedback;
                  if (enabled == m_feedbackEnabled)
                      return;
                  m_feedbackEnabled = enabled;
                  render();
              });
        const AsyncValue<SystemContentResponse> content = m_container.read(systemContentProvider);
        // Set directly, without render(): detailChanged() below then renders with the flag already
        // in place.
        m_feedbackEnabled = content.hasValue() && content.value()->data.feedback.libraryFeedback;
        m_detail = m_container.watch(libraryDetailProvider(m_libraryId), this,
                                     [this](const AsyncValue<LibraryDetailData>& value) { detailChanged(value); });
        detailChanged(m_container.read(libraryDetailProvider(m_libraryId)));
    });
}

// Null while loading, an error or the not-found message shows. render() depends on this to tell
// whether there is a page to keep.
LibraryDetailBody* LibraryDetailScreen::content() const
{
    return m_body->shows() == AsyncDetailBody::Shows::Content ? qobject_cast<LibraryDetailBody*>(m_body->content())
                                                              : nullptr;
}

void LibraryDetailScreen::detailChanged(const AsyncValue<LibraryDetailData>& value)
{
    // Kept in a field because render() also runs when just the feedback flag changes, with no new
    // bundle passed in.
    m_value = value;
    render();
}

void LibraryDetailScreen::render()
{
    // This screen does not watch the user, so the value is compared with m_shownSignedIn at each
    // render.
    const bool signedIn = m_container.read(currentUserProvider).has_value();
    const AsyncValue<LibraryDetailData> value = m_value;
    // The same bundle again (a refresh that changed nothing) keeps the page as it is,
    // scrolled where the reader left it.
    if (value.hasValue() && !value.isLoading() && !value.hasError() && m_shown == *value.value()
        && m_shownFeedback == m_feedbackEnabled && m_shownSignedIn == signedIn && content())
        return;
    m_body->setValue(value, [this, signedIn](const LibraryDetailData& data) -> QWidget* {
        // The three records are written inside the builder, so they change when a page is really
        // built and always describe that page.
        m_shown = data;
        m_shownFeedback = m_feedbackEnabled;
        m_shownSignedIn = signedIn;
        auto* body = new LibraryDetailBody(
            m_container, data,
            {.feedbackEnabled = m_feedbackEnabled, .onJoin = [this](const std::optional<QString>& planId) {
                 spawn(join(planId), QStringLiteral("LibraryDetailScreen join"));
             }});
        // Tied to this body's scroll area, so each new body needs its own indicator.
        new AppRefreshIndicator(body->scrollArea(), [this] { return refresh(); });
        return body;
    });
    // With no content showing, the record is dropped. join() then does nothing, and the next
    // bundle builds a page even if it equals the last one.
    if (!content())
        m_shown.reset();
}

QCoro::Task<void> LibraryDetailScreen::refresh()
{
    ProviderContainer& container = m_container;
    const qint64 id = m_libraryId;
    // Comes before the future is asked for, so that the wait is for the new load and not for the
    // value already held.
    container.invalidate(libraryDetailProvider(id));
    try {
        co_await container.future(libraryDetailProvider(id));
    } catch (...) {
        // The failure shows on the page.
    }
}

// The plan id is taken by value: the coroutine keeps its own copy while suspended, when the
// caller's reference may be gone.
QCoro::Task<void> LibraryDetailScreen::join(std::optional<QString> planId)
{
    if (!m_shown)
        co_return;
    const LibraryDetailData data = *m_shown;
    const std::optional<qint64> id = wholeNumberOf(data.library.id);
    if (!id)
        co_return;
    if (!m_container.read(currentUserProvider)) {
        // Signing in does not carry on to the subscribe page; the reader asks to join again from
        // there.
        co_await SignInGate::signIn(this);
        co_return;
    }
    Navigator* stack = Navigator::of(this);
    if (!stack)
        co_return;
    const SubscribeArgs args{.libraryId = *id,
                             .libraryDisplayName = data.library.name.value_or(QString()),
                             .plans = data.plans.value_or(QList<MembershipPlan>()),
                             .planId = planId};
    QPointer<LibraryDetailScreen> self(this);
    // The result may hold another type or nothing. toBool() alone would also turn the number 1
    // into true, so the type is checked as well below.
    const QVariant result = co_await stack->pushNamed(RouteNames::subscribe, QVariant::fromValue(args));
    // The screen may have been destroyed while the other page was open. The pointer is tested
    // first because the second test, and the reload after it, need a living object.
    if (!self || !Navigator::isRouted(this))
        co_return;
    // Only a request that was sent reloads the page (its new membership then shows).
    if (result.metaType() == QMetaType::fromType<bool>() && result.toBool())
        m_container.invalidate(libraryDetailProvider(m_libraryId));
}
