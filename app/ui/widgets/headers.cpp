#include "widgets/headers.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "toolkit/navigator.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {

QString backText()
{
    return tr2(QStringLiteral("Back"), QStringLiteral("واپس"));
}

AppLabel* titleLabel(const QString& title, qreal fontSize, bool centered, QWidget* parent)
{
    auto* label = new AppLabel(title, appTextStyle(fontSize, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}),
                               parent);
    label->setObjectName(QStringLiteral("title"));
    label->setAlignment((centered ? Qt::AlignHCenter : Qt::AlignLeading) | Qt::AlignVCenter);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // one line, cut with an ellipsis
    return label;
}

// An empty square that keeps a centred title in the middle.
QWidget* spaceOf(qreal edge, QWidget* parent)
{
    auto* space = new QWidget(parent);
    space->setFixedWidth(int(edge));
    return space;
}

// Watches the application's input for the back keys and the mouse's back button
// aimed at one page: a focused child that takes the key itself (a list, a field)
// would otherwise keep it from the page.
class PageBackKeys : public QObject
{
public:
    PageBackKeys(QWidget* page, QAbstractButton* back, QObject* parent) : QObject(parent), m_page(page), m_back(back)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::MouseButtonPress) || !watched->isWidgetType())
            return false;
        if (!m_page || !m_back || !isBack(event))
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget != m_page && !m_page->isAncestorOf(widget))
            return false;
        if (!Navigator::isCurrent(m_page) || !m_back->isEnabled())
            return false;
        m_back->click();
        return true;
    }

private:
    static bool isBack(QEvent* event)
    {
        if (event->type() == QEvent::MouseButtonPress)
            return static_cast<QMouseEvent*>(event)->button() == Qt::BackButton;
        auto* key = static_cast<QKeyEvent*>(event);
        return (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) ||
               key->matches(QKeySequence::Back);
    }

    QPointer<QWidget> m_page;
    QPointer<QAbstractButton> m_back;
};

} // namespace

void SubPageHeader::takeBackKeysOf(QWidget* page)
{
    new PageBackKeys(page, m_back, this);
}

SubPageHeader::SubPageHeader(const QString& title, QWidget* parent)
    : SubPageHeader(title, SubPageHeaderOptions{}, parent)
{
}

SubPageHeader::SubPageHeader(const QString& title, const SubPageHeaderOptions& options, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    if (options.centered)
    {
        row->setContentsMargins(int(20_w), int(10_h), int(20_w), int(10_h));
        m_back = new BoxIconButton(AppIcon::ArrowBack, backText(), {.size = 38_r}, this);
        m_title = titleLabel(title, 19_sp, true, this);
        row->addWidget(m_back);
        row->addWidget(m_title, 1);
        QWidget* end = spaceOf(38_r, this);
        if (options.trailing)
        {
            auto* endRow = new QHBoxLayout(end);
            endRow->setContentsMargins(0, 0, 0, 0);
            endRow->addWidget(options.trailing, 0, Qt::AlignCenter);
        }
        row->addWidget(end);
    }
    else
    {
        row->setContentsMargins(int(8_w), int(8_h), int(8_w), int(8_h));
        m_back = new PlainIconButton(AppIcon::ArrowBack, backText(), {.iconSize = 24_r}, this);
        m_title = titleLabel(title, 20_sp, false, this);
        row->addWidget(m_back);
        row->addSpacing(int(2_w));
        row->addWidget(m_title, 1);
        if (options.trailing)
            row->addWidget(options.trailing);
    }
    m_back->setObjectName(QStringLiteral("backButton"));
    connect(m_back, &QAbstractButton::clicked, this, guarded("SubPageHeader back", [this] {
        Q_EMIT backRequested();
        if (Navigator* navigator = Navigator::of(this))
            navigator->maybePop();
    }));
}

QString SubPageHeader::title() const
{
    return m_title->text();
}

AuthHeader::AuthHeader(const AuthHeaderOptions& options, QWidget* parent)
    : QWidget(parent),
      m_options(options),
      m_back(new BoxIconButton(AppIcon::ArrowBack, backText(), {.size = 44_r}, this)),
      m_leadingSpace(spaceOf(44_r, this)),
      m_gap(spaceOf(14_w, this)),
      m_title(titleLabel(options.title, 19_sp, options.centered, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(20_w), int(10_h), int(20_w), int(6_h));
    row->setSpacing(0);
    m_back->setObjectName(QStringLiteral("backButton"));
    row->addWidget(m_back);
    row->addWidget(m_leadingSpace);
    row->addWidget(m_gap);
    row->addWidget(m_title, 1);
    if (options.wordmark)
        row->addWidget(options.wordmark);
    else if (options.centered)
        row->addWidget(spaceOf(44_r, this));
    setFixedHeight(int(44_r + 10_h + 6_h));
    m_title->setVisible(!options.title.isEmpty());
    connect(m_back, &QAbstractButton::clicked, this, guarded("AuthHeader back", [this] {
        Q_EMIT backRequested();
        if (Navigator* navigator = Navigator::of(this))
            navigator->maybePop();
    }));
    showBackButton(options.canGoBack.value_or(false));
}

QString AuthHeader::title() const
{
    return m_title->text();
}

void AuthHeader::showBackButton(bool canGoBack)
{
    m_back->setVisible(canGoBack);
    m_leadingSpace->setVisible(!canGoBack && m_options.centered);
    m_gap->setVisible(canGoBack && !m_options.centered);
}

void AuthHeader::showEvent(QShowEvent* event)
{
    runGuarded("AuthHeader::showEvent", [&] {
        QWidget::showEvent(event);
        if (!m_options.canGoBack)
            showBackButton(Navigator::of(this) && Navigator::of(this)->canPop());
    });
}

FilterIconButton::FilterIconButton(QWidget* parent)
    : PlainIconButton(AppIcon::Tune, tr2(QStringLiteral("Filters"), QStringLiteral("فلٹرز")), {.iconSize = 24_r}, parent)
{
    setObjectName(QStringLiteral("filterButton"));
}
