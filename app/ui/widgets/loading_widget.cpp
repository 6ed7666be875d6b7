#include "widgets/loading_widget.h"

#include "theme/app_colors.h"
#include "theme/app_text_style.h"
#include "theme/screen_util.h"
#include "toolkit/overlay_host.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/app_label.h"
#include "widgets/book_loader.h"
#include "widgets/decorated_box.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr int fadeMs = 200;
// Drawing the screen at a third of its size and back softens it about as much as a
// Gaussian blur of sigma 3, at a fraction of the cost.
constexpr int blurDivisor = 3;

QPixmap blurred(const QPixmap& source)
{
    if (source.isNull())
        return source;
    const QSize reduced = (source.size() / blurDivisor).expandedTo(QSize(1, 1));
    QPixmap result = source.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    result.setDevicePixelRatio(source.devicePixelRatio());
    return result;
}

QWidget* busyCard(QWidget* parent)
{
    const BoxShadow shadow{withOpacity(AppColors::primary, 0.15), QPointF(0, 8), 24};
    auto* card = new DecoratedBox({AppColors::cream, {}, 0, 20_r, shadow}, QMarginsF(20_w, 28_h, 20_w, 28_h), parent);
    card->setObjectName(QStringLiteral("busyCard"));
    auto* column = new QVBoxLayout(card);
    column->setSpacing(int(16_h));
    column->addWidget(new BookLoader({.size = 70_r, .color = AppColors::primary, .pageColor = AppColors::cream}, card),
                      0, Qt::AlignHCenter);
    // The same text in both languages.
    auto* text
        = new AppLabel(QStringLiteral("Please wait..."),
                       appTextStyle(TypeScale::label, {.color = AppColors::ink, .fontWeight = QFont::Medium}), card);
    text->setAlignment(Qt::AlignCenter);
    text->setLayoutDirection(naturalDirection(text->text()));
    column->addWidget(text);
    // 160 wide as drawn; the widget keeps room for the shadow besides.
    const QMarginsF room = shadow.extent();
    card->setFixedWidth(int(std::ceil(160_w + room.left() + room.right())));
    card->setAccessibleName(text->text());
    return card;
}

// The widget that takes the keys: the application's focus widget, or, while the
// window is not the active one (no window manager gave it the focus), the one its
// window would give them to.
QWidget* keyboardHolder(const QWidget* inside)
{
    if (QWidget* focused = QApplication::focusWidget())
        return focused;
    return inside->window()->focusWidget();
}

}  // namespace

LoadingWidget::LoadingWidget(QWidget* parent)
    : QWidget(parent),
      m_card(busyCard(this)),
      m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("loadingOverlay"));
    setAccessibleName(QStringLiteral("Please wait..."));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_card, 0, Qt::AlignCenter);
    hide();

    m_fade->setDuration(fadeMs);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            guarded("LoadingWidget fade", [this](const QVariant& value) { setFade(value.toReal()); }));

    parent->installEventFilter(this);
    setGeometry(parent->rect());
}

bool LoadingWidget::isLoading() const
{
    return std::ranges::any_of(m_loading, [](bool loading) { return loading; });
}

void LoadingWidget::setLoading(size_t index, bool loading)
{
    const bool before = isLoading();
    m_loading[index] = loading;
    if (isLoading() == before)
        return;
    if (isLoading())
        cover();
    else
        uncover();
}

void LoadingWidget::cover()
{
    if (isVisible())
        return;
    QWidget* screen = parentWidget();
    m_backdrop = blurred(screen->grab());
    // Dialogs, sheets and toasts of the window stay above and usable: when the
    // screen is the window itself their layer is one of its children.
    OverlayHost* host = OverlayHost::find(screen);
    const bool hostIsSibling = host && host->parentWidget() == screen;
    QWidget* focused = keyboardHolder(screen);
    const bool focusInScreen = !focused || (screen->isAncestorOf(focused) && !(host && host->isAncestorOf(focused)));
    // Out of reach of the keyboard as well as of the mouse while the request runs.
    for (QObject* child : screen->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling && sibling != this && sibling != host && sibling->isEnabled()) {
            sibling->setEnabled(false);
            m_blocked.emplace_back(sibling);
        }
    }
    setGeometry(screen->rect());
    raise();
    if (hostIsSibling && host->isVisible())
        host->raise();
    show();
    // The keyboard stays where it is when it is outside the screen (in a dialog).
    m_focusBefore = focusInScreen ? focused : nullptr;
    if (focusInScreen)
        setFocus(Qt::OtherFocusReason);
    setFade(0);
    m_fade->start();
}

void LoadingWidget::uncover()
{
    m_fade->stop();
    const bool hadFocus = keyboardHolder(this) == this;
    for (const QPointer<QWidget>& sibling : m_blocked) {
        if (sibling)
            sibling->setEnabled(true);
    }
    m_blocked.clear();
    // The keyboard goes back where it was, else to the screen: left on the hidden
    // overlay it would reach nothing until a click.
    if (hadFocus) {
        QWidget* screen = parentWidget();
        QWidget* back = m_focusBefore;
        if (back && back != this && back->isEnabled() && back->isVisible() && screen->isAncestorOf(back))
            back->setFocus(Qt::OtherFocusReason);
        else
            screen->setFocus(Qt::OtherFocusReason);
    }
    m_focusBefore = nullptr;
    hide();
    m_backdrop = QPixmap();
}

void LoadingWidget::setFade(qreal opacity)
{
    m_opacity = opacity;
    // The card fades with the scrim; once opaque it draws directly again.
    if (opacity < 1.0) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_card->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(m_card);
            m_card->setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
    } else {
        m_card->setGraphicsEffect(nullptr);
    }
    QWidget::update();
}

bool LoadingWidget::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "LoadingWidget::eventFilter",
        [&] {
            if (watched == parentWidget() && event->type() == QEvent::Resize)
                setGeometry(parentWidget()->rect());
            return QWidget::eventFilter(watched, event);
        },
        false);
}

void LoadingWidget::paintEvent(QPaintEvent*)
{
    runGuarded("LoadingWidget::paintEvent", [&] {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        if (!m_backdrop.isNull())
            painter.drawPixmap(rect(), m_backdrop);
        painter.fillRect(rect(), withOpacity(AppColors::shade, 64 / 255.0));
    });
}
