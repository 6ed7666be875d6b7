#pragma once

#include "theme/screen_util.h"
#include "toolkit/uncaught_errors.h"
#include "widgets/focus_ring.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>

// Enter held down: the keyboard repeats the press. Fields submit and controls act on
// the first press only, so holding the key never runs a search or an action again.
inline bool isHeldEnter(const QKeyEvent& event)
{
    return event.isAutoRepeat() && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter);
}

// Enter, Return or Space, pressed rather than repeated: the keys that activate a control.
inline bool isActivationKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* press = static_cast<const QKeyEvent*>(event);
    const int key = press->key();
    return !press->isAutoRepeat() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space);
}

// What every pressable control of the kit shares: the pointing-hand cursor, Enter and
// Space to activate, the tint that shows it hovered or pressed, and the focus ring
// while it has the focus. Button is QAbstractButton or one of its stock subclasses.
template <class Button>
class KitInteraction : public Button
{
public:
    explicit KitInteraction(QWidget* parent = nullptr) : Button(parent)
    {
        this->setFocusPolicy(Qt::StrongFocus);
        this->setAttribute(Qt::WA_Hover);
        this->setCursor(Qt::PointingHandCursor);
    }

protected:
    // Sets the visible label. It is drawn as written: an "&" stays an "&" and makes no
    // keyboard mnemonic. Unless the screen named the control otherwise, it is also the
    // name assistive technology reads.
    void setLabelText(const QString& label)
    {
        const QString name = this->accessibleName();
        const bool namedByLabel = name.isEmpty() || name == this->text();
        this->setText(label);
        this->setShortcut(QKeySequence());
        if (namedByLabel)
            this->setAccessibleName(label);
    }

    // Opacity of the tint drawn over the control in its foreground colour.
    qreal stateLayerOpacity() const
    {
        if (!this->isEnabled())
            return 0.0;
        if (this->isDown())
            return 0.10;
        if (this->underMouse())
            return 0.08;
        return 0.0;
    }

    // The outline the focus ring follows: the control's rectangle with rounded corners,
    // unless the control is shaped otherwise.
    virtual FocusOutline focusOutline() const { return {QRectF(this->rect()), 12_r}; }

    bool event(QEvent* event) override
    {
        const bool handled = Button::event(event);
        // Drawn here, after the control's own paint, so that no control leaves it out.
        if (event->type() == QEvent::Paint && this->hasFocus())
            runGuarded("KitInteraction focus ring", [&] {
                QPainter painter(this);
                FocusRing::paint(painter, focusOutline());
            });
        return handled;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        runGuarded("KitInteraction::keyPressEvent", [&] {
            if (isHeldEnter(*event)) {
                event->accept();
                return;
            }
            const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
            if (enter && this->isEnabled()) {
                this->click();
                event->accept();
                return;
            }
            Button::keyPressEvent(event);
        });
    }

    void focusInEvent(QFocusEvent* event) override
    {
        runGuarded("KitInteraction::focusInEvent", [&] {
            Button::focusInEvent(event);
            this->update();
        });
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        runGuarded("KitInteraction::focusOutEvent", [&] {
            Button::focusOutEvent(event);
            this->update();
        });
    }

    void changeEvent(QEvent* event) override
    {
        runGuarded("KitInteraction::changeEvent", [&] {
            if (event->type() == QEvent::EnabledChange)
                this->setCursor(this->isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
            Button::changeEvent(event);
        });
    }
};
