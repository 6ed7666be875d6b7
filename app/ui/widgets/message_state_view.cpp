/*
 * Builds a centred column of icon tile, title, optional message and optional button, once, in the
 * constructor. The options decide which parts exist: a part left out is never created and its
 * pointer stays null, which is why the accessors must allow for that. The compact option changes
 * only the tile size, the title style and the vertical margins. The tile paints itself in
 * proportion to its edge length.
 */
#include "widgets/message_state_view.h"

#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/buttons.h"
#include "widgets/paint_util.h"

#include <QBoxLayout>
#include <QPainter>
#include <cmath>

IconTile::IconTile(AppIcon icon, qreal size, QWidget* parent) : QWidget(parent), m_icon(icon), m_size(size)
{
    // The members are already initialised here, so sizeHint can use m_size; within the constructor
    // the call resolves to this class's own version.
    setFixedSize(sizeHint());
}

QSize IconTile::sizeHint() const
{
    // Rounded up so that a fractional edge is not cut off: 64.4 gives a widget of 65 pixels.
    const int edge = int(std::ceil(m_size));
    return QSize(edge, edge);
}

void IconTile::setCircular(bool circular)
{
    m_circular = circular;
    update();
}

void IconTile::paintEvent(QPaintEvent*)
{
    runGuarded("IconTile::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(0, 0, m_size, m_size);
        // A radius of half the edge turns the square into a circle. Otherwise an edge of 92 gets
        // corners of about 22, and the icon below is about 33 across.
        painter.fillPath(roundedBox(tile, (m_circular ? 0.5 : 0.24) * m_size), AppColors::sage);
        paintIcon(painter, tile, m_icon, 0.36 * m_size, AppColors::primary, layoutDirection());
    });
}

MessageStateView::MessageStateView(AppIcon icon, const QString& title, const MessageStateViewOptions& options,
                                   QWidget* parent)
    : QWidget(parent),
      m_tile(new IconTile(icon, options.compact ? 64_r : 92_r, this)),
      m_title(new AppLabel(title,
                           appTextStyle(options.compact ? TypeScale::sectionTitle : TypeScale::detailTitle,
                                        {.color = AppColors::ink, .fontWeight = QFont::Bold}),
                           this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    const int vertical = int(options.compact ? 20_h : 32_h);
    column->setContentsMargins(int(24_w), vertical, int(24_w), vertical);
    column->setSpacing(0);
    // Together with the stretch at the end this shares out spare height equally, keeping the
    // content in the vertical middle.
    column->addStretch();
    column->addWidget(m_tile, 0, Qt::AlignHCenter);
    column->addSpacing(int(16_h));
    m_title->setObjectName(QStringLiteral("title"));
    // A title or message in English (a service's message) keeps its full stop at its
    // end inside an Urdu page.
    m_title->setLayoutDirection(naturalDirection(title));
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    // The spacing is added along with the label, so an empty message leaves no gap under the
    // title.
    if (!options.message.isEmpty()) {
        m_message = new AppLabel(options.message,
                                 appTextStyle(TypeScale::bodySmall, {.color = AppColors::muted, .height = 1.45}), this);
        m_message->setObjectName(QStringLiteral("message"));
        m_message->setLayoutDirection(naturalDirection(options.message));
        m_message->setWordWrap(true);
        m_message->setAlignment(Qt::AlignCenter);
        column->addSpacing(int(8_h));
        column->addWidget(m_message);
    }
    // A label without a handler would give a button that does nothing, so either one missing means
    // no button, and actionButton() returns null.
    if (!options.actionLabel.isEmpty() && options.onAction) {
        m_action = new AppButton(options.actionLabel, AppButtonStyle::Sage, {.height = 44_h}, this);
        m_action->setObjectName(QStringLiteral("actionButton"));
        connect(m_action, &QAbstractButton::clicked, this, guarded("MessageStateView action", options.onAction));
        column->addSpacing(int(18_h));
        column->addWidget(m_action);
    }
    column->addStretch();
}

QString MessageStateView::title() const
{
    return m_title->text();
}

QString MessageStateView::message() const
{
    // Gives an empty string when no message label was made.
    return m_message ? m_message->text() : QString();
}
