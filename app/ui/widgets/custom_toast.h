#pragma once

#include "widgets/decorated_box.h"

#include <QString>

class AppLabel;

// A short message floating above the bottom edge of the window: teal for news,
// red for failures. The text is shown as plain text.
class ToastMessage : public DecoratedBox
{
    Q_OBJECT

public:
    ToastMessage(const QString& text, bool isError, QWidget* parent = nullptr);

    QString text() const;
    bool isError() const { return m_isError; }
    QColor background() const { return decoration().fill; }

    QSize sizeHint() const override;

private:
    AppLabel* m_label;
    bool m_isError;
};

// The one way to show a short message at the bottom of the window. A new message
// takes the place of the one on screen at once; each goes after a few seconds.
class CustomToast
{
public:
    // How long a message stays on screen.
    static constexpr int displayDurationMs = 4000;

    // Shows text at the bottom of the window that holds context; nothing without one.
    static void showSnack(QWidget* context, const QString& text, bool isError = false);
};
