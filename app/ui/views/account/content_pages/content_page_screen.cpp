#include "views/account/content_pages/content_page_screen.h"

#include "l10n/app_localizations.h"
#include "repository/system_content_repository.h"
#include "theme/app_colors.h"
#include "theme/screen_util.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "utils/external_links.h"
#include "views/account/content_pages/content_page_parts.h"
#include "widgets/bare_layout.h"
#include "widgets/headers.h"
#include "widgets/message_state_view.h"
#include "widgets/progress_spinner.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace {

// Asks the service for the documents again; done when the new answer (or failure) is in.
QCoro::Task<void> reloadDocuments(ProviderContainer& container)
{
    container.invalidate(systemContentProvider);
    try {
        co_await container.future(systemContentProvider);
    } catch (...) {
        // The page shows the failure from the provider's state.
    }
}

// A state centred in the page's body.
QWidget* centred(QWidget* state)
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(int(24_w), int(24_h), int(24_w), int(24_h));
    column->addStretch(1);
    column->addWidget(state, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return holder;
}

}  // namespace

ContentPageScreen::ContentPageScreen(ProviderContainer& container, ContentPageType type, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_type(type),
      m_header(new SubPageHeader(fallbackTitle(type), this)),
      m_bodyHolder(new QWidget(this))
{
    setObjectName(QStringLiteral("contentPageScreen"));
    m_header->setObjectName(QStringLiteral("contentPageHeader"));
    // Keys reach the page once it is opened, for Escape and Alt+Left.
    setFocusPolicy(Qt::ClickFocus);
    m_header->takeBackKeysOf(this);
    setAutoFillBackground(true);
    QPalette sand = palette();
    sand.setColor(QPalette::Window, AppColors::sand);
    setPalette(sand);

    bareColumn(m_bodyHolder);
    auto* column = bareColumn(this, 0);
    column->addWidget(m_header);
    column->addWidget(m_bodyHolder, 1);

    m_content = container.watch(systemContentProvider, this,
                                [this](const AsyncValue<SystemContentResponse>& content) { showContent(content); });
    showContent(container.read(systemContentProvider));
}

QString ContentPageScreen::fallbackTitle(ContentPageType type)
{
    switch (type) {
    case ContentPageType::Terms:
        return tr2(QStringLiteral("Terms of Use"), QStringLiteral("استعمال کی شرائط"));
    case ContentPageType::Privacy:
        return tr2(QStringLiteral("Privacy Notice"), QStringLiteral("رازداری نوٹس"));
    case ContentPageType::Help:
        return tr2(QStringLiteral("Help & Support"), QStringLiteral("مدد اور معاونت"));
    case ContentPageType::About:
        return tr2(QStringLiteral("About ZARVO"), QStringLiteral("ZARVO کے بارے میں"));
    }
    return {};
}

QString ContentPageScreen::title() const
{
    return m_header->title();
}

ContentBody* ContentPageScreen::body() const
{
    return m_shows == Shows::Document ? qobject_cast<ContentBody*>(m_body.data()) : nullptr;
}

MessageStateView* ContentPageScreen::stateView() const
{
    if (m_shows != Shows::Error && m_shows != Shows::Unavailable)
        return nullptr;
    return m_body ? m_body->findChild<MessageStateView*>() : nullptr;
}

void ContentPageScreen::showContent(const AsyncValue<SystemContentResponse>& content)
{
    // The title follows the last answer, also while it loads again.
    std::optional<ContentDocument> document;
    if (content.hasValue())
        document = content.value()->data.page(m_type);
    const bool titled = document && document->title && !document->title->isEmpty();
    m_header->setTitle(titled ? *document->title : fallbackTitle(m_type));

    if (content.isLoading()) {
        // A pull to refresh keeps the document in place until the new answer is in;
        // anything else (the first load, "Try again") shows the spinner.
        if (content.isRefreshing() && content.hasValue() && m_shows == Shows::Document)
            return;
        auto* spinner = new ProgressSpinner;
        spinner->setObjectName(QStringLiteral("contentSpinner"));
        replaceBody(centred(spinner), Shows::Loading);
        return;
    }
    if (content.hasError()) {
        auto* failure = new MessageStateView(
            AppIcon::InfoOutline,
            tr2(QStringLiteral("Couldn’t load this page."), QStringLiteral("یہ صفحہ لوڈ نہیں ہو سکا۔")),
            {.actionLabel = tr2(QStringLiteral("Try again"), QStringLiteral("دوبارہ کوشش کریں")),
             .onAction = [this] { m_container.invalidate(systemContentProvider); }});
        failure->setObjectName(QStringLiteral("contentError"));
        replaceBody(centred(failure), Shows::Error);
        return;
    }
    if (!document) {
        auto* note = new MessageStateView(AppIcon::InfoOutline, documentUnavailableText());
        note->setObjectName(QStringLiteral("contentUnavailable"));
        replaceBody(centred(note), Shows::Unavailable);
        return;
    }
    // The same answer told again leaves the page (and its scroll position) as it is.
    if (m_shows == Shows::Document && m_document == document)
        return;
    m_document = document;
    ProviderContainer& container = m_container;
    replaceBody(new ContentBody(*document, m_type == ContentPageType::Help, container.read(externalLinksProvider),
                                [&container] { return reloadDocuments(container); }),
                Shows::Document);
}

void ContentPageScreen::replaceBody(QWidget* next, Shows shows)
{
    const bool focusInside = hasFocus() || (m_body && m_body->isAncestorOf(focusWidget()));
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = next;
    m_shows = shows;
    m_bodyHolder->layout()->addWidget(next);
    // Shown now, not at the next turn of the event loop: the page is whole at once.
    if (m_bodyHolder->isVisible())
        next->show();
    // The keyboard scrolls a document; Escape still reaches the page.
    auto* body = qobject_cast<ContentBody*>(next);
    QWidget* focusTarget = body ? static_cast<QWidget*>(body->scrollArea()) : this;
    setFocusProxy(body ? focusTarget : nullptr);
    if (focusInside)
        focusTarget->setFocus(Qt::OtherFocusReason);
}
