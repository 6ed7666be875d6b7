/*
 * Lays out the splash as one column over a painted backdrop. The watermark takes the spare height
 * and the logo, rule, tagline and version line follow below it at scaled distances. Texts are
 * chosen by language while the view is built; afterwards just the version line changes, through
 * setVersionName, and it starts out empty.
 */
#include "views/splash/splash_view.h"

#include "l10n/app_localizations.h"
#include "theme/app_icons.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "views/splash/splash_backdrop.h"
#include "views/splash/splash_logo.h"
#include "widgets/app_label.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

QString tagline()
{
    // Upper case changes the English text; Urdu script has no letter case and stays as it is.
    return tr2(QStringLiteral("Your library. Organised."), QStringLiteral("آپ کی لائبریری۔ منظم۔")).toUpper();
}

// The tree mark as large as its space allows, barely visible behind the content.
class WatermarkTree : public QWidget
{
public:
    explicit WatermarkTree(QWidget* parent = nullptr) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // With no minimum of its own the tree is what shrinks when the window is short, and the
        // texts keep their room.
        setMinimumSize(0, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("SplashView tree paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            // The shorter side sets the icon's size, so the tree stays whole: a space of 300 by
            // 200 gives an icon of 200.
            const qreal edge = qMin(width(), height());
            paintIcon(painter, rect(), AppIcon::Park, edge, withOpacity(AppColors::onPrimary, 0.12));
        });
    }
};

// A short thin white line between the logo and the tagline.
class ShortRule : public QWidget
{
public:
    explicit ShortRule(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(int(44_w), int(2_h)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("SplashView rule paintEvent", [&] {
            QPainter painter(this);
            // The stroke is thinner than the widget's box. At a scale of 1 it fills 1.5 of the 2
            // units, and the rest shows the backdrop.
            painter.fillRect(QRectF(0, 0, width(), 1.5_h), withOpacity(AppColors::onPrimary, 0.45));
        });
    }
};

}  // namespace

SplashView::SplashView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("splashView"));
    m_logo = new SplashLogo(subtitle(), this);
    // The tagline text itself decides its spacing: 2.4 for the English wording, 0 for the Urdu
    // one.
    m_tagline = new AppLabel(tagline(),
                             appTextStyle(TypeScale::caption,
                                          {.color = withOpacity(AppColors::onPrimary, 0.78),
                                           .fontWeight = QFont::DemiBold,
                                           .letterSpacing = splashTracking(tagline(), 2.4)}),
                             this);
    m_tagline->setObjectName(QStringLiteral("splashTagline"));
    m_tagline->setAlignment(Qt::AlignCenter);
    m_tagline->setWordWrap(true);
    m_version = new AppLabel(QString(),
                             appTextStyle(TypeScale::badge, {.color = withOpacity(AppColors::onPrimary, 0.55)}), this);
    m_version->setObjectName(QStringLiteral("splashVersion"));
    m_version->setAlignment(Qt::AlignCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(32_w), int(48_h), int(32_w), int(36_h));
    column->setSpacing(0);
    // The sole entry with a stretch factor, so all height left over goes to the tree and the rest
    // of the column sits against the bottom margin.
    column->addWidget(new WatermarkTree(this), 1);
    column->addSpacing(int(28_h));
    // Without an alignment the layout would give the fixed-size logo a cell as wide as the column
    // and not centre it.
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(int(22_h));
    column->addWidget(new ShortRule(this), 0, Qt::AlignHCenter);
    column->addSpacing(int(18_h));
    column->addWidget(m_tagline);
    column->addSpacing(int(10_h));
    column->addWidget(m_version);
}

QString SplashView::subtitle()
{
    return tr2(QStringLiteral("Zarvo Library\nNetwork"), QStringLiteral("زاروو لائبریری\nنیٹ ورک"));
}

void SplashView::setVersionName(const QString& versionName)
{
    m_version->setText(versionName.isEmpty() ? QString() : QStringLiteral("v") + versionName);
}

QString SplashView::versionText() const
{
    return m_version->text();
}

QString SplashView::taglineText() const
{
    return m_tagline->text();
}

void SplashView::paintEvent(QPaintEvent*)
{
    runGuarded("SplashView::paintEvent", [&] {
        QPainter painter(this);
        // Qt paints a parent before its children, so the backdrop lies under the tree, logo and
        // labels.
        paintSplashBackdrop(painter, rect());
    });
}
