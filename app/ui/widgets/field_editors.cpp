/*
 * Blinks a text cursor by flipping a flag on a timer and repainting the surface it is drawn on.
 * The paint step does not read the flag: the editor passes an empty rectangle while the cursor is
 * off.
 */
#include "widgets/field_editors.h"

#include "theme/app_theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>

CursorBlink::CursorBlink(QWidget* editor, QWidget* surface) : m_surface(surface), m_timer(new SeenTimer(surface, this))
{
    editor->setProperty(AppTheme::ownCursorProperty, true);
    connect(m_timer, &SeenTimer::timeout, this, guarded("CursorBlink", [this] {
                m_on = !m_on;
                m_surface->update();
            }));
}

void CursorBlink::restart()
{
    m_on = true;
    // A flash time of 0 asks for a cursor that does not blink.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers one whole cycle, on and off, so 1000 ms flips the cursor every 500 ms.
    if (flash > 0)
        m_timer->start(flash / 2);
    else
        m_timer->stop();
    m_surface->update();
}

void CursorBlink::stop()
{
    m_on = false;
    m_timer->stop();
    m_surface->update();
}

void CursorBlink::paint(const QRect& cursor) const
{
    if (cursor.isEmpty())
        return;
    QPainter painter(m_surface);
    painter.fillRect(cursor, lightThemeData().cursorColor);
}
