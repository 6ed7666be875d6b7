#pragma once

#include "providers/discovery_state.h"
#include "toolkit/async_value.h"
#include "toolkit/provider.h"

#include <QPointer>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class AsyncDetailBody;
class LibraryDetailBody;
class SubPageHeader;

// "/library_detail": one library for a reader, with where they stand there, its plans
// and the way to join, its first titles, upcoming events and the feedback call.
// Everything comes from the library's bundle; signing in or out reloads it.
class LibraryDetailScreen : public QWidget
{
    Q_OBJECT

public:
    LibraryDetailScreen(ProviderContainer& container, qint64 libraryId, QWidget* parent = nullptr);

    qint64 libraryId() const { return m_libraryId; }
    SubPageHeader* header() const { return m_header; }
    AsyncDetailBody* body() const { return m_body; }
    // The library's content while it shows; null otherwise.
    LibraryDetailBody* content() const;

    // Loads the bundle again and completes when its new value is in.
    QCoro::Task<void> refresh();
    // Joins with a plan, or in general: a guest signs in first; a reader goes to the
    // subscribe page, and the bundle loads again when it reports a request sent.
    QCoro::Task<void> join(std::optional<QString> planId);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void detailChanged(const AsyncValue<LibraryDetailData>& value);
    void render();

    ProviderContainer& m_container;
    qint64 m_libraryId;
    SubPageHeader* m_header;
    AsyncDetailBody* m_body;
    AsyncValue<LibraryDetailData> m_value = AsyncValue<LibraryDetailData>::loading();
    bool m_feedbackEnabled = false;
    // What the content was built from, so the same bundle does not build it again.
    std::optional<LibraryDetailData> m_shown;
    bool m_shownFeedback = false;
    bool m_shownSignedIn = false;
    bool m_watching = false;
    Subscription m_detail;
    Subscription m_systemContent;
};
