#include "models/request/account_requests.h"

#include "models/record_json.h"

Json RegisterRequest::toJson() const
{
    Json json = Json::object();
    json["name"] = toStdString(name);
    json["email"] = toStdString(email);
    json["password"] = toStdString(password);
    json["password_confirmation"] = toStdString(passwordConfirmation);
    if (countryId)
        json["country_id"] = *countryId;
    else if (countryName)
        json["country"] = toStdString(*countryName);
    if (cityId)
        json["city_id"] = *cityId;
    else if (cityName)
        json["city"] = toStdString(*cityName);
    if (phone)
        json["phone"] = toStdString(*phone);
    json["role"] = toStdString(role());
    return json;
}

Json VerifyEmailRequest::toJson() const
{
    return {{"email", toStdString(email)}, {"otp", toStdString(otp)}};
}

Json EmailRequest::toJson() const
{
    return {{"email", toStdString(email)}};
}

Json ResetPasswordRequest::toJson() const
{
    return {
        {"email", toStdString(email)},
        {"otp", toStdString(otp)},
        {"password", toStdString(password)},
        {"password_confirmation", toStdString(passwordConfirmation)},
    };
}

Json UpdateProfileRequest::toJson() const
{
    return {{"name", jsonOrNull(name)}, {"phone", jsonOrNull(phone)}};
}
