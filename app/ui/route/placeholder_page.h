#pragma once

#include <QWidget>

// Stands in for a screen that is not built yet, so that every route resolves.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& screen, QWidget* parent = nullptr);
    QString screen() const { return objectName(); }
};
