/*
 * Supplies the parts that staff lists share: count texts and chips, a status pill, loading and
 * error views, a section header and a card that can be swiped away. The card keeps the most state.
 * A left press records where it began, moves beyond a small distance turn it into a drag that
 * shifts the card's face, and the release either asks for the deletion or slides the face back.
 * The Delete key joins at the asking step. After a confirmed deletion the card hides and emits
 * dismissed, and whoever listens drops it from the list.
 */
#include "views/staff/common/staff_place_controls.h"

#include "l10n/app_localizations.h"
#include "network/data_exception.h"
#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/async.h"
#include "toolkit/uncaught_errors.h"
#include "utils/utils.h"
#include "views/common/request_state.h"
#include "widgets/app_label.h"
#include "widgets/bare_layout.h"
#include "widgets/book_loader.h"
#include "widgets/buttons.h"
#include "widgets/decorated_box.h"
#include "widgets/icon_view.h"
#include "widgets/kit_accessible.h"
#include "widgets/message_state_view.h"
#include "widgets/paint_util.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The comparison is strict: a move of exactly 8 pixels is still a tap.
constexpr qreal dragStart = 8;  // pixels before a press becomes a swipe

// One count in a small pill.
class CountChip : public QWidget
{
public:
    CountChip(AppIcon icon, const QString& label, bool highlighted, QWidget* parent)
        : QWidget(parent),
          m_icon(icon),
          m_label(label),
          m_highlighted(highlighted)
    {
        // The label is painted and not held by a child widget, so a screen reader learns it from
        // here.
        setAccessibleName(label);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // The widths add up what paintEvent lays out: space, icon, gap, text, space. With a 40
        // pixel text and no scaling that is 8 + 14 + 5 + 40 + 10 = 77. A change to one place needs
        // the same change in the other, or the text is cut.
        const qreal text = QFontMetricsF(style().font).horizontalAdvance(m_label);
        return QSize(int(std::ceil(8_w + 14_r + 5_w + text + 10_w)), int(std::ceil(lineBoxHeight(style()) + 8_h)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        runGuarded("CountChip::paintEvent", [&] {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QColor fill = m_highlighted ? AppColors::amberPale : AppColors::sand;
            const QColor border = m_highlighted ? withOpacity(AppColors::gold, 0.35) : AppColors::outline;
            const QColor ink = m_highlighted ? AppColors::amber : AppColors::bodyText;
            const QColor iconColor = m_highlighted ? ink : AppColors::muted;
            painter.setPen(QPen(border, 1));
            painter.setBrush(fill);
            painter.drawPath(roundedBox(insideStroke(rect(), 1), height()));
            const qreal icon = 14_r;
            // Positions are counted from the start edge; visualX needs the item's width as well to
            // mirror them under right-to-left.
            paintIcon(painter, QRectF(visualX(this, 8_w, icon), (height() - icon) / 2, icon, icon), m_icon, icon,
                      iconColor);
            TextBlock text(m_label, style(ink), {.wrap = false, .direction = layoutDirection()});
            text.layout(-1);
            const qreal left = 8_w + icon + 5_w;
            text.draw(painter,
                      QPointF(visualX(this, left, text.size().width()), (height() - text.size().height()) / 2));
        });
    }

private:
    // The colour does not affect the measured width, so sizeHint can use the default.
    static TextStyle style(const QColor& color = AppColors::bodyText)
    {
        return appTextStyle(TypeScale::footnote, {.color = color, .fontWeight = QFont::DemiBold});
    }

    AppIcon m_icon;
    QString m_label;
    bool m_highlighted;
};

}  // namespace

std::optional<DataException> dataExceptionOf(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it is turned away first.
    if (!error)
        return std::nullopt;
    // An exception_ptr does not reveal its type; throwing it again and catching it does. The
    // failure is returned as a copy, which outlives the caught object, and any other kind is
    // swallowed here and gives none.
    try {
        std::rethrow_exception(error);
    } catch (const DataException& failure) {
        return failure;
    } catch (...) { }
    return std::nullopt;
}

QString staffRackCount(int racks)
{
    // Only exactly 1 takes the singular; zero reads as a plural.
    if (racks == 1)
        return tr2(QStringLiteral("1 Rack"), QStringLiteral("1 ریک"));
    return Utils::formatPlainCount(racks) + tr2(QStringLiteral(" Racks"), QStringLiteral(" ریک"));
}

QString staffBookCount(int books)
{
    if (books == 1)
        return tr2(QStringLiteral("1 Book"), QStringLiteral("1 کتاب"));
    return Utils::formatPlainCount(books) + tr2(QStringLiteral(" Books"), QStringLiteral(" کتابیں"));
}

StaffLoadError::StaffLoadError(ProviderContainer& container, std::exception_ptr error, std::function<void()> onRetry,
                               QWidget* parent)
    : QWidget(parent),
      m_sessionCheck([&container, error] {
          // The check holds the container by reference, so the container must still exist when the
          // view is shown. It keeps its own copy of the error and works out the failure again
          // then.
          const std::optional<DataException> failure = dataExceptionOf(error);
          if (failure)
              showSessionExpiredOn401(container, *failure);
      })
{
    setObjectName(QStringLiteral("staffLoadError"));
    const std::optional<DataException> failure = dataExceptionOf(error);
    // A failure that is not a DataException has no text meant for the user, so the view then shows
    // just its title and the button.
    m_view = new MessageStateView(AppIcon::ErrorOutline,
                                  tr2(QStringLiteral("Couldn't load this."), QStringLiteral("یہ لوڈ نہیں ہو سکا۔")),
                                  {.message = failure ? failure->message() : QString(),
                                   .actionLabel = tr2(QStringLiteral("Try again"), QStringLiteral("دوبارہ کوشش کریں")),
                                   .onAction = std::move(onRetry),
                                   .compact = true},
                                  this);
    if (QAbstractButton* retry = m_view->actionButton())
        retry->setObjectName(QStringLiteral("tryAgainButton"));
    auto* layout = bareColumn(this);
    layout->addWidget(m_view);
}

void StaffLoadError::showEvent(QShowEvent* event)
{
    runGuarded("StaffLoadError::showEvent", [&] {
        QWidget::showEvent(event);
        // The check hangs on showing and not on construction, so an error view that is built but
        // stays hidden does not start the session flow.
        m_sessionCheck.shown(this);
    });
}

StaffListLoading::StaffListLoading(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("staffListLoading"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, int(48_h), 0, int(48_h));
    layout->addWidget(new BookLoader({.color = AppColors::primary, .pageColor = AppColors::cream}, this), 0,
                      Qt::AlignCenter);
}

StaffSectionHeader::StaffSectionHeader(const QString& title, const QString& actionLabel, std::function<void()> onAction,
                                       QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("staffSectionHeader"));
    auto* row = bareRow(this);
    auto* label = new AppLabel(
        title, appTextStyle(TypeScale::sectionTitle, {.color = AppColors::ink, .fontWeight = QFont::Bold}), this);
    label->setObjectName(QStringLiteral("sectionTitle"));
    // The title takes all spare width and wraps, so a long one grows downwards instead of pushing
    // the button out.
    label->setWordWrap(true);
    row->addWidget(label, 1);
    // Leaving here keeps m_action null, which actionButton passes on to callers.
    if (actionLabel.isEmpty())
        return;
    m_action = new AppButton(
        actionLabel, AppButtonStyle::Primary,
        {.icon = AppIcon::Add, .height = 36_h, .fontSize = TypeScale::label, .expand = false, .radius = 10_r}, this);
    m_action->setObjectName(QStringLiteral("sectionActionButton"));
    // A label without an action still shows its button, but disabled. onAction has to be tested
    // before it is moved into the connection, since a moved-from function may be empty.
    m_action->setEnabled(bool(onAction));
    if (onAction)
        connect(m_action, &QAbstractButton::clicked, this, guarded("StaffSectionHeader action", std::move(onAction)));
    row->addWidget(m_action, 0, Qt::AlignVCenter);
}

