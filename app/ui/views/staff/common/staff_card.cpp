/*
 * Draws a rounded card that becomes a button when it is given a tap action, and lays out an icon,
 * label and value on one row. The card owns a column layout with the content inside the padding,
 * and its size answers all come from that layout. Whether an action was passed decides focus,
 * hover, hit testing and the state tint together. The row is built once from its value and stays
 * empty when the value is blank.
 */
#include "views/staff/common/staff_card.h"

#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "views/staff/common/staff_card.h"
#include "widgets/bare_layout.h"
#include "views/staff/common/staff_texts.h"
#include "widgets/app_label.h"
#include "widgets/icon_view.h"
#include "widgets/kit_accessible.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

// --- StaffCard

StaffCard::StaffCard(QWidget* content, std::function<void()> onTap, qreal padding, const QColor& background,
                     QWidget* parent)
    : KitInteraction<QAbstractButton>(parent),
      m_onTap(std::move(onTap)),
      m_background(background)
{
    readThrough<StaffCard, TappableAccessible<StaffCard>>();
    setObjectName(QStringLiteral("staffCard"));
    // Without an action the card must not act like a button, so it leaves the Tab order and loses
    // its cursor and hover.
    if (!m_onTap) {
        setFocusPolicy(Qt::NoFocus);
        unsetCursor();
        setAttribute(Qt::WA_Hover, false);
    } else {
        connect(this, &QAbstractButton::clicked, this, guarded("StaffCard tap", [this] {
                    if (m_onTap)
                        m_onTap();
                }));
    }
    auto* layout = bareColumn(this);
    const int inset = qRound(padding);
    layout->setContentsMargins(inset, inset, inset, inset);
    if (content)
        layout->addWidget(content);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize StaffCard::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize();
}

QSize StaffCard::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize();
}

bool StaffCard::hasHeightForWidth() const
{
    return layout() && layout()->hasHeightForWidth();
}

int StaffCard::heightForWidth(int width) const
{
    return layout() ? layout()->heightForWidth(width) : -1;
}

// False without an action, so the button base ignores the press and it can reach the parent.
bool StaffCard::hitButton(const QPoint& position) const
{
    return isTappable() && rect().contains(position);
}

void StaffCard::paintEvent(QPaintEvent*)
{
    runGuarded("StaffCard::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side keeps the 1 px border inside the widget: at 100 wide, the
        // line's centre runs from 0.5 to 99.5.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 14_r, 14_r);
        painter.fillPath(shape, m_background);
        if (isTappable())
            painter.fillPath(shape, withOpacity(AppColors::primary, stateLayerOpacity()));
        painter.setPen(QPen(AppColors::outline, 1));
        painter.drawPath(shape);
    });
}

// --- StaffInfoRow

StaffInfoRow::StaffInfoRow(AppIcon icon, const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent),
      m_value(value)
{
    setObjectName(QStringLiteral("staffInfoRow"));
    auto* row = bareRow(this);
    row->setSpacing(10);
    // Explicitly hidden, so showing the parent does not bring the row back; no children are made,
    // yet value() still returns the text.
    if (value.trimmed().isEmpty()) {
        setVisible(false);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        return;
    }
    auto* name = new AppLabel(label, appTextStyle(TypeScale::label, {.color = AppColors::muted}), this);
    name->setFixedWidth(labelWidth);
    auto* shown = new AppLabel(
        staffLeftToRight(value),
        appTextStyle(TypeScale::bodySmall, {.color = AppColors::ink, .fontWeight = QFont::DemiBold}), this);
    auto* glyph = new IconView(icon, 16_r, AppColors::muted, this);
    glyph->centreOnFirstLineOf(shown);
    row->addWidget(glyph);
    row->addWidget(name);
    row->addWidget(shown, 1);
    setAccessibleName(label + QStringLiteral(": ") + value);
}
