/*
 * Lays out titled cards and label and value rows, and switches a page's body between its loading,
 * content and failure states. A row decides once, in its constructor, whether it shows and whether
 * it can be tapped; its event handlers then keep the highlight and focus ring up to date and run
 * the callback. The body keeps its spinner in a stacked layout for good, while content and failure
 * views come and go through replace, which each of the show methods calls.
 */
#include "widgets/detail_parts.h"

#include "l10n/app_localizations.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/badges.h"
#include "widgets/focus_ring.h"
#include "widgets/kit_interaction.h"
#include "widgets/message_state_view.h"
#include "widgets/paint_util.h"
#include "widgets/progress_spinner.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>

// ---------------------------------------------------------------------------

DetailSection::DetailSection(const QString& title, QWidget* content, PillBadge* badge, QWidget* parent)
    : DecoratedBox({AppColors::surface, AppColors::divider, 1, 16_r}, QMarginsF(16_w, 14_h, 16_w, 16_h), parent),
      m_title(new AppLabel(
          title, appTextStyle(TypeScale::cardTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}), this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(int(10_h));
    auto* heading = new QHBoxLayout;
    heading->setSpacing(int(8_w));
    heading->addWidget(m_title, 1);
    // Only the title stretches, so the badge keeps its own width at the end of the line and stays
    // level with the first line when the title wraps.
    if (badge)
        heading->addWidget(badge, 0, Qt::AlignTop);
    column->addLayout(heading);
    column->addWidget(content);
}

QString DetailSection::title() const
{
    return m_title->text();
}

// ---------------------------------------------------------------------------