namespace {

QString statusText(const QString& status)
{
    // The empty case comes first because at(0) needs a character. "overdue" becomes "Overdue"; the
    // letters after the first keep their case.
    return status.isEmpty() ? status : status.at(0).toUpper() + status.mid(1);
}

}  // namespace

StaffStatusBadge::StaffStatusBadge(const QString& status, QWidget* parent) : StaffStatusBadge(status, false, parent)
{ }

StaffStatusBadge::StaffStatusBadge(const QString& status, bool compact, QWidget* parent)
    : PillBadge(statusText(status), PillTone::Amber, {.compact = compact, .look = statusPillLook()}, parent)
{
    setObjectName(QStringLiteral("staffStatusBadge"));
    // The status is the service's word: it reads in its own direction.
    setLayoutDirection(naturalDirection(text()));
}

QSize StaffStatusBadge::sizeFor(const QString& status, bool compact)
{
    // The capitalised text is measured, since that is what the badge shows. Sizes are rounded up:
    // 61.2 by 20.5 becomes 62 by 21.
    const QSizeF size = PillBadge::sizeFor(statusText(status), {.compact = compact});
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

StaffCountChips::StaffCountChips(std::optional<int> racks, int books, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("staffCountChips"));
    auto* row = bareRow(this, int(6_w));
    // No value leaves the racks chip out, while a value of 0 still gets one. When present, its
    // label comes first in m_labels.
    if (racks) {
        m_labels << staffRackCount(*racks);
        row->addWidget(new CountChip(AppIcon::ViewAgenda, m_labels.last(), false, this));
    }
    m_labels << staffBookCount(books);
    m_booksHighlighted = books > 0;
    row->addWidget(new CountChip(AppIcon::LibraryBooks, m_labels.last(), m_booksHighlighted, this));
    // The stretch takes the spare width, so the chips stay together at the start.
    row->addStretch(1);
}

