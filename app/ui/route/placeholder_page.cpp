#include "route/placeholder_page.h"

#include "l10n/app_localizations.h"
#include "providers/shell_state.h"
#include "theme/app_text_style.h"
#include "widgets/app_label.h"

#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& screen, QWidget* parent) : QWidget(parent)
{
    setObjectName(screen);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* title = new AppLabel(screen, displayTextStyle(26));
    title->setObjectName(QStringLiteral("placeholderTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    m_detail = new AppLabel(QString(), appTextStyle(16));
    m_detail->setObjectName(QStringLiteral("placeholderDetail"));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->hide();
    layout->addWidget(m_detail);
    layout->addStretch(1);
}

void PlaceholderPage::showSignedInUser(ProviderContainer& container)
{
    m_user = container.listen(currentUserProvider, this, [this](const auto*, const std::optional<User>& user) {
        const QString name = user ? user->name.value_or(user->email.value_or(QString())) : QString();
        m_detail->setText(name.isEmpty() ? QString() : tr2(QStringLiteral("Signed in as "), QStringLiteral("سائن اِن: ")) + name);
        m_detail->setVisible(!name.isEmpty());
    }, true);
}
