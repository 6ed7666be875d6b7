#pragma once

#include "widgets/app_label.h"

#include <QString>
#include <QWidget>

#include <memory>

// The letter spacing of the splash's texts; none for Urdu, whose joined letters
// spacing would break apart.
qreal splashTracking(const QString& text, qreal tracking);

// The product's tree mark beside its word over its full name. Assistive technology
// reads the block as one label; the parts inside are drawn, not separate widgets.
class SplashLogo : public QWidget
{
    Q_OBJECT

public:
    // subtitle: the full name on two lines, separated by "\n".
    explicit SplashLogo(const QString& subtitle, QWidget* parent = nullptr);

    QString subtitle() const { return m_subtitle; }
    // "ZARVO — " followed by the subtitle on one line.
    static QString spokenLabel(const QString& subtitle);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layoutText();

    QString m_subtitle;
    std::unique_ptr<TextBlock> m_word;
    std::unique_ptr<TextBlock> m_name;
};
