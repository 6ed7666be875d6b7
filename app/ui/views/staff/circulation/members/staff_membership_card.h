#pragma once

// The card of one membership on the memberships screen: a request (plan, payment
// proof, Reject and Approve) or a member (card number, facts, reason, Mark inactive
// or Reactivate). The card only shows and reports its buttons: what they do, and
// whether the membership is busy, belong to the screen.
#include "models/staff/staff_membership.h"
#include "views/staff/circulation/members/staff_membership_looks.h"
#include "views/staff/common/staff_card.h"

#include <QList>
#include <QPair>
#include <QPointer>

#include <functional>
#include <memory>

class AppButton;
class QBoxLayout;
class AppLabel;
class ImageLoader;
class PillBadge;
class StaffFactStrip;
class StaffPlanPanel;
class StaffProofTile;
class StaffReasonNote;

// A button of a membership card.
enum class StaffMembershipAction
{
    None,
    Reject,
    Approve,
    Proof,
    Deactivate,
    Reactivate,
};

class StaffMembershipCard : public StaffCard
{
    Q_OBJECT

public:
    static constexpr int stripeHeight = 4;
    static constexpr int requestButtonHeight = 44;  // also Reactivate
    static constexpr int deactivateButtonHeight = 40;

    // The height of the card of a membership at a width, as it lays itself out, worked
    // out without making it: a list measures every row so.
    static int heightFor(const StaffMembership& membership, int width, Qt::LayoutDirection direction);

    StaffMembershipCard(std::shared_ptr<ImageLoader> loader, const StaffMembership& membership, bool busy,
                        std::function<void(StaffMembershipAction)> onAction, QWidget* parent = nullptr);

    const StaffMembership& membership() const { return m_membership; }
    bool isBusy() const { return m_busy; }
    const StaffMembershipLook& look() const { return m_look; }
    bool isRequest() const { return staffIsMembershipRequest(m_membership); }

    PillBadge* pill() const { return m_pill; }
    AppLabel* contactLine() const { return m_contact; }  // null without email and phone
    StaffPlanPanel* planPanel() const { return m_plan; }  // requests
    StaffProofTile* proofTile() const { return m_proof; }  // with a receipt
    QWidget* proofWarning() const { return m_proofWarning; }  // a priced request without one
    AppLabel* libraryLine() const { return m_libraryLine; }  // null without library and date
    StaffCardNumber* cardNumber() const { return m_number; }
    StaffFactStrip* facts() const { return m_facts; }  // members
    StaffReasonNote* reasonNote() const { return m_reason; }
    AppButton* button(StaffMembershipAction action) const;
    // The action buttons the card has, in order.
    QList<AppButton*> actionButtons() const;

    // The button under a point of the card (laid out at its present size).
    StaffMembershipAction actionAt(const QPoint& position) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildHeader(QBoxLayout* column);
    void buildRequest(QBoxLayout* column);
    void buildMember(QBoxLayout* column);
    AppButton* addButton(StaffMembershipAction action, AppButton* button);

    std::shared_ptr<ImageLoader> m_loader;
    StaffMembership m_membership;
    StaffMembershipLook m_look;
    bool m_busy;
    std::function<void(StaffMembershipAction)> m_onAction;
    PillBadge* m_pill = nullptr;
    AppLabel* m_contact = nullptr;
    StaffPlanPanel* m_plan = nullptr;
    StaffProofTile* m_proof = nullptr;
    QWidget* m_proofWarning = nullptr;
    AppLabel* m_libraryLine = nullptr;
    StaffCardNumber* m_number = nullptr;
    StaffFactStrip* m_facts = nullptr;
    StaffReasonNote* m_reason = nullptr;
    QList<QPair<StaffMembershipAction, AppButton*>> m_buttons;
};
