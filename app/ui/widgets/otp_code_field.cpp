/*
 * Shows a digit code as painted boxes over a transparent line edit that holds the text, the focus
 * and the cursor. Text changes arrive in onEdited, which restyles the boxes and emits the signals;
 * focus changes arrive through eventFilter, and errors through setErrorText. These paths meet in
 * restyle, which compares the wanted looks with the last target and eases from what is on screen.
 * paintEvent then draws the interpolated looks, the digits and the focus ring.
 */
#include "widgets/otp_code_field.h"

#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/focus_ring.h"
#include "widgets/kit_interaction.h"
#include "widgets/paint_util.h"
#include "widgets/text_fields.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr qreal bandHeight = 56_h;
constexpr qreal boxGap = 9_w;

}  // namespace

OtpCodeField::OtpCodeField(const OtpCodeFieldOptions& options, QWidget* parent)
    : QWidget(parent),
      m_options(options),
      m_input(new QLineEdit(this)),
      m_errorLabel(new AppLabel(
          QString(), appTextStyle(TypeScale::caption, {.color = AppColors::errorText, .height = 1.35}), this)),
      m_transition(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A code is not text: its boxes fill from left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
    auto* column = bareColumn(this, 0);

    // The real input covers the boxes, fully transparent: clicks, typing and pasting
    // reach it while the boxes show its text.
    m_input->setObjectName(QStringLiteral("input"));
    // boxRect takes its band from the input's geometry, so this height is also the height of the
    // boxes.
    m_input->setFixedHeight(int(bandHeight));
    m_input->setFrame(false);
    m_input->setValidator(new FormattingValidator(
        {InputFormatters::digitsOnly(), InputFormatters::lengthLimit(options.length)}, m_input));
    m_input->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
    m_input->setPlaceholderText(options.hint);
    m_input->setAccessibleName(options.hint);
    m_input->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Hiding the input would cost it focus and key presses; at opacity 0 it draws nothing but
    // still receives events.
    auto* invisible = new QGraphicsOpacityEffect(m_input);
    invisible->setOpacity(0);
    m_input->setGraphicsEffect(invisible);
    m_input->installEventFilter(this);
    column->addWidget(m_input);

    m_errorLabel->setObjectName(QStringLiteral("errorText"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_errorLabel->setContentsMargins(0, int(8_h), 0, 0);
    column->addWidget(m_errorLabel);
    m_errorLabel->hide();

    setFocusProxy(m_input);
    // textChanged also fires for setText, so text set by the program passes through onEdited like
    // typed text.
    connect(m_input, &QLineEdit::textChanged, this, guarded("OtpCodeField edit", [this] { onEdited(); }));
    // Digits always go in at the end, whatever was clicked.
    connect(m_input, &QLineEdit::cursorPositionChanged, this, guarded("OtpCodeField cursor", [this](int, int position) {
                // Moving the cursor raises this signal again, but then the position equals the
                // text's size and the repeat ends there.
                if (position != m_input->text().size())
                    m_input->setCursorPosition(int(m_input->text().size()));
            }));

    m_transition->setDuration(120);
    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    connect(m_transition, &QVariantAnimation::valueChanged, this,
            guarded("OtpCodeField transition", [this] { update(); }));
    // Both lists start equal, so there is nothing to ease, and hold one look per box, as
    // shownLooks and paintEvent index them by box number.
    m_toLooks = targetLooks();
    m_fromLooks = m_toLooks;
}

// The input outlives this part of the object: it is deleted with the children and
// reports its last focus and cursor moves on the way out.
OtpCodeField::~OtpCodeField()
{
    // QWidget deletes the children after this class's own members are gone, so a late call to
    // restyle would reach destroyed look lists.
    m_input->removeEventFilter(this);
    m_input->disconnect(this);
}

QString OtpCodeField::text() const
{
    return m_input->text();
}

void OtpCodeField::setText(const QString& text)
{
    m_input->setText(text);
}

// Drops a signal that brings the text already reported. The text is stored before the signals go
// out, so a handler that sets a new text is compared with the current one. With six boxes, the
// sixth digit emits changed and then completed; deleting it and typing it again emits both once
// more.
void OtpCodeField::onEdited()
{
    const QString text = m_input->text();
    if (text == m_lastText)
        return;
    m_lastText = text;
    restyle();
    Q_EMIT changed(text);
    if (text.size() == m_options.length)
        Q_EMIT completed(text);
}

// An empty string still counts as an error: the label shows and the borders turn to the error
// colour. Only nullopt clears the state.
void OtpCodeField::setErrorText(const std::optional<QString>& error)
{
    m_error = error;
    m_errorLabel->setText(error.value_or(QString()));
    // The field is fixed to left to right for its digits, so the label needs a direction of its
    // own, taken from the text just set.
    m_errorLabel->setLayoutDirection(naturalDirection(m_errorLabel->text()));
    m_errorLabel->setVisible(error.has_value());
    m_input->setAccessibleDescription(error.value_or(QString()));
    restyle();
}

int OtpCodeField::activeBox() const
{
    if (!m_input->hasFocus())
        return -1;
    // With six boxes, three digits make box 3 active; six digits give min(6, 5), so the last box
    // stays active.
    return int(qMin(m_input->text().size(), qsizetype(m_options.length - 1)));
}

// The error colour overrides the others, while the width depends only on the box being active.
// With focus, three digits of six and no error, boxes 0 to 2 have the primary colour at 1.2, box 3
// has it at 1.8, and boxes 4 and 5 have the outline colour at 1.2.
OtpCodeField::BoxLook OtpCodeField::boxLook(int index) const
{
    const bool active = index == activeBox();
    const bool filled = index < m_input->text().size();
    QColor border = AppColors::outline;
    if (m_error)
        border = AppColors::error;
    else if (active || filled)
        border = AppColors::primary;
    return {border, active ? 1.8 : 1.2};
}

std::vector<OtpCodeField::BoxLook> OtpCodeField::targetLooks() const
{
    std::vector<BoxLook> looks;
    for (int i = 0; i < m_options.length; ++i)
        looks.push_back(boxLook(i));
    return looks;
}

std::vector<OtpCodeField::BoxLook> OtpCodeField::shownLooks() const
{
    // Outside a running transition t is 1, which gives the target looks exactly. Halfway through,
    // at 60 ms, a width going from 1.2 to 1.8 is 1.5.
    const qreal t = m_transition->state() == QAbstractAnimation::Running ? m_transition->currentValue().toReal() : 1.0;
    std::vector<BoxLook> looks;
    for (size_t i = 0; i < m_toLooks.size(); ++i) {
        const BoxLook& from = m_fromLooks[i];
        const BoxLook& to = m_toLooks[i];
        looks.push_back(
            {lerpColor(from.border, to.border, t), from.borderWidth + (to.borderWidth - from.borderWidth) * t});
    }
    return looks;
}

void OtpCodeField::restyle()
{
    std::vector<BoxLook> target = targetLooks();
    if (m_toLooks.size() == target.size()
        && std::equal(target.begin(), target.end(), m_toLooks.begin(), [](const BoxLook& a, const BoxLook& b) {
               return a.border == b.border && qFuzzyCompare(a.borderWidth, b.borderWidth);
           })) {
        // The looks can stay the same while a digit changes, so this still repaints, but leaves a
        // running transition alone.
        update();
        return;
    }
    // Must come before m_toLooks is replaced and the transition stopped, as shownLooks reads both.
    // Starting from the looks on screen avoids a jump when a change arrives in mid-transition.
    m_fromLooks = isVisible() ? shownLooks() : target;  // nothing to ease while unseen
    m_toLooks = std::move(target);
    m_transition->stop();
    if (isVisible())
        m_transition->start();
    update();
}

// Divides the band evenly after taking out the gaps between boxes. For six boxes, a band of 345
// and a gap of 9, the width is (345 - 45) / 6 = 50 and box 2 starts 2 * 59 = 118 into the band.
QRectF OtpCodeField::boxRect(int index) const
{
    const QRectF band = m_input->geometry();
    const int count = m_options.length;
    const qreal width = (band.width() - boxGap * (count - 1)) / count;
    const qreal x = index * (width + boxGap);
    return QRectF(visualX(this, band.left() + x, width), band.top(), width, band.height());
}

QSize OtpCodeField::sizeHint() const
{
    const QSize base = QWidget::sizeHint();
    return QSize(qMax(base.width(), int(m_options.length * (44_w + boxGap))), base.height());
}

void OtpCodeField::paintEvent(QPaintEvent*)
{
    runGuarded("OtpCodeField::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const std::vector<BoxLook> looks = shownLooks();
        const QString text = m_input->text();
        const TextStyle digitStyle
            = appTextStyle(TypeScale::heading, {.color = AppColors::ink, .fontWeight = QFont::DemiBold});
        for (int i = 0; i < m_options.length; ++i) {
            const QRectF box = boxRect(i);
            const BoxLook& look = looks[size_t(i)];
            painter.setPen(QPen(look.border, look.borderWidth));
            painter.setBrush(AppColors::surface);
            painter.drawPath(roundedBox(insideStroke(box, look.borderWidth), 12_r));
            if (i < text.size()) {
                painter.setFont(digitStyle.font);
                // The border pen set above would otherwise colour the digit.
                painter.setPen(digitStyle.color);
                painter.drawText(box, Qt::AlignCenter, text.mid(i, 1));
            }
        }
        // Drawn after the loop so that no neighbouring box paints over the ring.
        if (const int active = activeBox(); active >= 0)
            FocusRing::paint(painter, {boxRect(active), 12_r});
    });
}

void OtpCodeField::showEvent(QShowEvent* event)
{
    runGuarded("OtpCodeField::showEvent", [&] {
        QWidget::showEvent(event);
        // Autofocus works once: a field hidden and shown again does not pull focus away from where
        // the user has gone.
        if (m_options.autofocus && !m_focusTaken) {
            m_focusTaken = true;
            m_input->setFocus(Qt::OtherFocusReason);
        }
    });
}

bool OtpCodeField::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "OtpCodeField::eventFilter",
        [&] {
            // Qt has already moved the focus when it sends these events, so activeBox, called
            // through restyle, sees the new state.
            if (watched == m_input && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
                restyle();
            // A press that isHeldEnter accepts is consumed here and does not reach the input. The
            // type check before it makes the cast to QKeyEvent valid.
            if (watched == m_input && event->type() == QEvent::KeyPress && isHeldEnter(*static_cast<QKeyEvent*>(event)))
                return true;
            return QWidget::eventFilter(watched, event);
        },
        false);
}
