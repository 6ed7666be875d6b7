#include "toolkit/overlay_host.h"

#include "theme/app_colors.h"
#include "toolkit/tab_round.h"
#include "toolkit/uncaught_errors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {
const char* const kHostName = "zarvoOverlayHost";
constexpr int kToastMargin = 24;

// The widget's preferred size within bounds. Wrapped text grows taller as it gets
// narrower, so the height follows the width the bounds leave.
QSize fittedSize(const QWidget* widget, const QSize& bounds)
{
    const QSize hint = widget->sizeHint().expandedTo(widget->minimumSizeHint());
    const int width = qMin(hint.width(), bounds.width());
    const int forWidth = widget->hasHeightForWidth() ? widget->heightForWidth(width) : -1;
    const int height = forWidth >= 0 ? forWidth : hint.height();
    return QSize(width, qMin(height, bounds.height()));
}
}  // namespace

OverlayHost::OverlayHost(QWidget* window) : QWidget(window)
{
    setObjectName(QString::fromLatin1(kHostName));
    setFocusPolicy(Qt::StrongFocus);
    window->installEventFilter(this);
    m_toastTimer = new QTimer(this);
    m_toastTimer->setSingleShot(true);
    connect(m_toastTimer, &QTimer::timeout, this, guarded("OverlayHost toast timer", [this] {
                if (m_toast)
                    m_toast->deleteLater();
                m_toast = nullptr;
                updateVisibility();
            }));
    // Keyboard focus never wanders to the page under an open overlay.
    connect(qApp, &QApplication::focusChanged, this, guarded("OverlayHost focus", [this](QWidget*, QWidget* now) {
                QWidget* top = topOverlay();
                if (top && now && now->window() == this->window() && now != top && !top->isAncestorOf(now))
                    top->setFocus(Qt::OtherFocusReason);
            }));
    relayout();
    hide();
}

OverlayHost::~OverlayHost()
{
    std::vector<Completer<QVariant>> pending;
    for (auto& overlay : m_overlays)
        pending.push_back(overlay->result);
    m_overlays.clear();
    completeLater(std::move(pending));
}

OverlayHost* OverlayHost::find(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    return widget->window()->findChild<OverlayHost*>(QString::fromLatin1(kHostName), Qt::FindDirectChildrenOnly);
}

OverlayHost* OverlayHost::of(QWidget* widget)
{
    if (auto* existing = find(widget))
        return existing;
    return new OverlayHost(widget->window());  // parented to the window
}

QCoro::Task<QVariant> OverlayHost::show(std::unique_ptr<QWidget> content, OverlayOptions options)
{
    auto overlay = std::make_unique<Overlay>();
    overlay->options = options;
    for (QWidget* held = QApplication::focusWidget(); held && !held->isWindow(); held = held->parentWidget())
        overlay->previousFocus << held;
    content->setParent(this);
    overlay->content = content.release();
    auto result = overlay->result;
    // A page deleted without leaving a stack takes its sheets with it all the same.
    if (options.owner)
        connect(options.owner, &QObject::destroyed, overlay->content,
                guarded("OverlayHost owner gone", [this, content = overlay->content] { close(content); }));
    m_overlays.push_back(std::move(overlay));
    QWidget* shown = m_overlays.back()->content;
    placeContent(*m_overlays.back());
    updateVisibility();
    shown->show();
    shown->raise();
    if (m_toast)
        m_toast->raise();
    shown->setFocus(Qt::PopupFocusReason);
    measureAgainWhenDrawn(shown);
    return result.future();
}

void OverlayHost::close(const QWidget* content, const QVariant& result)
{
    for (size_t i = m_overlays.size(); i-- > 0;) {
        QWidget* w = m_overlays[i]->content;
        if (w && (w == content || w->isAncestorOf(content))) {
            closeAt(i, result);
            return;
        }
    }
}

void OverlayHost::closeOwnedBy(const QWidget* page)
{
    for (size_t i = m_overlays.size(); i-- > 0;) {
        const QWidget* owner = m_overlays[i]->options.owner;
        if (owner && (owner == page || page->isAncestorOf(owner)))
            closeAt(i, {});
    }
}

void OverlayHost::closeAt(size_t index, const QVariant& result)
{
    std::unique_ptr<Overlay> overlay = std::move(m_overlays[index]);
    m_overlays.erase(m_overlays.begin() + qsizetype(index));
    if (overlay->content) {
        overlay->content->hide();
        overlay->content->deleteLater();
    }
    updateVisibility();
    if (QWidget* top = topOverlay())
        top->setFocus(Qt::PopupFocusReason);
    else
        restoreFocus(*overlay);
    overlay->result.complete(result);
}

void OverlayHost::restoreFocus(const Overlay& overlay)
{
    // The control that opened it may have gone meanwhile (the page showed its record
    // anew): the page around it takes the focus as it does when shown, or its first control.
    for (const QPointer<QWidget>& held : overlay.previousFocus) {
        if (!held || !held->isVisible() || !held->isEnabled())
            continue;
        const bool opener = held == overlay.previousFocus.first() && held->focusPolicy() != Qt::NoFocus;
        if (opener || held->focusProxy()) {
            held->setFocus(Qt::PopupFocusReason);
            return;
        }
        if (QWidget* first = nextFocusStop(held, held, true)) {
            first->setFocus(Qt::PopupFocusReason);
            return;
        }
    }
}