// The face is a child that no layout of the card manages, which is what lets setOffset move it
// freely. The price is that the card must pass on the face's size hints and set its geometry
// itself. Handlers read the copy in m_options, because the options reference may be gone by the
// time they run.
StaffPlaceCard::StaffPlaceCard(const StaffPlaceCardOptions& options, QWidget* parent)
    : KitInteraction(parent),
      m_options(options),
      m_face(
          new DecoratedBox({AppColors::surface, AppColors::outline, 1, 14_r}, QMarginsF(12_w, 12_h, 8_w, 12_h), this)),
      m_edit(new PlainIconButton(AppIcon::Edit, options.editTooltip, {.iconSize = 20_r}, m_face)),
      m_slide(new QVariantAnimation(this))
{
    setObjectName(options.dismissKey.isEmpty() ? QStringLiteral("staffPlaceCard") : options.dismissKey);
    setLabelText(options.title);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (!options.onTap)
        setCursor(Qt::ArrowCursor);

    auto* row = new QHBoxLayout(m_face);
    row->setSpacing(int(12_w));
    // The tile stays at the top while the text beside it grows; the edit button and chevron are
    // centred on the whole height.
    row->addWidget(new IconTile(options.icon, 44_r, m_face), 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(int(4_h));
    auto* title = new AppLabel(options.title,
                               appTextStyle(TypeScale::bodyLarge, {.color = AppColors::ink, .fontWeight = QFont::Bold}),
                               m_face);
    title->setObjectName(QStringLiteral("placeTitle"));
    title->setWordWrap(true);
    title->setMaxLines(2);
    // The name and the lines are the service's text.
    readInOwnDirection(title);
    column->addWidget(title);
    for (const QString& line : options.lines) {
        if (line.trimmed().isEmpty())
            continue;
        auto* label = new AppLabel(line, appTextStyle(TypeScale::label, {.color = AppColors::muted}), m_face);
        label->setObjectName(QStringLiteral("placeLine"));
        label->setWordWrap(true);
        label->setMaxLines(2);
        readInOwnDirection(label);
        column->addWidget(label);
    }
    column->addSpacing(int(4_h));
    column->addWidget(new StaffCountChips(options.racks, options.books, m_face));
    row->addLayout(column, 1);
    m_edit->setObjectName(QStringLiteral("editPlaceButton"));
    // A list holds many: each reads with the name of what it edits.
    m_edit->setAccessibleName(accessibleActionName(options.editTooltip, options.title));
    connect(m_edit, &QAbstractButton::clicked, this, guarded("StaffPlaceCard edit", [this] {
                if (m_options.onEdit)
                    m_options.onEdit();
            }));
    row->addWidget(m_edit, 0, Qt::AlignVCenter);
    if (options.onTap) {
        auto* chevron = new IconView(AppIcon::ChevronRight, 22_r, AppColors::muted, m_face);
        chevron->setObjectName(QStringLiteral("placeChevron"));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        // The connection is made only with an onTap, so the handler can call it without testing it
        // again.
        connect(this, &QAbstractButton::clicked, this, guarded("StaffPlaceCard tap", [this] { m_options.onTap(); }));
    }
    // With this attribute set, Qt would also skip the face's children, and the edit button could
    // not be clicked.
    m_face->setAttribute(Qt::WA_TransparentForMouseEvents, false);

    m_slide->setDuration(200);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    // Each step of the animation goes through setOffset, so sliding back and dragging move the
    // face by the same path.
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            guarded("StaffPlaceCard slide", [this](const QVariant& value) { setOffset(value.toReal()); }));
}

