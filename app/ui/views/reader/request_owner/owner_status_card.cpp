/*
 * Turns one owner application into wording, then into a card of labels. ownerStatusTexts works out
 * the pill, the explanation and the detail lines without touching a widget, and the constructor
 * lays those texts out in that form. The card is a snapshot: it keeps no application data and has
 * no way to update, so a changed application needs a new card. The status strings are compared
 * both in toneOf and in ownerStatusTexts, and the two must stay in step or the pill's colour will
 * contradict its words.
 */
#include "views/reader/request_owner/owner_status_card.h"

#include "l10n/app_localizations.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "utils/utils.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"

#include <QBoxLayout>

namespace {

// An empty optional compares unequal to both strings, so a missing status gets Amber, the same
// tone as one that is not recognised.
PillTone toneOf(const std::optional<QString>& status)
{
    if (status == QStringLiteral("approved"))
        return PillTone::Sage;
    if (status == QStringLiteral("rejected"))
        return PillTone::Outline;
    return PillTone::Amber;
}

}  // namespace

// Trimming only decides whether a part counts as blank; a part that stays keeps its own spaces.
// With ", " as separator, "Lahore" and " " give "Lahore" with no dangling comma, and a list of
// blanks gives an empty string.
QString joinNonBlank(const QStringList& parts, const QString& separator)
{
    QStringList present;
    for (const QString& part : parts) {
        if (!part.trimmed().isEmpty())
            present << part;
    }
    return present.join(separator);
}

OwnerStatusTexts ownerStatusTexts(const OwnerRequestData& application)
{
    OwnerStatusTexts texts;
    if (application.status == QStringLiteral("approved")) {
        texts.pill = tr2(QStringLiteral("Approved"), QStringLiteral("منظور شدہ"));
        texts.explanation = tr2(
            QStringLiteral("Your owner account is ready. Sign in on the ZARVO website to manage your library."),
            QStringLiteral(
                "آپ کا مالک اکاؤنٹ تیار ہے۔ اپنی لائبریری کا انتظام کرنے کے لیے ZARVO ویب سائٹ پر سائن ان کریں۔"));
    } else if (application.status == QStringLiteral("rejected")) {
        texts.pill = tr2(QStringLiteral("Not approved"), QStringLiteral("منظور نہیں ہوئی"));
        texts.explanation
            = tr2(QStringLiteral("Your last request wasn’t approved. You can submit a new one below."),
                  QStringLiteral("آپ کی پچھلی درخواست منظور نہیں ہوئی۔ آپ نیچے نئی درخواست جمع کرا سکتے ہیں۔"));
    } else {
        // Any status other than the two above ends here, in line with the Amber default of toneOf.
        texts.pill = tr2(QStringLiteral("Under review"), QStringLiteral("زیرِ جائزہ"));
        texts.explanation
            = tr2(QStringLiteral("ZARVO is reviewing your request. You can’t submit another one until it’s decided."),
                  QStringLiteral(
                      "ZARVO آپ کی درخواست کا جائزہ لے رہا ہے۔ فیصلہ ہونے تک آپ دوسری درخواست جمع نہیں کرا سکتے۔"));
    }
    const QString plan = application.planName.value_or(QString());
    if (!plan.trimmed().isEmpty())
        texts.lines << plan;
    // The place is joined first, so that a missing city or country leaves no stray comma inside
    // the library line. A library "City Reads" in "Lahore" without a country becomes "City Reads ·
    // Lahore"; with only the country known, the line is the country alone.
    const QString place
        = joinNonBlank({application.libraryCity.value_or(QString()), application.libraryCountry.value_or(QString())},
                       QStringLiteral(", "));
    const QString library = joinNonBlank({application.libraryName.value_or(QString()), place}, QStringLiteral(" · "));
    if (!library.isEmpty())
        texts.lines << library;
    // The date is tested before the prefix is added, so "Submitted" does not appear without a day
    // after it.
    const QString submitted = Utils::formatDate(application.submittedAt);
    if (!submitted.isEmpty())
        texts.lines << tr2(QStringLiteral("Submitted "), QStringLiteral("جمع کرائی گئی ")) + submitted;
    return texts;
}

OwnerStatusCard::OwnerStatusCard(const OwnerRequestData& application, QWidget* parent)
    : DecoratedBox({.fill = AppColors::surface, .border = AppColors::outline, .radius = 16_r},
                   QMarginsF(18_w, 16_h, 18_w, 16_h), parent)
{
    setObjectName(QStringLiteral("ownerStatusCard"));
    const OwnerStatusTexts texts = ownerStatusTexts(application);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(contentsMargins());
    column->setSpacing(int(6_h));

    auto* heading = new QHBoxLayout;
    heading->setSpacing(int(10_w));
    auto* title
        = new AppLabel(tr2(QStringLiteral("Your owner request"), QStringLiteral("آپ کی مالک کی درخواست")),
                       appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}), this);
    title->setObjectName(QStringLiteral("ownerStatusTitle"));
    title->setWordWrap(true);
    // The stretch of 1 gives the title the spare width, while the pill keeps its own size beside
    // it.
    heading->addWidget(title, 1);
    m_pill = new PillBadge(texts.pill, toneOf(application.status), this);
    m_pill->setObjectName(QStringLiteral("ownerStatusPill"));
    heading->addWidget(m_pill, 0, Qt::AlignVCenter);
    column->addLayout(heading);
    column->addSpacing(int(4_h));

    // The card is the parent of these labels and owns them; m_lines only remembers them in display
    // order for lines().
    for (const QString& line : texts.lines) {
        auto* label = new AppLabel(line, appTextStyle(TypeScale::body, {.color = AppColors::bodyText}), this);
        label->setWordWrap(true);
        // Names of plans, libraries and places come from the service as written.
        readInOwnDirection(label);
        column->addWidget(label);
        m_lines << label;
    }
    column->addSpacing(int(4_h));
    m_explanation = new AppLabel(texts.explanation, appTextStyle(TypeScale::label, {.color = AppColors::muted}), this);
    m_explanation->setObjectName(QStringLiteral("ownerStatusExplanation"));
    m_explanation->setWordWrap(true);
    column->addWidget(m_explanation);
}

// Reads the texts back from the labels, so the answer is what the card shows: plan, library, date,
// less those that were left out.
QStringList OwnerStatusCard::lines() const
{
    QStringList texts;
    for (const AppLabel* label : m_lines)
        texts << label->text();
    return texts;
}

QString OwnerStatusCard::explanation() const
{
    return m_explanation->text();
}
