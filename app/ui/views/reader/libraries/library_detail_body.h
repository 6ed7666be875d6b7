#pragma once

#include "models/membership.h"
#include "providers/discovery_state.h"
#include "toolkit/provider.h"
#include "widgets/page_scaffolds.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AppButton;
class EventCard;
class ImageLoader;
class TapCard;

// Where the reader stands with a library: a member (an active membership), a request
// waiting for the library, or neither.
enum class MembershipStanding
{
    None,
    Member,
    Pending
};
MembershipStanding standingOf(const std::optional<Membership>& membership);

struct LibraryDetailBodyOptions
{
    bool feedbackEnabled = false;
    // Asked to join, for a plan (its id as the plan holds it) or in general.
    std::function<void(const std::optional<QString>& planId)> onJoin = {};
};

// A library's page once its bundle is in: picture, name, badges, about, location and
// contact, membership plans, its first titles, upcoming events and the feedback call.
// Service texts are shown as plain text.
class LibraryDetailBody : public ScrollingPage
{
    Q_OBJECT

public:
    LibraryDetailBody(ProviderContainer& container, const LibraryDetailData& data,
                      const LibraryDetailBodyOptions& options, QWidget* parent = nullptr);

    const LibraryDetailData& data() const { return m_data; }
    // Null when none is shown.
    QString membershipBadge() const;
    QStringList catalogueBadges() const;
    QList<TapCard*> planCards() const { return m_planCards; }
    // "Join this library" or "Sign in to join"; null when not offered.
    AppButton* joinButton() const { return m_join; }
    // The "Sign in" of plans that need an account; null otherwise.
    AppButton* plansSignInButton() const { return m_plansSignIn; }
    QList<TapCard*> bookRows() const { return m_bookRows; }
    AppButton* browseButton() const { return m_browse; }
    AppButton* directionsButton() const { return m_directions; }
    QList<EventCard*> eventCards() const { return m_eventCards; }
    // The feedback call's button; null when the call is not shown.
    AppButton* feedbackButton() const { return m_feedback; }

private:
    QWidget* buildHeading();
    QWidget* buildContact();
    QWidget* buildPlans();
    QWidget* buildPlanCard(const MembershipPlan& plan, bool tappable);
    QWidget* buildBooks();
    QWidget* buildBookRow(const Book& book);
    QWidget* buildEvents();
    QWidget* buildFeedback(qint64 libraryId);
    void push(const QString& route, const QVariant& argument);

    ProviderContainer& m_container;
    LibraryDetailData m_data;
    LibraryDetailBodyOptions m_options;
    std::shared_ptr<ImageLoader> m_loader;
    MembershipStanding m_standing;
    QString m_place;
    QString m_badge;
    QStringList m_catalogueBadges;
    QList<TapCard*> m_planCards;
    QList<TapCard*> m_bookRows;
    QList<EventCard*> m_eventCards;
    AppButton* m_join = nullptr;
    AppButton* m_plansSignIn = nullptr;
    AppButton* m_browse = nullptr;
    AppButton* m_directions = nullptr;
    AppButton* m_feedback = nullptr;
};