bool StaffPlaceCard::hasChevron() const
{
    return m_face->findChild<QWidget*>(QStringLiteral("placeChevron")) != nullptr;
}

QSize StaffPlaceCard::sizeHint() const
{
    return m_face->sizeHint();
}

QSize StaffPlaceCard::minimumSizeHint() const
{
    return m_face->minimumSizeHint();
}

int StaffPlaceCard::heightForWidth(int width) const
{
    // The face fills the card's whole width, so the width passes on unchanged. A negative answer
    // means that the face's height does not depend on width, and its hint is used.
    const int forWidth = m_face->heightForWidth(width);
    return forWidth >= 0 ? forWidth : m_face->sizeHint().height();
}

void StaffPlaceCard::resizeEvent(QResizeEvent* event)
{
    runGuarded("StaffPlaceCard::resizeEvent", [&] {
        QAbstractButton::resizeEvent(event);
        // Setting the same offset again gives the face its new size, and is also how it first gets
        // a place. It trims the offset too: 300 in a card narrowed to 200 becomes 200.
        setOffset(m_offset);
    });
}

// The face moves towards the start: left, or right under right-to-left.
void StaffPlaceCard::setOffset(qreal offset)
{
    // The offset stays between 0 and the card's width, so the face cannot move beyond its resting
    // place towards the end. With a width of 400, an offset of 120.4 puts the face at x = -120, or
    // at 120 under right-to-left.
    m_offset = qBound(0.0, offset, qreal(width()));
    const int shift = int(std::round(m_offset));
    const int x = layoutDirection() == Qt::RightToLeft ? shift : -shift;
    m_face->setGeometry(x, 0, width(), height());
    // The red area is painted by the card and not by the face, so the card itself must be
    // repainted.
    update();
}

void StaffPlaceCard::slideBack()
{
    // The slide starts from wherever the face is now, so it does not jump when an earlier slide is
    // interrupted.
    m_slide->stop();
    m_slide->setStartValue(m_offset);
    m_slide->setEndValue(0.0);
    m_slide->start();
}

QCoro::Task<void> StaffPlaceCard::askToDelete()
{
    // One question at a time: a second Delete key while the answer is awaited ends here.
    if (m_deleting || !m_options.onDelete)
        co_return;
    m_deleting = true;
    // The card can be destroyed while the answer is awaited. After the co_await no member may be
    // touched until this pointer has been tested.
    const QPointer<StaffPlaceCard> self(this);
    const bool removed = co_await m_options.onDelete();
    if (!self)
        co_return;
    m_deleting = false;
    if (!removed) {
        // During the question the face stays where it was let go; only a refusal brings it back.
        // After the Delete key it was usually at rest, and the slide then runs from 0 to 0.
        slideBack();
        co_return;
    }
    hide();
    // This comes last because a listener may delete the card in response.
    Q_EMIT dismissed(m_options.dismissKey);
}

