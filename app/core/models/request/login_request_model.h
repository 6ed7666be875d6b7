#pragma once

#include "toolkit/json.h"

#include <QString>

// The sign-in form. The password only ever leaves memory as the request body.
struct LoginRequestModel
{
    QString email;
    QString password;

    // {"email", "password"}, both always written.
    Json toJson() const
    {
        Json json = Json::object();
        json["email"] = toStdString(email);
        json["password"] = toStdString(password);
        return json;
    }
};
