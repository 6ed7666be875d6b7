#pragma once

#include "route/route_generator.h"
#include "support/service_fixture.h"
#include "toolkit/navigator.h"

#include <QStringList>
#include <QWidget>

#include <functional>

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
    using PageContent = std::function<QWidget*(ProviderContainer& container)>;

    AppWindowFixture();
    // The same, except that the page of `route` holds the widget `content` builds, as
    // the reader shell holds a tab: the reader tabs are tested at "/home", which on the
    // desktop is the staff-only notice.
    AppWindowFixture(const QString& route, PageContent content);
    ~AppWindowFixture();

    QWidget window;
    Navigator* navigator;

    // The root stack's route names, the bottom first.
    QStringList routes() const;
    // The toast on screen, if any.
    ToastMessage* toast() const;

private:
    void build(Navigator::PageFactory pages);

    RouteGenerator m_routes;
};
