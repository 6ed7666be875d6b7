#pragma once

// What the fake service answers for the remote configuration, and a fixed identity
// for the configuration request.
#include "network/http_client.h"
#include "repository/app_config_repository.h"
#include "support/fake_service.h"
#include "toolkit/json.h"
#include "toolkit/provider.h"
#include "utils/app_identity.h"

#include <QCoro/QCoroTask>

// The configuration's data block: values issued at a fixed time.
inline Json configData(const Json& values, qint64 ttlSeconds, bool cacheable = true)
{
    return Json{
        {"values", values}, {"issued_at", 1'699'999'999}, {"ttl_seconds", ttlSeconds}, {"cacheable", cacheable}};
}

// A successful answer carrying data.
inline FakeReply successAnswer(const Json& data)
{
    return FakeReply::json(200, {{"success", true}, {"data", data}});
}

inline QCoro::Task<AppIdentity> testIdentity()
{
    co_return AppIdentity{QStringLiteral("org.example.zarvo"), 42, QStringLiteral("4.2")};
}

// The configuration comes from the fake service, which has none to give: a start goes
// on with the built-in address.
inline void withholdConfiguration(ProviderContainer& container, FakeService& fake)
{
    const QString configsUrl = fake.url(QStringLiteral("configs")).toString();
    container.overrideWith(appConfigRepository, [configsUrl](Ref& ref) {
        return std::make_shared<AppConfigRepository>(configsUrl, ref.watch(clientProvider),
                                                     ref.watch(serverAddressProvider), testIdentity);
    });
    fake.reply(QStringLiteral("POST"), QStringLiteral("configs"), FakeReply::json(503, Json::object()));
}
