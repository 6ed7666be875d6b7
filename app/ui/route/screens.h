#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

class ProviderContainer;

// Makes the page of a screen of the route table from the argument the table checked.
// A screen that is not built yet shows a plain page naming it.
std::unique_ptr<QWidget> buildScreen(ProviderContainer& container, const QString& screen, const QVariant& argument);
