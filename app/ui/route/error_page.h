#pragma once

#include <QWidget>

// The page of a route name that means nothing: a bar titled "Error" and the reason.
class ErrorPage : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorPage(const QString& text, QWidget* parent = nullptr);
};