void StaffPlaceCard::paintEvent(QPaintEvent*)
{
    runGuarded("StaffPlaceCard::paintEvent", [&] {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A child is painted over its parent, so the face covers the red except in the strip it
        // has moved away from. At rest nothing would show, and the drawing is skipped.
        if (m_offset > 0) {
            // Behind the card, at its end: the red "Delete".
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppColors::error);
            painter.drawPath(roundedBox(rect(), 14_r));
            const TextStyle style
                = appTextStyle(TypeScale::body, {.color = AppColors::onPrimary, .fontWeight = QFont::Bold});
            TextBlock word(tr2(QStringLiteral("Delete"), QStringLiteral("حذف کریں")), style,
                           {.wrap = false, .direction = layoutDirection()});
            word.layout(-1);
            const qreal icon = 22_r;
            // Icon, gap and word are placed as one group that ends 20 before the card's end.
            // Unscaled, in a card of 400 with a 50 pixel word, the span is 22 + 8 + 50 = 80, so
            // the icon starts at 300 and the word at 330.
            const qreal span = icon + 8_w + word.size().width();
            const qreal start = width() - 20_w - span;  // laid out from the start, at the end
            const qreal cy = height() / 2.0;
            paintIcon(painter, QRectF(visualX(this, start, icon), cy - icon / 2, icon, icon), AppIcon::DeleteOutline,
                      icon, AppColors::onPrimary);
            word.draw(painter,
                      QPointF(visualX(this, start + icon + 8_w, word.size().width()), cy - word.size().height() / 2));
        }
        if (m_options.onTap && stateLayerOpacity() > 0) {
            // The press tint lies on the card's face.
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(AppColors::primary, stateLayerOpacity() / 2));
            painter.drawPath(roundedBox(m_face->geometry(), 14_r));
        }
    });
}

void StaffPlaceCard::mousePressEvent(QMouseEvent* event)
{
    runGuarded("StaffPlaceCard::mousePressEvent", [&] {
        // Other buttons, and any press while a deletion is being asked, are left to the parent
        // widget.
        if (event->button() != Qt::LeftButton || m_deleting) {
            event->ignore();
            return;
        }
        // The position is in the card's own coordinates. The card stays still while its face
        // moves, so later distances are not disturbed by the drag.
        m_pressAt = event->position();
        m_dragging = false;
        m_slide->stop();
        // Without a tap action the base class is left out, so the button does not go down or
        // click. Accepting the press still makes the card receive the moves that a swipe needs.
        if (m_options.onTap)
            QAbstractButton::mousePressEvent(event);
        else
            event->accept();
    });
}

void StaffPlaceCard::mouseMoveEvent(QMouseEvent* event)
{
    runGuarded("StaffPlaceCard::mouseMoveEvent", [&] {
        // A move without a recorded press is no swipe and keeps its usual handling.
        if (!m_pressAt) {
            QAbstractButton::mouseMoveEvent(event);
            return;
        }
        const qreal dx = event->position().x() - m_pressAt->x();
        // Only from the end towards the start.
        const qreal towardsStart = layoutDirection() == Qt::RightToLeft ? dx : -dx;
        // Once begun, the drag lasts until the release, even if the pointer comes back within the
        // 8 pixels. Raising the button ends its pressed look, as this is no longer a tap.
        if (!m_dragging && towardsStart > dragStart && m_options.onDelete) {
            m_dragging = true;
            setDown(false);
        }
        if (m_dragging)
            setOffset(towardsStart);
        else if (m_options.onTap)
            QAbstractButton::mouseMoveEvent(event);
    });
}

void StaffPlaceCard::mouseReleaseEvent(QMouseEvent* event)
{
    runGuarded("StaffPlaceCard::mouseReleaseEvent", [&] {
        // The flag is read before the reset, as the rest of the method depends on it.
        const bool dragged = m_dragging;
        m_pressAt.reset();
        m_dragging = false;
        if (!dragged) {
            if (m_options.onTap)
                QAbstractButton::mouseReleaseEvent(event);
            return;
        }
        // The base class does not see the release of a drag, so a swipe does not also count as a
        // click.
        event->accept();
        // In a card of 400 the face must have moved more than 160 pixels; at exactly 160 it slides
        // back. The question is a coroutine and is spawned, because an event handler cannot wait
        // for the answer.
        if (m_offset > dismissThreshold * width())
            spawn(askToDelete(), QStringLiteral("StaffPlaceCard delete"));
        else
            slideBack();
    });
}

void StaffPlaceCard::keyPressEvent(QKeyEvent* event)
{
    runGuarded("StaffPlaceCard::keyPressEvent", [&] {
        // The key goes straight to the question without moving the face, so a keyboard user gets
        // the same confirmation as after a swipe.
        if (event->key() == Qt::Key_Delete && m_options.onDelete) {
            spawn(askToDelete(), QStringLiteral("StaffPlaceCard delete"));
            event->accept();
            return;
        }
        // A card that opens nothing passes activation keys on to its parent instead of reacting
        // like a button.
        if (!m_options.onTap && isActivationKey(event)) {
            event->ignore();
            return;
        }
        KitInteraction::keyPressEvent(event);
    });
}