bool OverlayHost::hasOpenDialog() const
{
    return std::ranges::any_of(m_overlays, [](const auto& overlay) {
        return overlay->options.placement == OverlayOptions::Placement::Center;
    });
}

QWidget* OverlayHost::topOverlay() const
{
    return m_overlays.empty() ? nullptr : m_overlays.back()->content.data();
}

void OverlayHost::showToast(std::unique_ptr<QWidget> toast, int durationMs)
{
    if (m_toast) {
        // Gone at once, not at the next turn of the event loop.
        m_toast->hide();
        m_toast->deleteLater();
    }
    toast->setParent(this);
    m_toast = toast.release();
    m_toast->adjustSize();
    updateVisibility();
    relayout();
    m_toast->show();
    m_toast->raise();
    measureAgainWhenDrawn(m_toast);
    m_toastTimer->start(durationMs);
}

void OverlayHost::relayout()
{
    if (QWidget* window = parentWidget())
        setGeometry(window->rect());
    for (const auto& overlay : m_overlays)
        placeContent(*overlay);
    if (m_toast) {
        const QSize size = fittedSize(m_toast, QSize(width() - 2 * kToastMargin, height()));
        m_toast->setGeometry((width() - size.width()) / 2, height() - size.height() - kToastMargin, size.width(),
                             size.height());
    }
}

void OverlayHost::placeContent(const Overlay& overlay)
{
    QWidget* content = overlay.content;
    if (!content)
        return;
    const QSize hint = content->sizeHint().expandedTo(content->minimumSizeHint());
    switch (overlay.options.placement) {
    case OverlayOptions::Placement::Center: {
        const QSize size = fittedSize(content, QSize(width() - 32, height() - 32));
        content->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
        break;
    }
    case OverlayOptions::Placement::Bottom: {
        // A sheet may keep to a width of its own, centred on wide windows.
        const int w = qMin(width(), content->maximumWidth());
        const int h = qMin(hint.height(), height() * 9 / 10);
        content->setGeometry((width() - w) / 2, height() - h, w, h);
        break;
    }
    case OverlayOptions::Placement::Start: {
        const int w = qMin(hint.width(), width() * 85 / 100);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        content->setGeometry(rtl ? width() - w : 0, 0, w, height());
        break;
    }
    }
}

void OverlayHost::updateVisibility()
{
    // The host only covers the window while a dialog is open; a toast alone must not
    // block clicks, so the host lets mouse events through then.
    const bool modal = hasOpenOverlay();
    setAttribute(Qt::WA_TransparentForMouseEvents, !modal);
    setVisible(modal || m_toast);
    if (isVisible())
        raise();
    update();
}

// Text can measure a pixel or two narrower once drawn than before (the Nastaliq face
// in particular), which would leave a wrapped line's empty room in the overlay. The
// layouts keep the first measure, so it is dropped after the first paint.
void OverlayHost::measureAgainWhenDrawn(QWidget* overlay)
{
    QTimer::singleShot(0, overlay, guarded("OverlayHost measure", [this, overlay] {
                           for (QWidget* child : overlay->findChildren<QWidget*>())
                               child->updateGeometry();
                           relayout();
                       }));
}

bool OverlayHost::event(QEvent* event)
{
    return runGuarded(
        "OverlayHost::event",
        [&] {
            // An overlay's preferred size changed (its text was measured again once shown,
            // or it changed its content): place it anew.
            if (event->type() == QEvent::LayoutRequest)
                relayout();
            return QWidget::event(event);
        },
        true);
}

bool OverlayHost::eventFilter(QObject* watched, QEvent* event)
{
    return runGuarded(
        "OverlayHost::eventFilter",
        [&] {
            if (watched == parentWidget()
                && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
                relayout();
            if (watched == parentWidget() && event->type() == QEvent::ChildAdded && isVisible())
                QTimer::singleShot(0, this, guarded("OverlayHost raise", [this] { raise(); }));
            return QWidget::eventFilter(watched, event);
        },
        false);
}

void OverlayHost::paintEvent(QPaintEvent*)
{
    runGuarded("OverlayHost::paintEvent", [&] {
        if (!hasOpenOverlay())
            return;
        QPainter painter(this);
        painter.fillRect(rect(), AppColors::overlayScrim);
    });
}

void OverlayHost::mousePressEvent(QMouseEvent* event)
{
    runGuarded("OverlayHost::mousePressEvent", [&] {
        // A press that reaches the host fell on the scrim, outside every overlay.
        if (hasOpenOverlay() && m_overlays.back()->options.dismissible)
            closeAt(m_overlays.size() - 1, QVariant());
        event->accept();
    });
}

void OverlayHost::keyPressEvent(QKeyEvent* event)
{
    runGuarded("OverlayHost::keyPressEvent", [&] {
        if (event->key() == Qt::Key_Escape && hasOpenOverlay()) {
            if (m_overlays.back()->options.dismissible)
                closeAt(m_overlays.size() - 1, QVariant());
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    });
}

bool OverlayHost::focusNextPrevChild(bool next)
{
    if (QWidget* top = topOverlay()) {
        moveFocusAround(top, next);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}
