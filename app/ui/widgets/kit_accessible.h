#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

// Assistive technology reads a control as what it does, not as the class it is made from.

// The name of a control that acts on one of several things alike ("Edit Room: Reading
// Room"): seven edit buttons read as seven different ones.
QString accessibleActionName(const QString& action, const QString& subject);

// A pressable control of the kit. While it acts, a button named by its accessible name
// (else its label) that Press clicks. While it does not (a card that only shows what it
// holds, a count), no button: the group of what it holds, or, holding no widgets, the
// text it shows. Asked each time, so a card that becomes tappable reads as a button.
class KitControlAccessible : public QAccessibleWidget
{
public:
    explicit KitControlAccessible(QAbstractButton* button);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

protected:
    virtual bool acts() const { return true; }
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

// For a control whose isTappable() says whether it acts.
template <class Control>
class TappableAccessible : public KitControlAccessible
{
public:
    explicit TappableAccessible(Control* control) : KitControlAccessible(control) { }

protected:
    bool acts() const override { return static_cast<const Control*>(widget())->isTappable(); }
};

// Has assistive technology read every Widget (and subclass) through Interface, made from
// a Widget*. Called where a Widget is made: the first call installs it.
template <class Widget, class Interface>
void readThrough()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            if (auto* widget = qobject_cast<Widget*>(object))
                return new Interface(widget);
            return nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}
