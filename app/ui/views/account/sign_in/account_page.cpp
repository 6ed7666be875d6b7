/*
 * Lays out the common frame of an account page, with a header above a form column that opens with
 * icon, heading and intro. A page adds its own rows through column() and addGivingGap, and they
 * appear in the order of the calls. A page that reports errors calls addBanner once, at the place
 * where the banner should sit, and then setBannerMessage as often as needed. The free functions
 * share the Escape rule, the code message and the new password field's settings.
 */
#include "views/account/sign_in/account_page.h"

#include "l10n/app_localizations.h"
#include "route/auth_flow.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/headers.h"
#include "widgets/buttons.h"
#include "widgets/message_state_view.h"
#include "widgets/notes.h"
#include "widgets/page_scaffolds.h"

#include <QBoxLayout>
#include <QKeyEvent>

AccountPage::AccountPage(const Texts& texts, QWidget* parent)
    : QWidget(parent),
      m_header(new AuthHeader({.title = texts.title}))
{
    m_header->setObjectName(QStringLiteral("accountHeader"));
    m_page = new FormPage(m_header, QMargins(int(24_w), int(12_h), int(24_w), int(28_h)), this);
    QVBoxLayout* column = m_page->column();
    // The widget that carries the column is the parent for the rows, so they belong to the form
    // and not to the page around it.
    QWidget* rows = column->parentWidget();

    auto* tile = new IconTile(texts.icon, 72_r, rows);
    column->addWidget(tile, 0, Qt::AlignHCenter);
    addGivingGap(int(18_h), int(18_h), int(6_h));
    auto* heading = new AppLabel(texts.heading, displayTextStyle(TypeScale::heading), rows);
    heading->setObjectName(QStringLiteral("accountHeading"));
    heading->setWordWrap(true);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    addGivingGap(int(8_h), int(8_h), int(4_h));
    auto* intro
        = new AppLabel(texts.intro, appTextStyle(TypeScale::body, {.color = AppColors::muted, .height = 1.45}), rows);
    intro->setObjectName(QStringLiteral("accountIntro"));
    intro->setWordWrap(true);
    intro->setAlignment(Qt::AlignCenter);
    column->addWidget(intro);
    addGivingGap(int(24_h), int(12_h), int(4_h));

    auto* layout = bareColumn(this);
    layout->addWidget(m_page);
}

QVBoxLayout* AccountPage::column() const
{
    return m_page->column();
}

void AccountPage::addGivingGap(int preferred, int minimum, int lastResort)
{
    m_page->body()->addGivingGap(m_page->column(), preferred, minimum, lastResort);
}

// Has to run before setBannerMessage, which uses both widgets without a null check. The 14_h gap
// is part of the row, so hiding the row leaves no empty space.
void AccountPage::addBanner()
{
    QVBoxLayout* column = m_page->column();
    m_bannerRow = new QWidget(column->parentWidget());
    auto* bannerLayout = new QVBoxLayout(m_bannerRow);
    bannerLayout->setContentsMargins(0, 0, 0, int(14_h));
    m_banner = new FormErrorBanner(QString(), QString(), m_bannerRow);
    m_banner->setObjectName(QStringLiteral("formBanner"));
    bannerLayout->addWidget(m_banner);
    m_bannerRow->hide();
    column->addWidget(m_bannerRow);
}

// No value hides the row. An empty string is still a value and shows the banner with its title.
void AccountPage::setBannerMessage(const std::optional<QString>& message)
{
    m_bannerMessage = message;
    if (message)
        m_banner->setError(tr2(QStringLiteral("Check your details"), QStringLiteral("اپنی تفصیلات چیک کریں")),
                           *message);
    m_bannerRow->setVisible(message.has_value());
}

// The header counts with its present height and only the body depends on the width: a header of 56
// over a body that needs 500 gives 556.
int AccountPage::heightForWidth(int width) const
{
    return m_header->height() + m_page->body()->heightForWidth(width);
}

void AccountPage::keyPressEvent(QKeyEvent* event)
{
    runGuarded("AccountPage::keyPressEvent", [&] {
        // A key that is not used here goes to the base class, which ignores it so that a parent
        // widget can handle it.
        if (!escapeGoesBack(event, m_header))
            QWidget::keyPressEvent(event);
    });
}

QString codeSentMessage(const QString& address)
{
    return tr2(QStringLiteral("We sent a code to %1.").arg(address),
               QStringLiteral("ہم نے %1 پر کوڈ بھیج دیا ہے۔").arg(address));
}

bool escapeGoesBack(QKeyEvent* event, AuthHeader* header)
{
    // With the back button out of sight, Escape is left untouched and false tells the caller to
    // pass it on.
    if (event->key() != Qt::Key_Escape || !header->backButton()->isVisible())
        return false;
    header->backButton()->click();
    event->accept();
    return true;
}

PasswordFieldOptions newPasswordOptions(const QString& label)
{
    // The hint and helper are translated when the options are built, whereas the validator calls
    // loc() on each run.
    return {.label = label,
            .hint = tr2(QStringLiteral("Create a password"), QStringLiteral("پاس ورڈ بنائیں")),
            .helper
            = tr2(QStringLiteral("Use at least 8 characters."), QStringLiteral("کم از کم 8 حروف استعمال کریں۔")),
            .validator = [](const QString& text) { return AuthFlow::validateNewPassword(loc(), text); },
            .textInputAction = TextInputAction::Next,
            .isNewPassword = true};
}
