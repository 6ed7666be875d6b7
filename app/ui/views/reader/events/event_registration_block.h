#pragma once

#include "models/event.h"
#include "widgets/badges.h"

#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class AppLabel;
class InfoNote;
class ProofPreview;
class QVBoxLayout;

// What the registration part of an event's page offers, the first that holds.
enum class RegistrationCase
{
    SignIn,  // nobody is signed in
    Registered,  // the library took the reader's registration
    Pending,  // it is deciding on it
    Rejected,  // it turned it down
    Full,
    Closed,
    Form,  // the reader may register
};

RegistrationCase registrationCaseOf(const Event& event, bool signedIn);

// The registration part of an event's page: the reader's standing, a note why no one
// can register, or the form (a paid event asks for a picture of the payment). It only
// shows; the page acts on its requests and tells it the proof's state.
class EventRegistrationBlock : public QWidget
{
    Q_OBJECT

public:
    EventRegistrationBlock(const Event& event, bool signedIn, QWidget* parent = nullptr);

    RegistrationCase shownCase() const { return m_case; }
    // The standing pill's text or the note's text; empty when neither shows.
    QString statusText() const;

    // The chosen proof (none: not chosen) and the message in the proof's error place
    // (none: hidden). Only a paid event's form shows them.
    void setProof(const std::optional<QString>& path, const std::optional<QString>& error);
    ProofPreview* preview() const { return m_preview; }
    std::optional<QString> proofError() const;

    AppButton* signInButton() const { return m_signIn; }
    AppButton* chooseImageButton() const { return m_choose; }
    AppButton* registerButton() const { return m_register; }

Q_SIGNALS:
    void signInRequested();
    void chooseProofRequested();
    void registerRequested();

private:
    void buildForm(const Event& event);

    RegistrationCase m_case;
    QVBoxLayout* m_column;
    PillBadge* m_pill = nullptr;
    InfoNote* m_note = nullptr;
    AppButton* m_signIn = nullptr;
    QVBoxLayout* m_previewSlot = nullptr;
    ProofPreview* m_preview = nullptr;
    AppButton* m_choose = nullptr;
    AppLabel* m_proofError = nullptr;
    AppButton* m_register = nullptr;
};
