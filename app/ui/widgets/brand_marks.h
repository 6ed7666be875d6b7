#pragma once

#include "theme/app_text_style.h"
#include "theme/screen_util.h"

#include <QWidget>

// The product's wordmark on light backgrounds: an open book and "ZARVO" in teal,
// the word at `size`. It takes only the width it needs.
class ZarvoWordmark : public QWidget
{
    Q_OBJECT

public:
    explicit ZarvoWordmark(qreal size = TypeScale::heading, QWidget* parent = nullptr);

    qreal wordSize() const { return m_size; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
    TextStyle m_style;
};

// The white logo on the dark teal bands (the sign-in hero, the staff sidebar, the
// member drawer): "ZARVO" in bold, widely spaced, as tall as asked. Only a picture:
// assistive technology does not read it.
class WhiteLogo : public QWidget
{
    Q_OBJECT

public:
    explicit WhiteLogo(qreal height, QWidget* parent = nullptr);

    const TextStyle& textStyle() const { return m_style; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_height;
    TextStyle m_style;
};
