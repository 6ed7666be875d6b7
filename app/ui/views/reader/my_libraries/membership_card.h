#pragma once

#include "models/membership.h"
#include "widgets/badges.h"
#include "widgets/decorated_box.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class AppButton;
class AppLabel;
class ImageLoader;

// One membership in My libraries: the library's picture, name, status and place, the
// plan with its length, the member's name and number, the validity and the borrowing
// allowance, and the ways on: the library's books, the membership card and directions.
// The card itself takes no click; every button works whatever the status.
class MembershipCard : public DecoratedBox
{
    Q_OBJECT

public:
    MembershipCard(std::shared_ptr<ImageLoader> loader, const Membership& membership,
                   const std::optional<QString>& memberName, QWidget* parent = nullptr);

    // The status pill's text and tone for a membership, as of Clock's now.
    static std::pair<QString, PillTone> statusOf(const Membership& membership);
    // The plan's name ("Membership" without one) and its length in months or days.
    static QString planTitle(const MembershipPlan& plan);

    const Membership& membership() const { return m_membership; }
    PillBadge* statusPill() const { return m_status; }
    // Null unless the membership is active.
    PillBadge* memberPill() const { return m_memberPill; }
    // Empty when the card shows no place line.
    QString placeText() const;
    QString planText() const;
    // The plan panel's lines under its title, in order.
    QStringList detailLines() const;
    AppButton* browseButton() const { return m_browse; }
    AppButton* viewMembershipButton() const { return m_viewMembership; }
    AppButton* directionsButton() const { return m_directions; }

Q_SIGNALS:
    void browseRequested();
    void viewMembershipRequested();
    void directionsRequested();

private:
    Membership m_membership;
    PillBadge* m_status = nullptr;
    PillBadge* m_memberPill = nullptr;
    AppLabel* m_place = nullptr;
    AppLabel* m_plan = nullptr;
    QList<AppLabel*> m_details;
    AppButton* m_browse = nullptr;
    AppButton* m_viewMembership = nullptr;
    AppButton* m_directions = nullptr;
};
