/*
 * Builds the upper part of the sign-in page: a row with the back button and wordmark, then the
 * welcome texts and the pill. The constructor lays out everything once and hands its flexible gaps
 * to the ScrollingPage, which it uses only while building and doesn't keep. The back button starts
 * hidden, and showEvent decides on every show whether it appears. A click on it goes to the
 * Navigator found at that moment.
 */
#include "views/account/sign_in/login_hero.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/navigator.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/bare_layout.h"
#include "widgets/rise_in.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/decorated_box.h"
#include "widgets/icon_view.h"
#include "widgets/page_scaffolds.h"

#include <QBoxLayout>

namespace {

QWidget* wordmark(QWidget* parent)
{
    auto* mark
        = new AppLabel(QStringLiteral("ZARVO"),
                       appTextStyle(TypeScale::pageTitle,
                                    {.color = AppColors::onPrimary, .fontWeight = QFont::Bold, .letterSpacing = 3}),
                       parent);
    mark->setObjectName(QStringLiteral("heroLogo"));
    mark->setAccessibleName(QStringLiteral("ZARVO"));
    return mark;
}

QWidget* secureAccessPill(QWidget* parent)
{
    // The padding starts empty because it depends on the height of the text, which can't be
    // measured until the label below exists.
    auto* pill
        = new DecoratedBox({withOpacity(AppColors::onPrimary, 0.14), withOpacity(AppColors::onPrimary, 0.22), 1, 999},
                           QMarginsF(), parent);
    pill->setObjectName(QStringLiteral("securePill"));
    // Fixed in both directions, so the pill keeps to its contents and isn't stretched across the
    // column.
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = bareRow(pill, int(6_w));
    row->addWidget(new IconView(AppIcon::VerifiedUser, 16_r, AppColors::onPrimary, pill), 0, Qt::AlignVCenter);
    const TextStyle style = appTextStyle(TypeScale::note, {.color = AppColors::onPrimary, .fontWeight = QFont::Medium});
    auto* text
        = new AppLabel(tr2(QStringLiteral("Secure member access"), QStringLiteral("محفوظ رکنی رسائی")), style, pill);
    row->addWidget(text, 0, Qt::AlignVCenter);
    // As tall in Urdu as in English, as far as the letters allow.
    const qreal padding = oneLinePadding(6_h, text->sizeHint().height(), style);
    // Set last: the vertical padding comes from the label's size hint, so the text and its style
    // must be final by now. A change to either needs the padding worked out again.
    pill->setPadding(QMarginsF(12_w, padding, 14_w, padding));
    return pill;
}

}  // namespace

LoginHero::LoginHero(ScrollingPage& page, QWidget* parent)
    : QWidget(parent),
      m_back(new PlainIconButton(AppIcon::ArrowBack, tr2(QStringLiteral("Back"), QStringLiteral("واپس")),
                                 {.iconSize = 24_r, .color = AppColors::onPrimary}, this))
{
    setObjectName(QStringLiteral("loginHero"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(20_w), 0, int(20_w), 0);
    column->setSpacing(0);
    page.addGivingGap(column, int(14_h), int(14_h), int(4_h));

    auto* top = new QHBoxLayout;
    m_back->setObjectName(QStringLiteral("heroBackButton"));
    // Hidden until showEvent has asked the navigator. A hidden widget takes no room in the row,
    // and the stretch after it keeps the wordmark at the far end either way.
    m_back->hide();
    top->addWidget(m_back);
    top->addStretch(1);
    top->addWidget(wordmark(this), 0, Qt::AlignVCenter);
    column->addLayout(top);
    page.addGivingGap(column, int(22_h), int(10_h), int(4_h));

    // The texts sit in a widget of their own so that riseIn can treat them as one block, without
    // the top row. Their margins add to the column's: 20 + 4 = 24 units from the side, against 20
    // for the top row.
    auto* texts = new QWidget(this);
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(int(4_w), 0, int(4_w), 0);
    textColumn->setSpacing(0);
    auto* title = new AppLabel(tr2(QStringLiteral("Welcome back."), QStringLiteral("خوش آمدید۔")),
                               displayTextStyle(TypeScale::displayLarge, AppColors::onPrimary), texts);
    title->setObjectName(QStringLiteral("heroTitle"));
    title->setWordWrap(true);
    textColumn->addWidget(title);
    textColumn->addSpacing(int(8_h));
    auto* subtitle = new AppLabel(
        tr2(QStringLiteral("Your libraries, shelves and loans — in one place."),
            QStringLiteral("آپ کی لائبریریاں، ریک اور قرض — ایک جگہ۔")),
        appTextStyle(TypeScale::rowTitle, {.color = withOpacity(AppColors::onPrimary, 0.84), .height = 1.4}), texts);
    subtitle->setWordWrap(true);
    textColumn->addWidget(subtitle);
    page.addGivingGap(textColumn, int(16_h), int(10_h), int(4_h));
    textColumn->addWidget(secureAccessPill(texts), 0, Qt::AlignLeading);
    column->addWidget(texts);
    page.addGivingGap(column, int(28_h), int(14_h), int(6_h));
    riseIn(texts, 0);

    // Without a navigator above this widget the click does nothing.
    connect(m_back, &QAbstractButton::clicked, this, guarded("LoginHero back", [this] {
                if (Navigator* navigator = Navigator::of(this))
                    navigator->maybePop();
            }));
}

void LoginHero::showEvent(QShowEvent* event)
{
    runGuarded("LoginHero::showEvent", [&] {
        QWidget::showEvent(event);
        const Navigator* navigator = Navigator::of(this);
        // Asked again on each show, because the pages beneath this one may have changed since the
        // last time. No navigator counts as nowhere to go back to.
        m_back->setVisible(navigator && navigator->canPop());
    });
}
