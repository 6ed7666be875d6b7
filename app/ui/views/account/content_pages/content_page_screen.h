#pragma once

#include "models/content_page_type.h"
#include "models/system_content.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"

#include <QPointer>
#include <QWidget>

class ContentBody;
class MessageStateView;
class SubPageHeader;

// "/content_page": one of the service's standing documents (terms, privacy, help,
// about) as a page of cards under its title. The documents load once for the whole run
// and are shared with the member drawer; the page follows them, shows a spinner while
// they first load, an error with "Try again" when they fail, and a note when the
// service has no such document. Back, Escape, Alt+Left and the mouse's back button
// close it.
class ContentPageScreen : public QWidget
{
    Q_OBJECT

public:
    enum class Shows
    {
        Loading,
        Error,
        Unavailable,
        Document
    };

    ContentPageScreen(ProviderContainer& container, ContentPageType type, QWidget* parent = nullptr);

    ContentPageType type() const { return m_type; }
    Shows shows() const { return m_shows; }
    QString title() const;
    SubPageHeader* header() const { return m_header; }
    // The document's body while it shows; null otherwise.
    ContentBody* body() const;
    // The error or the note; null otherwise.
    MessageStateView* stateView() const;

    // The header's title when the document has none: "Terms of Use" and the others.
    static QString fallbackTitle(ContentPageType type);

private:
    void showContent(const AsyncValue<SystemContentResponse>& content);
    void replaceBody(QWidget* next, Shows shows);

    ProviderContainer& m_container;
    ContentPageType m_type;
    SubPageHeader* m_header;
    QWidget* m_bodyHolder;
    QPointer<QWidget> m_body;
    // The document the body was built from.
    std::optional<ContentDocument> m_document;
    Shows m_shows = Shows::Loading;
    Subscription m_content;
};