DetailRow::DetailRow(const QString& label, const std::optional<QString>& value, std::function<void()> onTap,
                     QWidget* parent)
    : QWidget(parent),
      m_onTap(std::move(onTap))
{
    // Leaves before any child or layout is made, so m_value stays null here and value() has to
    // check it.
    if (!value || value->isEmpty()) {
        setVisible(false);  // takes no room in its column
        return;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(4_w), int(6_h), int(4_w), int(6_h));
    row->setSpacing(int(12_w));
    // Builds the label's style for a given size, so the sizes offered to fitToColumn differ in
    // nothing but size.
    const auto nameStyle = [](qreal size) { return appTextStyle(size, {.color = AppColors::muted}); };
    auto* name = new AppLabel(label, nameStyle(TypeScale::label), this);
    name->setObjectName(QStringLiteral("label"));
    name->setWordWrap(true);
    name->fitToColumn(int(118_w), {TypeScale::label, TypeScale::caption, TypeScale::footnote}, nameStyle);
    name->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    row->addWidget(name, 0, Qt::AlignTop);
    // Service data, shown as plain text.
    m_value = new AppLabel(
        *value,
        appTextStyle(TypeScale::bodySmall,
                     {.color = isTappable() ? AppColors::primary : AppColors::ink, .fontWeight = QFont::DemiBold}),
        this);
    m_value->setObjectName(QStringLiteral("value"));
    m_value->setWordWrap(true);
    // A value reads in its own direction (a phone number stays "+92 …" on an Urdu
    // page) and stays next to its label.
    m_value->setLayoutDirection(naturalDirection(*value));
    // The side comes from the row's direction, not the value's. AlignAbsolute stops Qt from
    // mirroring it by the label's own direction: on a right-to-left page a left-to-right phone
    // number is aligned right, beside its label.
    m_value->setAlignment(Qt::AlignAbsolute | Qt::AlignTop
                          | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    row->addWidget(m_value, 1, Qt::AlignTop);
    setAccessibleName(label + QStringLiteral(": ") + *value);
    if (isTappable()) {
        setFocusPolicy(Qt::StrongFocus);
        // Makes Qt send the HoverEnter and HoverLeave events that event() turns into repaints.
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
    }
}

QString DetailRow::value() const
{
    return m_value ? m_value->text() : QString();
}

bool DetailRow::event(QEvent* event)
{
    return runGuarded(
        "DetailRow::event",
        [&] {
            if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
                update();
            return QWidget::event(event);
        },
        false);
}

void DetailRow::paintEvent(QPaintEvent*)
{
    runGuarded("DetailRow::paintEvent", [&] {
        if (!isTappable())
            return;
        // The touch highlight while hovered or pressed, and the focus ring.
        const qreal opacity = m_pressed ? 0.10 : underMouse() ? 0.06 : 0.0;
        // A press outranks hovering, so the opacity is 0.10 while the button is held and 0.06
        // under an idle mouse. At 0 the fill is skipped and only the focus ring may be drawn.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (opacity > 0)
            painter.fillPath(roundedBox(rect(), 8_r), withOpacity(AppColors::primary, opacity));
        if (hasFocus())
            FocusRing::paint(painter, {QRectF(rect()), 8_r});
    });
}

void DetailRow::mousePressEvent(QMouseEvent* event)
{
    runGuarded("DetailRow::mousePressEvent", [&] {
        // Other buttons, and rows without a callback, go to the base class, which ignores the
        // event so that the parent can have it.
        if (!isTappable() || event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        m_pressed = true;
        update();
    });
}

void DetailRow::mouseReleaseEvent(QMouseEvent* event)
{
    runGuarded("DetailRow::mouseReleaseEvent", [&] {
        // m_pressed is set only by a left press on this row, so a release without one is passed
        // on.
        if (!isTappable() || !m_pressed)
            return QWidget::mouseReleaseEvent(event);
        // Reset before the callback runs, so the highlight does not depend on what the callback
        // does.
        m_pressed = false;
        update();
        // Dragging off the row before letting go cancels the tap: in a row 40 high, a release at y
        // = 60 runs nothing.
        if (rect().contains(event->position().toPoint()))
            m_onTap();
    });
}

void DetailRow::keyPressEvent(QKeyEvent* event)
{
    runGuarded("DetailRow::keyPressEvent", [&] {
        if (isTappable() && isActivationKey(event)) {
            event->accept();
            m_onTap();
            return;
        }
        QWidget::keyPressEvent(event);
    });
}

void DetailRow::focusInEvent(QFocusEvent* event)
{
    // paintEvent reads hasFocus() to draw the ring, so a change of focus has to ask for a repaint.
    runGuarded("DetailRow::focusInEvent", [&] {
        QWidget::focusInEvent(event);
        update();
    });
}

void DetailRow::focusOutEvent(QFocusEvent* event)
{
    runGuarded("DetailRow::focusOutEvent", [&] {
        QWidget::focusOutEvent(event);
        update();
    });
}

// ---------------------------------------------------------------------------

AsyncDetailBody::AsyncDetailBody(const AsyncDetailBodyOptions& options, QWidget* parent)
    : QWidget(parent),
      m_options(options),
      m_stack(new QStackedLayout(this)),
      m_spinner(new QWidget(this))
{
    setObjectName(QStringLiteral("asyncDetailBody"));
    auto* centre = new QVBoxLayout(m_spinner);
    centre->addWidget(new ProgressSpinner(AppColors::primary, m_spinner), 0, Qt::AlignCenter);
    m_spinner->setObjectName(QStringLiteral("loading"));
    // The first page of the stack, and one that replace never removes. m_shows still says Nothing
    // until the first value arrives.
    m_stack->addWidget(m_spinner);
}

// Makes next the visible page and retires the earlier content or failure view; null brings the
// spinner back.
void AsyncDetailBody::replace(QWidget* next)
{
    for (QWidget* old : {static_cast<QWidget*>(m_content.data()), static_cast<QWidget*>(m_state.data())}) {
        if (old && old != next) {
            // It may hold the button whose click led here: it goes on the next turn.
            m_stack->removeWidget(old);
            // Removing a widget from the layout leaves it a child of this body, so without hiding
            // it would stay visible until it is deleted.
            old->hide();
            old->deleteLater();
        }
    }
    // Both pointers are cleared whatever next is, so callers store theirs after this call; stored
    // earlier, it would be lost here.
    m_content = nullptr;
    m_state = nullptr;
    if (next) {
        m_stack->addWidget(next);
        m_stack->setCurrentWidget(next);
    } else {
        m_stack->setCurrentWidget(m_spinner);
    }
}

void AsyncDetailBody::showLoading()
{
    replace(nullptr);
    m_shows = Shows::Loading;
}

void AsyncDetailBody::showContent(QWidget* content)
{
    replace(content);
    m_content = content;
    m_shows = Shows::Content;
}

void AsyncDetailBody::showFailure(const std::optional<DataException>& failure)
{
    MessageStateView* state = nullptr;
    // A 404 gets its own title and no retry button, while a 500, say, gets the error title, the
    // message and "Try again". An error that is not a DataException arrives as nullopt and shows
    // the error title with an empty message.
    if (failure && failure->statusCode() == 404) {
        state = new MessageStateView(m_options.icon, m_options.notFoundTitle, {}, this);
        m_shows = Shows::NotFound;
    } else {
        // Only the service's failures carry a message worth showing.
        state
            = new MessageStateView(m_options.icon, m_options.errorTitle,
                                   {.message = failure ? failure->message() : QString(),
                                    .actionLabel = tr2(QStringLiteral("Try again"), QStringLiteral("دوبارہ کوشش کریں")),
                                    .onAction = m_options.onRetry},
                                   this);
        m_shows = Shows::Error;
    }
    state->setObjectName(m_shows == Shows::NotFound ? QStringLiteral("notFound") : QStringLiteral("error"));
    // The new view is complete and named before the old one is retired; m_state is set afterwards
    // because replace clears it.
    replace(state);
    m_state = state;
}
