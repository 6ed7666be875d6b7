#pragma once

#include "theme/app_icons.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;

// The four colourings of a PillBadge, in this order.
enum class PillTone
{
    Sage,
    Dark,
    Amber,
    Outline,
};

// "PillTone." followed by the member's name.
QString toString(PillTone tone);

struct PillToneLook
{
    QColor fill;
    QColor foreground;  // text and icon
    QColor border;  // invalid: none
};

PillToneLook pillToneLook(PillTone tone);

// The two pills of the staff pages whose own colours are set apart from the tones: the
// warm amber of a library's type on its hero and the pale amber of a library's status.
PillToneLook warmAmberPillLook();
PillToneLook statusPillLook();

struct PillBadgeOptions
{
    std::optional<AppIcon> icon = std::nullopt;
    bool compact = false;  // the smaller size of field badges
    std::optional<PillToneLook> look = std::nullopt;  // colours of its own in place of the tone's
};

// A rounded badge as narrow as its content: statuses, counts, field badges. Every
// status pill of the program is one of these.
class PillBadge : public QWidget
{
    Q_OBJECT

public:
    PillBadge(const QString& text, PillTone tone, QWidget* parent = nullptr);
    PillBadge(const QString& text, PillTone tone, const PillBadgeOptions& options, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    PillTone tone() const { return m_tone; }
    qreal iconSize() const;
    qreal fontSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The size of a badge, and the badge drawn in rect (as a list row draws it).
    static QSizeF sizeFor(const QString& text, const PillBadgeOptions& options);
    static void paint(QPainter& painter, const QRectF& rect, const QString& text, PillTone tone,
                      const PillBadgeOptions& options, Qt::LayoutDirection direction);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    PillTone m_tone;
    PillBadgeOptions m_options;
};
