#pragma once

#include "widgets/decorated_box.h"

#include <QString>

class AppLabel;
class OverlayHost;

// A plain message along the bottom of the window in the theme's snack-bar look: as
// wide as the window allows, the text at its start. For the few places that want the
// host's default message rather than the shared toast (CustomToast); it takes the
// toast's place while it shows.
class PlainSnackBar : public DecoratedBox
{
    Q_OBJECT

public:
    // How long it stays.
    static constexpr int displayDurationMs = 4000;

    explicit PlainSnackBar(const QString& text, QWidget* parent = nullptr);

    QString text() const;
    QSize sizeHint() const override;

    // Shows text on host; nothing without a host.
    static void show(OverlayHost* host, const QString& text);

private:
    AppLabel* m_label;
};
