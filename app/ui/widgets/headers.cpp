/*
 * Builds the header rows of pages and their way back. In both headers a click on the back button
 * emits backRequested, then asks the navigator, if there is one, to pop the page. SubPageHeader
 * picks one of two looks when it is built; AuthHeader makes its parts once, then shows or hides
 * the back button and the spaces around it as its options or the page stack decide.
 */
#include "widgets/headers.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/back_gestures.h"
#include "widgets/bare_layout.h"
#include "widgets/page_scaffolds.h"
#include "toolkit/navigator.h"

#include <QBoxLayout>

namespace {

QString backText()
{
    return tr2(QStringLiteral("Back"), QStringLiteral("واپس"));
}

AppLabel* titleLabel(const QString& title, qreal fontSize, bool centered, QWidget* parent)
{
    auto* label
        = new AppLabel(title, appTextStyle(fontSize, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), parent);
    label->setObjectName(QStringLiteral("title"));
    label->setAlignment((centered ? Qt::AlignHCenter : Qt::AlignLeading) | Qt::AlignVCenter);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // one line, cut with an ellipsis
    return label;
}

// An empty square that keeps a centred title in the middle.
QWidget* spaceOf(qreal edge, QWidget* parent)
{
    auto* space = new QWidget(parent);
    // Only the width is fixed; the row decides the height.
    space->setFixedWidth(int(edge));
    return space;
}

}  // namespace

void SubPageHeader::takeBackKeysOf(QWidget* page)
{
    // Each call makes another BackGestures, and the header keeps no pointer to it.
    new BackGestures(page, m_back);
}

SubPageHeader::SubPageHeader(const QString& title, QWidget* parent)
    : SubPageHeader(title, SubPageHeaderOptions{}, parent)
{ }

SubPageHeader::SubPageHeader(const QString& title, const SubPageHeaderOptions& options, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    if (options.centered) {
        row->setContentsMargins(int(20_w), int(10_h), int(20_w), int(10_h));
        m_back = new BoxIconButton(AppIcon::ArrowBack, backText(), {.size = 38_r}, this);
        m_title = titleLabel(title, TypeScale::headerTitle, true, this);
        row->addWidget(m_back);
        row->addWidget(m_title, 1);
        // Made with the back button's 38_r and added even without a trailing widget, so that the
        // title stretches between equal ends and its middle is the row's middle.
        QWidget* end = spaceOf(38_r, this);
        if (options.trailing) {
            // The trailing widget goes inside the fixed space, so its own width does not shift the
            // title.
            auto* endRow = bareRow(end);
            endRow->addWidget(options.trailing, 0, Qt::AlignCenter);
        }
        row->addWidget(end);
    } else {
        // The arrow's glyph, 8 inside its round target, stands on the page's row edge.
        row->setContentsMargins(pageRowInset - 8, int(8_h), pageRowInset - 8, int(8_h));
        m_back = new PlainIconButton(AppIcon::ArrowBack, backText(), {.iconSize = 24_r}, this);
        m_title = titleLabel(title, TypeScale::pageTitle, false, this);
        row->addWidget(m_back);
        row->addSpacing(int(2_w));
        row->addWidget(m_title, 1);
        if (options.trailing)
            row->addWidget(options.trailing);
    }
    m_back->setObjectName(QStringLiteral("backButton"));
    // The navigator is looked up at the click, since the header may not stand in its page yet
    // while it is being built. Listeners connected directly hear backRequested before the page is
    // asked to close.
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

void SubPageHeader::setTitle(const QString& title)
{
    m_title->setText(title);
}

AuthHeader::AuthHeader(const AuthHeaderOptions& options, QWidget* parent)
    : QWidget(parent),
      m_options(options),
      m_back(new BoxIconButton(AppIcon::ArrowBack, backText(), {.size = 44_r}, this)),
      m_leadingSpace(spaceOf(44_r, this)),
      m_gap(spaceOf(14_w, this)),
      m_title(titleLabel(options.title, TypeScale::headerTitle, options.centered, this))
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
    // A wordmark takes the end of the row as it is; a centred header without one gets a space
    // there to balance the start.
    if (options.wordmark)
        row->addWidget(options.wordmark);
    else if (options.centered)
        row->addWidget(spaceOf(44_r, this));
    // The button's height plus the row's two vertical margins, fixed so that the header stays as
    // tall when the button is hidden.
    setFixedHeight(int(44_r + 10_h + 6_h));
    m_title->setVisible(!options.title.isEmpty());
    connect(m_back, &QAbstractButton::clicked, this, guarded("AuthHeader back", [this] {
                Q_EMIT backRequested();
                if (Navigator* navigator = Navigator::of(this))
                    navigator->maybePop();
            }));
    // With no answer in the options the button starts hidden, and showEvent settles it.
    showBackButton(options.canGoBack.value_or(false));
}

QString AuthHeader::title() const
{
    return m_title->text();
}

void AuthHeader::showBackButton(bool canGoBack)
{
    // When centred, either the button or the leading space stands at the start, both made with
    // 44_r, so the title stays put as one replaces the other. Otherwise the button brings its gap
    // with it, and without them the title starts at the row's margin.
    m_back->setVisible(canGoBack);
    m_leadingSpace->setVisible(!canGoBack && m_options.centered);
    m_gap->setVisible(canGoBack && !m_options.centered);
}

void AuthHeader::showEvent(QShowEvent* event)
{
    runGuarded("AuthHeader::showEvent", [&] {
        QWidget::showEvent(event);
        // Tests for a missing answer, not for false: a page that set false keeps its button
        // hidden. The stack is asked at each show, as it may have changed since the last, and no
        // navigator means nothing to go back to.
        if (!m_options.canGoBack)
            showBackButton(Navigator::of(this) && Navigator::of(this)->canPop());
    });
}

FilterIconButton::FilterIconButton(QWidget* parent)
    : PlainIconButton(AppIcon::Tune, tr2(QStringLiteral("Filters"), QStringLiteral("فلٹرز")), {.iconSize = 24_r},
                      parent)
{
    setObjectName(QStringLiteral("filterButton"));
}
