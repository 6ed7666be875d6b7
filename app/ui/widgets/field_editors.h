#pragma once

#include "toolkit/uncaught_errors.h"
#include "widgets/kit_interaction.h"
#include "widgets/shown_animation.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>
#include <QTextOption>

#include <type_traits>

// The blink of a text cursor drawn by the kit: on when the editor takes focus or the
// user types or clicks, then on and off at the platform's flash rate while it is seen.
class CursorBlink : public QObject
{
    Q_OBJECT

public:
    // surface: where the cursor is drawn (the editor, or its viewport).
    CursorBlink(QWidget* editor, QWidget* surface);

    bool isOn() const { return m_on; }
    void restart();
    void stop();
    // Fills the cursor in the theme's cursor colour (nothing when empty).
    void paint(const QRect& cursor) const;

private:
    QWidget* m_surface;
    SeenTimer* m_timer;
    bool m_on = false;
};

// An editor of the kit's fields (QLineEdit or QPlainTextEdit). Qt draws a text cursor
// in the text colour and takes no other, so this one draws its own in the theme's
// cursor colour; the style gives it no stock cursor.
template <class Editor>
class OwnCursorEditor : public Editor
{
public:
    explicit OwnCursorEditor(QWidget* parent = nullptr) : Editor(parent), m_blink(this, surface())
    {
        if constexpr (std::is_base_of_v<QPlainTextEdit, Editor>) {
            this->setCursorWidth(0);
            readParagraphsInTheirOwnDirection();
        }
        QObject::connect(this, &Editor::cursorPositionChanged, &m_blink, guarded("field cursor", [this] {
                             if (this->hasFocus())
                                 m_blink.restart();
                         }));
    }

    // Where the cursor is drawn, in the drawing surface's coordinates; empty while
    // the cursor is off.
    QRect textCursorRect() const
    {
        if (!this->hasFocus() || this->isReadOnly() || !m_blink.isOn())
            return {};
        const QRect stock = this->cursorRect();
        // A line edit's rectangle is wider than its cursor, with the cursor's place in
        // its middle; a text edit's starts at the cursor.
        const int left = std::is_base_of_v<QLineEdit, Editor> ? stock.center().x() : stock.left();
        if constexpr (std::is_base_of_v<QLineEdit, Editor>) {
            // An empty editor's line has only its own font's height, while its hint is
            // centred on that line at the height of the fonts that draw it: a Nastaliq
            // hint stands taller. The cursor stands across the hint's line.
            if (this->text().isEmpty() && !this->placeholderText().isEmpty()) {
                const int hint = hintLineHeight();
                if (hint > stock.height())
                    return QRect(left, stock.center().y() - hint / 2, 2, hint);
            }
        }
        return QRect(left, stock.top(), 2, stock.height());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        runGuarded("field editor paintEvent", [&] {
            Editor::paintEvent(event);
            m_blink.paint(textCursorRect());
        });
    }

    void focusInEvent(QFocusEvent* event) override
    {
        runGuarded("field editor focusInEvent", [&] {
            Editor::focusInEvent(event);
            m_blink.restart();
        });
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        runGuarded("field editor focusOutEvent", [&] {
            Editor::focusOutEvent(event);
            m_blink.stop();
        });
    }

    void changeEvent(QEvent* event) override
    {
        runGuarded("field editor changeEvent", [&] {
            Editor::changeEvent(event);
            if constexpr (std::is_base_of_v<QPlainTextEdit, Editor>) {
                if (event->type() == QEvent::LayoutDirectionChange)
                    readParagraphsInTheirOwnDirection();
            }
        });
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        runGuarded("field editor keyPressEvent", [&] {
            if constexpr (std::is_base_of_v<QLineEdit, Editor>) {
                if (isHeldEnter(*event)) {
                    event->accept();
                    return;
                }
            }
            Editor::keyPressEvent(event);
            restartWhileFocused();
        });
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        runGuarded("field editor mousePressEvent", [&] {
            Editor::mousePressEvent(event);
            restartWhileFocused();
        });
    }

    void inputMethodEvent(QInputMethodEvent* event) override
    {
        runGuarded("field editor inputMethodEvent", [&] {
            Editor::inputMethodEvent(event);
            restartWhileFocused();
        });
    }

private:
    // The height of the hint's line as the editor's fonts lay it out.
    int hintLineHeight() const
    {
        QTextLayout layout(this->placeholderText(), this->font());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        return line.isValid() ? qCeil(line.height()) : 0;
    }

    // A line edit lays its text out by the text's own direction; a text edit would take
    // the widget's, so English typed on an Urdu page had its full stop at its start.
    // Each paragraph now follows its first strong letter, as a line edit's text does.
    void readParagraphsInTheirOwnDirection()
    {
        QTextOption option = this->document()->defaultTextOption();
        if (option.textDirection() == Qt::LayoutDirectionAuto)
            return;
        option.setTextDirection(Qt::LayoutDirectionAuto);
        this->document()->setDefaultTextOption(option);
    }

    QWidget* surface()
    {
        if constexpr (std::is_base_of_v<QAbstractScrollArea, Editor>)
            return this->viewport();
        else
            return this;
    }

    void restartWhileFocused()
    {
        if (this->hasFocus())
            m_blink.restart();
    }

    CursorBlink m_blink;
};

using FieldLineEdit = OwnCursorEditor<QLineEdit>;
using FieldTextEdit = OwnCursorEditor<QPlainTextEdit>;
