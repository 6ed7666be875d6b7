/*
 * Builds the registration part of an event's page: a sign-in button, a status pill, a note or the
 * form. registrationCaseOf picks one case in the constructor and nothing here changes it
 * afterwards, so a new status or a sign-in needs a new block. Widgets that belong to other cases
 * are not made, which is why the later methods test their pointers first. The block sends nothing
 * itself: its buttons emit signals, and the owner hands the chosen proof and any error back
 * through setProof.
 */
#include "views/reader/events/event_registration_block.h"

#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "views/common/reader_page.h"
#include "views/reader/events/event_card.h"
#include "views/common/proof_preview.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/buttons.h"
#include "widgets/notes.h"

#include <QBoxLayout>

namespace {

AppLabel* line(const QString& text, const TextStyle& style, const char* name, QWidget* parent)
{
    auto* label = new AppLabel(text, style, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    readInOwnDirection(label);
    return label;
}

}  // namespace

// The first match wins. Sign-in comes first because a registration status belongs to a reader, and
// the reader's status comes before the event's state: an approved reader of a full event gets
// Registered, not Full. A missing or unlisted status falls through to the event's flags, and
// missing flags lead to the form.
RegistrationCase registrationCaseOf(const Event& event, bool signedIn)
{
    if (!signedIn)
        return RegistrationCase::SignIn;
    // Lowered for the two comparisons below; isRegisteredStatus ignores letter case by itself.
    const QString status = event.ownRegistrationStatus.value_or(QString()).toLower();
    if (isRegisteredStatus(status))
        return RegistrationCase::Registered;
    if (status == QLatin1String("pending"))
        return RegistrationCase::Pending;
    if (status == QLatin1String("rejected"))
        return RegistrationCase::Rejected;
    if (event.fullyBooked == true)
        return RegistrationCase::Full;
    if (event.registrationOpen == false)
        return RegistrationCase::Closed;
    return RegistrationCase::Form;
}

EventRegistrationBlock::EventRegistrationBlock(const Event& event, bool signedIn, QWidget* parent)
    : QWidget(parent),
      m_case(registrationCaseOf(event, signedIn)),
      m_column(bareColumn(this, int(10_h)))
{
    setObjectName(QStringLiteral("eventRegistration"));

    const auto addPill = [this](const QString& text, PillTone tone) {
        m_pill = new PillBadge(ownReadingOrder(text), tone, this);
        m_pill->setObjectName(QStringLiteral("registrationPill"));
        auto* row = bareRow();
        row->addWidget(m_pill);
        // The stretch takes up the rest of the row, so the pill keeps its own width instead of
        // filling the column.
        row->addStretch(1);
        m_column->addLayout(row);
    };
    const auto addNote = [this](const QString& text) {
        m_note = new InfoNote(text, {.icon = AppIcon::InfoOutline}, this);
        m_note->setObjectName(QStringLiteral("registrationNote"));
        m_column->addWidget(m_note);
    };

    switch (m_case) {
    case RegistrationCase::SignIn:
        m_signIn = new AppButton(QStringLiteral("Sign in to register"), AppButtonStyle::Primary, this);
        m_signIn->setObjectName(QStringLiteral("signInToRegister"));
        connect(m_signIn, &QAbstractButton::clicked, this, &EventRegistrationBlock::signInRequested);
        m_column->addWidget(m_signIn);
        break;
    case RegistrationCase::Registered:
        addPill(QStringLiteral("You’re registered"), PillTone::Dark);
        break;
    case RegistrationCase::Pending:
        addPill(QStringLiteral("Registration pending review"), PillTone::Amber);
        break;
    case RegistrationCase::Rejected:
        addPill(QStringLiteral("Registration not approved"), PillTone::Outline);
        break;
    case RegistrationCase::Full:
        addNote(QStringLiteral("This event is full"));
        break;
    case RegistrationCase::Closed: {
        // A reason made only of spaces counts as none and gives way to the fixed text. It is read
        // in this case alone: a full event says that it is full, whatever its reason.
        const QString reason = event.registrationUnavailableReason.value_or(QString()).trimmed();
        addNote(reason.isEmpty() ? QStringLiteral("Registration is closed") : reason);
        break;
    }
    case RegistrationCase::Form:
        buildForm(event);
        break;
    }
}

void EventRegistrationBlock::buildForm(const Event& event)
{
    // A free event gets just the register button. The proof widgets then stay unmade, and setProof
    // and proofError return early on that.
    if (!event.freeEntry) {
        auto* proof = new QWidget(this);
        proof->setObjectName(QStringLiteral("paymentProof"));
        auto* column = bareColumn(proof, int(8_h));
        column->addWidget(
            line(QStringLiteral("Payment proof"),
                 appTextStyle(TypeScale::rowTitle, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}),
                 "paymentProofLabel", proof));
        column->addWidget(line(QStringLiteral("Pay %1 to the library, then add a photo or screenshot of the receipt.")
                                   .arg(EventCardTexts::price(event)),
                               appTextStyle(TypeScale::bodySmall, {.color = AppColors::muted}), "paymentProofHint",
                               proof));
        // An empty layout that holds the preview's place between the hint and the button; setProof
        // fills it later without having to work out a position.
        m_previewSlot = bareColumn();
        column->addLayout(m_previewSlot);
        m_choose = new AppButton(QStringLiteral("Choose image"), AppButtonStyle::Outline,
                                 {.icon = AppIcon::PhotoCamera}, proof);
        m_choose->setObjectName(QStringLiteral("chooseProofButton"));
        connect(m_choose, &QAbstractButton::clicked, this, &EventRegistrationBlock::chooseProofRequested);
        column->addWidget(m_choose);
        m_proofError
            = line(QString(), appTextStyle(TypeScale::label, {.color = AppColors::errorText}), "proofError", proof);
        // Hidden explicitly, since a child widget otherwise appears together with its parent.
        // proofError() also relies on this to tell that there is no error.
        m_proofError->hide();
        column->addWidget(m_proofError);
        m_column->addWidget(proof);
    }
    // Not disabled while a proof is missing: the owner checks that at the click and answers with
    // an error through setProof.
    m_register = new AppButton(QStringLiteral("Register"), AppButtonStyle::Primary, this);
    m_register->setObjectName(QStringLiteral("registerButton"));
    connect(m_register, &QAbstractButton::clicked, this, &EventRegistrationBlock::registerRequested);
    m_column->addWidget(m_register);
}

