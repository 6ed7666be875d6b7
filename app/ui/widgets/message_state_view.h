#pragma once

#include "theme/app_icons.h"
#include "theme/screen_util.h"

#include <QString>
#include <QWidget>
#include <functional>

class AppButton;
class AppLabel;

// A pale sage square (or circle) with an icon in the middle.
class IconTile : public QWidget
{
    Q_OBJECT

public:
    IconTile(AppIcon icon, qreal size = 92_r, QWidget* parent = nullptr);

    qreal tileSize() const { return m_size; }
    void setCircular(bool circular);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIcon m_icon;
    qreal m_size;
    bool m_circular = false;
};

struct MessageStateViewOptions
{
    QString message = {};
    QString actionLabel = {};
    std::function<void()> onAction = {};  // the button shows only with both label and action
    bool compact = false;  // the smaller variant for lists
};

// The empty, error or information state of a screen or list.
class MessageStateView : public QWidget
{
    Q_OBJECT

public:
    MessageStateView(AppIcon icon, const QString& title, const MessageStateViewOptions& options = {},
                     QWidget* parent = nullptr);

    QString title() const;
    QString message() const;
    AppButton* actionButton() const { return m_action; }  // null when not shown
    IconTile* tile() const { return m_tile; }

private:
    IconTile* m_tile;
    AppLabel* m_title;
    AppLabel* m_message = nullptr;
    AppButton* m_action = nullptr;
};
