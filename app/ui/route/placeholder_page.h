#pragma once

#include "toolkit/provider.h"

#include <QWidget>

class AppLabel;

// Stands in for a screen that is not built yet, so that every route resolves.
class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString& screen, QWidget* parent = nullptr);
    QString screen() const { return objectName(); }

    // Shows who is signed in (the staff area's stand-in greets the user who arrived).
    void showSignedInUser(ProviderContainer& container);

private:
    AppLabel* m_detail = nullptr;
    Subscription m_user;
};