// A case adds either a pill or a note, not both, so the order of the tests does not matter. The
// sign-in button and the form have neither and give an empty text.
QString EventRegistrationBlock::statusText() const
{
    if (m_pill)
        return m_pill->text();
    if (m_note)
        return m_note->text();
    return {};
}

void EventRegistrationBlock::setProof(const std::optional<QString>& path, const std::optional<QString>& error)
{
    // The choose button stands for the whole proof part: the preview slot and the error label are
    // made in the same branch of buildForm, so one test covers all three.
    if (!m_choose)
        return;
    // A preview of the same path is kept, so a call that changes only the error does not build the
    // picture again. Going from "a.jpg" to "b.jpg" deletes the old preview, which also takes it
    // out of its layout; the pointer must then be cleared, because the next test reads it to
    // decide whether to make a new one.
    if (m_preview && (!path || m_preview->path() != *path)) {
        delete m_preview;
        m_preview = nullptr;
    }
    if (path && !m_preview) {
        // Its parent is the proof box that holds the button, the same widget the slot's layout
        // belongs to.
        m_preview = new ProofPreview(*path, 140_h, 14_r, m_choose->parentWidget());
        m_previewSlot->addWidget(m_preview);
    }
    m_choose->setLabel(path ? QStringLiteral("Change image") : QStringLiteral("Choose image"));
    m_proofError->setText(error.value_or(QString()));
    m_proofError->setVisible(error.has_value());
}

std::optional<QString> EventRegistrationBlock::proofError() const
{
    // isHidden reports whether the label itself was hidden, so the answer is right even before the
    // page is on screen, when isVisible would be false for a label with an error.
    if (!m_proofError || m_proofError->isHidden())
        return std::nullopt;
    return m_proofError->text();
}
