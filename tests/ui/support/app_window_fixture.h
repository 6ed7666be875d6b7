#pragma once

#include "route/route_generator.h"
#include "support/service_fixture.h"
#include "toolkit/navigator.h"

#include <QStringList>
#include <QWidget>

class AppTextField;
class ToastMessage;

// Types into a field from the keyboard, as a user does: the field's edits fire.
void typeInto(AppTextField* field, const QString& text);

// A window whose root stack is the application's own route table, over the fake
// service: screens run as they do in the program, requests go through the real
// request routine. The window is shown and active, so keys reach it.
class AppWindowFixture : public ServiceFixture
{
public:
    AppWindowFixture();
    ~AppWindowFixture();

    QWidget window;
    Navigator* navigator;

    // The root stack's route names, the bottom first.
    QStringList routes() const;
    // The toast on screen, if any.
    ToastMessage* toast() const;

private:
    RouteGenerator m_routes;
};
