/*
 * Builds three rounded boxes on DecoratedBox: a note, a card that wraps a form, and an error
 * banner. Each constructor hands its colours and padding to the base class, then fills the box
 * through a bare row or column. The banner can get new texts later through setError, which writes
 * the labels, the accessible name and the accessible description together. Its alert goes out from
 * setError while the banner is visible, and otherwise from showEvent once it appears.
 */
#include "widgets/notes.h"

#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/icon_view.h"
#include "widgets/kit_accessible.h"

#include <QAccessible>
#include <QBoxLayout>

namespace {

BoxDecoration noteBox(bool outlined)
{
    if (outlined)
        return {AppColors::chipFill, AppColors::outline, 1, 12_r};
    return {AppColors::sage, {}, 0, 12_r};
}

QHBoxLayout* iconRow(QWidget* owner)
{
    auto* row = bareRow(owner, int(10_w));
    return row;
}

// The banner is an alert: screen readers speak it when it appears or changes.
class ErrorBannerAccessible : public QAccessibleWidget
{
public:
    explicit ErrorBannerAccessible(QWidget* banner) : QAccessibleWidget(banner, QAccessible::AlertMessage) { }
};

}  // namespace

InfoNote::InfoNote(const QString& text, QWidget* parent) : InfoNote(text, InfoNoteOptions{}, parent)
{ }

InfoNote::InfoNote(const QString& text, const InfoNoteOptions& options, QWidget* parent)
    : DecoratedBox(noteBox(options.outlined), QMarginsF(14_w, 12_h, 14_w, 12_h), parent),
      m_label(new AppLabel(text, appTextStyle(TypeScale::note, {.color = AppColors::primary, .height = 1.4}), this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = iconRow(this);
    const Qt::Alignment alignment = options.centered ? Qt::AlignHCenter : Qt::AlignLeading;
    m_label->setWordWrap(true);
    m_label->setAlignment(alignment | Qt::AlignTop);
    // A stretch at both ends, with the label at factor 0 below, keeps icon and text together in
    // the middle. Uncentred, there is no stretch and the label takes factor 1, so it fills the
    // width the icon leaves.
    if (options.centered)
        row->addStretch();
    if (options.icon) {
        auto* icon = new IconView(*options.icon, 16_r, AppColors::primary, this);
        icon->centreOnFirstLineOf(m_label);
        row->addWidget(icon);
    }
    row->addWidget(m_label, options.centered ? 0 : 1);
    if (options.centered)
        row->addStretch();
}

QString InfoNote::text() const
{
    return m_label->text();
}

FormCard::FormCard(QWidget* form, QWidget* parent)
    : DecoratedBox({AppColors::surface, AppColors::outline, 1, 18_r,
                    BoxShadow{withOpacity(AppColors::ink, 26 / 255.0), QPointF(0, 6), 18}},
                   QMarginsF(20_w, 20_h, 20_w, 22_h), parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = bareColumn(this);
    column->addWidget(form);
}

FormErrorBanner::FormErrorBanner(const QString& title, const QString& message, QWidget* parent)
    : DecoratedBox({AppColors::errorFill, {}, 0, 12_r}, QMarginsF(14_w, 12_h, 14_w, 12_h), parent),
      m_title(new AppLabel(
          title, appTextStyle(TypeScale::bodySmall, {.color = AppColors::errorText, .fontWeight = QFont::Medium}),
          this)),
      m_message(
          new AppLabel(message, appTextStyle(TypeScale::label, {.color = AppColors::errorText, .height = 1.4}), this))
{
    readThrough<FormErrorBanner, ErrorBannerAccessible>();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = iconRow(this);
    auto* icon = new IconView(AppIcon::ErrorOutline, 20_r, AppColors::errorText, this);
    icon->centreOnFirstLineOf(m_title);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(int(2_h));
    for (AppLabel* label : {m_title, m_message}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        texts->addWidget(label);
    }
    m_title->setObjectName(QStringLiteral("title"));
    m_message->setObjectName(QStringLiteral("message"));
    // Factor 1 gives the two texts the width beside the icon, so they wrap there.
    row->addLayout(texts, 1);
    // The labels already hold these texts; this call adds the accessible name and description and
    // the message's reading direction. The banner is not visible yet, so nothing is announced.
    setError(title, message);
}

void FormErrorBanner::setError(const QString& title, const QString& message)
{
    m_title->setText(title);
    m_message->setText(message);
    // The service's messages are English on an Urdu page too: they read in their own
    // direction from where the page starts.
    readInOwnDirection(m_message);
    setAccessibleName(title);
    setAccessibleDescription(message);
    // A hidden banner stays silent here, since showEvent announces the texts it holds once it
    // appears. The alert comes after the name and description are set, so a screen reader that
    // asks for them on the alert gets the new ones.
    if (isVisible())
        announce();
}

QString FormErrorBanner::title() const
{
    return m_title->text();
}

QString FormErrorBanner::message() const
{
    return m_message->text();
}

void FormErrorBanner::showEvent(QShowEvent* event)
{
    runGuarded("FormErrorBanner::showEvent", [&] {
        DecoratedBox::showEvent(event);
        announce();
    });
}

void FormErrorBanner::announce()
{
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
