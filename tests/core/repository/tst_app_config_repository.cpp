/*
 * Runs AppConfigRepository against a local fake service, substitute platform services and a clock
 * the test sets by hand. A typical test seeds the cache or scripts an answer, calls load(), and
 * then checks three effects: how many requests went out, which base address ServerAddress now
 * holds, and what is stored under AppConfigCache::key. init() rebuilds all of these before every
 * test row, so no cache entry, request count or clock change carries over. The last test checks
 * isUsableBaseUrl() on its own.
 */
#include "env/environment_config.h"
#include "platform/platform_services.h"
#include "repository/app_config_repository.h"
#include "support/app_config_answers.h"
#include "support/crash_recorder.h"
#include "support/fake_platform_services.h"
#include "support/fake_service.h"
#include "support/network_helpers.h"
#include "support/test_helpers.h"
#include "toolkit/clock.h"

#include <QtTest>

#include "env/server_address.h"

using namespace std::chrono_literals;

// Lets Qt's meta-type system carry the enum from the failure column of unavailableOutcomes_data()
// to QFETCH. The macro specialises a global template, so it has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(AppConfigFailure)

namespace {

// Milliseconds, as are the ages subtracted from it and the timestamp sent in requests. A fixed
// start lets tests compare received_at and timestamp_millis exactly.
constexpr qint64 startOfTest = 1'700'000'000'000;

// A preference store whose writes fail, as a full or read-only disk would.
class UnwritablePreferenceStore : public InMemoryPreferenceStore
{
public:
    // Only writing is overridden. Reads keep the in-memory behaviour, so a load gets as far as
    // storing the received configuration before anything fails.
    void setString(const QString&, const QString&) override { throw PreferenceStoreError("disk full"); }
};

}  // namespace

// Qt Test runs each private slot as a test, apart from init(), cleanup() and the _data slots,
// which supply rows to the slot named without the suffix. init() and cleanup() surround each row,
// not just each function.
class TestAppConfigRepository : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakePlatformServices> m_services;
    std::unique_ptr<FakeService> m_fake;
    std::shared_ptr<HttpClient> m_client;
    // Shared with the repository, which sets or clears the server's base address in it. Tests read
    // it back to see which configuration was applied.
    std::shared_ptr<ServerAddress> m_address;
    std::unique_ptr<AppConfigRepository> m_repository;
    // The clock source reads this field on each call, so a test moves time forward by changing it
    // and never has to wait.
    qint64 m_now = startOfTest;

    // Serves both as the address the repository asks and as the source recorded with a cache
    // entry. A seeded entry can only be used when the two agree.
    QString configsUrl() const { return m_fake->url(QStringLiteral("configs")).toString(); }

    // Waits for the asynchronous load and hands back its outcome. Without forceRefresh a valid
    // cache entry may answer in place of the service.
    AppConfigOutcome load(bool forceRefresh = false) { return runTask(m_repository->loadAndApply(forceRefresh)); }

    // A configuration received ageMs ago, cached for source.
    void cacheConfig(qint64 ttlSeconds, qint64 ageMs, const QString& source)
    {
        AppConfig config
            = *AppConfig::fromJson(configData({{"base_url", "https://cached.example.org/api/v1/"}}, ttlSeconds));
        // The age is taken off the current test time: 600'000 gives an entry received ten minutes
        // ago, while -30'000 gives one received 30 seconds in the future.
        AppConfigCache().write(config.receivedOn(m_now - ageMs), source);
    }

    // Reads the stored text directly instead of through AppConfigCache, so tests can check the
    // stored field names and values. Empty when nothing is stored.
    std::optional<Json> cacheEntry() const
    {
        const std::optional<QString> text = m_services->preferences->string(AppConfigCache::key);
        return text ? parseJson(text->toUtf8()) : std::nullopt;
    }

    // Stops the whole test program if the load succeeded. QVERIFY cannot be used here, because it
    // leaves the function with a bare return and this one must return a value.
    static AppConfigUnavailable unavailable(const AppConfigOutcome& outcome)
    {
        if (const auto* failed = std::get_if<AppConfigUnavailable>(&outcome))
            return *failed;
        qFatal("the configuration was unexpectedly ready");
    }

private Q_SLOTS:
    void init()
    {
        // The platform fakes come first. AppConfigCache is created without being given a store,
        // yet its entries land in m_services->preferences, so the fakes must be in place before a
        // cache is used.
        m_services = std::make_unique<FakePlatformServices>();
        m_fake = std::make_unique<FakeService>();
        m_client = std::make_shared<HttpClient>();
        m_now = startOfTest;
        Clock::setSource([this] { return m_now; });
        m_address = std::make_shared<ServerAddress>();
        m_repository = std::make_unique<AppConfigRepository>(configsUrl(), m_client, m_address, testIdentity);
    }

    void cleanup()
    {
        // The repository goes first, while the client and address it was built with still exist.
        // The client then goes before the fake service it talks to.
        m_repository.reset();
        // Drops the lambda that captured this, so later clock reads no longer depend on the test
        // object.
        Clock::setSource({});
        m_client.reset();
        m_fake.reset();
        m_services.reset();
        m_address.reset();
    }

    void validCacheEntrySendsNoRequest_data()
    {
        QTest::addColumn<qint64>("ttlSeconds");
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<bool>("requestSent");

        // The lifetime is in seconds and the age in milliseconds. 3600 s is 3'600'000 ms, more
        // than the age of 600'000, so the entry answers; in the next row 300 s is only 300'000 ms,
        // so it has expired.
        QTest::newRow("10 min old, 1 h lifetime") << qint64(3600) << qint64(600'000) << false;
        QTest::newRow("10 min old, 5 min lifetime") << qint64(300) << qint64(600'000) << true;
        // A receipt time slightly ahead of the clock is tolerated, as after a small clock
        // correction. Two minutes ahead is too much, and the entry is ignored although its
        // lifetime has not run out.
        QTest::newRow("received 30 s in the future") << qint64(3600) << qint64(-30'000) << false;
        QTest::newRow("received 2 min in the future") << qint64(3600) << qint64(-120'000) << true;
    }
    void validCacheEntrySendsNoRequest()
    {
        QFETCH(qint64, ttlSeconds);
        QFETCH(qint64, ageMs);
        QFETCH(bool, requestSent);
        cacheConfig(ttlSeconds, ageMs, configsUrl());
        // Scripted for the cached rows too, so an unneeded request would succeed and show up in
        // the count. The differing base addresses tell which configuration was applied.
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("configs"),
                      successAnswer(configData({{"base_url", "https://fresh.example.org/api/v1/"}}, 600)));

        const AppConfigOutcome outcome = load();
        QVERIFY(std::holds_alternative<AppConfigReady>(outcome));
        QCOMPARE(m_fake->requestCount(), requestSent ? 1 : 0);
        QCOMPARE(m_address->serverBaseUrl(),
                 std::optional<QString>(requestSent ? QStringLiteral("https://fresh.example.org/api/v1/")
                                                    : QStringLiteral("https://cached.example.org/api/v1/")));
    }

    void entryFromAnotherAddressIsDropped()
    {
        cacheConfig(3600, 0, QStringLiteral("https://old.example.org/api/v1/configs"));
        // The service refuses on purpose. A successful answer would store a new entry under the
        // same key and hide whether the old one was dropped.
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("configs"), FakeReply::json(503, Json::object()));

        load();
        QCOMPARE(m_fake->requestCount(), 1);
        QVERIFY(!m_services->preferences->contains(AppConfigCache::key));
    }

    void unreadableEntryIsDropped_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not json") << "{broken";
        QTest::newRow("a list") << "[1]";
        // This text is valid JSON and its source matches the one read below, so only the record's
        // content can make it unreadable: values is a list, and there is no received_at field.
        QTest::newRow("unreadable record") << QString::fromUtf8(
            toJsonBytes(Json{{"values", Json::array()}, {"issued_at", 1}, {"ttl_seconds", 1}, {"source", "x"}}));
    }
    void unreadableEntryIsDropped()
    {
        QFETCH(QString, stored);
        m_services->preferences->setString(AppConfigCache::key, stored);
        // The read itself removes the entry, so this check has to come before the one on the
        // store.
        QVERIFY(!AppConfigCache().read(QStringLiteral("x")));
        QVERIFY(!m_services->preferences->contains(AppConfigCache::key));
    }

    void forcedRefreshAsksDespiteAValidEntry()
    {
        // Fresh, and from the right address, so load() would normally send nothing. The one
        // request counted below is due to the forced refresh alone.
        cacheConfig(3600, 0, configsUrl());
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("configs"),
                      successAnswer(configData(Json::object(), 600)));
        load(true);
        QCOMPARE(m_fake->requestCount(), 1);
    }

    void successfulAnswerIsAppliedAndCached()
    {
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("configs"),
                      successAnswer(configData({{"base_url", "  https://eu.example.org/api/v1  "}}, 600)));

        const AppConfigOutcome outcome = load();
        // The receipt time comes from the test clock. std::get throws if the outcome is not ready,
        // which also fails the test.
        QCOMPARE(std::get<AppConfigReady>(outcome).config.receivedAt, std::optional(startOfTest));
        QCOMPARE(m_address->serverBaseUrl(), std::optional(QStringLiteral("https://eu.example.org/api/v1/")));

        const std::optional<Json> entry = cacheEntry();
        QVERIFY(entry);
        QCOMPARE(entry->at("source"), toStdString(configsUrl()));
        QCOMPARE(entry->at("received_at"), startOfTest);
        QCOMPARE(entry->at("ttl_seconds"), 600);

        // Within its lifetime the next start uses the entry.
        m_now += 300'000;
        QVERIFY(std::holds_alternative<AppConfigReady>(load()));
        // The count covers both loads. Only 300 of the 600 seconds have passed, so the second load
        // adds no request.
        QCOMPARE(m_fake->requestCount(), 1);
    }

    void requestSaysWhoAsks()
    {
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("configs"),
                      successAnswer(configData(Json::object(), 600)));
        // Both loads are forced, since the first answer is cacheable and would otherwise satisfy
        // the second load without a request to compare.
        load(true);
        load(true);

        const QList<RecordedRequest> requests = m_fake->requests();
        QCOMPARE(requests.size(), 2);
        const RecordedRequest& first = requests.first();
        QCOMPARE(first.method, QStringLiteral("POST"));
        QCOMPARE(first.header("Accept"), QByteArray("application/json"));
        QCOMPARE(first.header("Content-Type"), QByteArray("application/json"));
        QVERIFY(!first.hasHeader("Authorization"));

        const Json body = *first.json();
        QStringList keys;
        for (const auto& [key, value] : body.items())
            keys << toQString(key);
        // Comparing the whole list fixes the order of the fields and fails on an extra one. The
        // order is not alphabetical, so it also relies on Json keeping insertion order.
        QCOMPARE(keys,
                 (QStringList{"request_id", "timestamp_millis", "package_name", "app_version_code", "config_scope"}));
        QCOMPARE(body.at("timestamp_millis"), startOfTest);
        QCOMPARE(body.at("package_name"), "org.example.zarvo");
        QCOMPARE(body.at("app_version_code"), 42);
        QCOMPARE(body.at("config_scope"), "default");
        QVERIFY(!body.at("request_id").get<std::string>().empty());
        // Each request gets its own identifier, even when the clock has not moved between the two.
        QVERIFY(body.at("request_id") != requests.at(1).json()->at("request_id"));
    }

    void nonCacheableAnswerClearsTheEntry()
    {
        // This entry has no base_url, so the address checked at the end can only come from the
        // answer.
        AppConfigCache().write(*AppConfig::fromJson(configData(Json::object(), 5)), configsUrl());
        // The closing false marks the answer as not cacheable. It is still applied, but it is not
        // stored, and the older entry must not outlive it.
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("configs"),
                      successAnswer(configData({{"base_url", "https://eu.example.org/api/v1/"}}, 600, false)));

        QVERIFY(std::holds_alternative<AppConfigReady>(load()));
        QVERIFY(!m_services->preferences->contains(AppConfigCache::key));
        QCOMPARE(m_address->serverBaseUrl(), std::optional(QStringLiteral("https://eu.example.org/api/v1/")));
    }

    void unusableBaseLeavesTheBuiltInOne_data()
    {
        QTest::addColumn<Json>("values");
        QTest::newRow("http address") << Json{{"base_url", "http://eu.example.org/api/v1/"}};
        QTest::newRow("no base") << Json::object();
        // Three slashes leave the host part empty, so the scheme alone does not make an address
        // usable.
        QTest::newRow("no host") << Json{{"base_url", "https:///api/v1/"}};
    }
    void unusableBaseLeavesTheBuiltInOne()
    {
        QFETCH(Json, values);
        // An earlier server address is set first. Finding none afterwards then proves that it was
        // removed, not merely that it was never set.
        m_address->useServerBaseUrl(QStringLiteral("https://earlier.example.org/"));
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("configs"), successAnswer(configData(values, 600)));

        // A configuration without a usable base address is still a successful load; only the
        // address falls back to the built-in one.
        QVERIFY(std::holds_alternative<AppConfigReady>(load()));
        QCOMPARE(m_address->serverBaseUrl(), std::nullopt);
        QCOMPARE(m_address->currentBaseUrl(), EnvironmentConfig::BASE_API_URL());
    }

    void unavailableOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("retryAfter");  // empty: no header
        QTest::addColumn<AppConfigFailure>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<int>>("delay");

        const QByteArray json("application/json");
        // Each value must have exactly its column's type, hence the explicit QByteArray and
        // std::optional. Plain literals work for the QString column because Qt Test converts them.
        QTest::newRow("503 with retry-after")
            << 503 << json << QByteArray(R"({"message": "Maintenance"})") << QByteArray("120")
            << AppConfigFailure::Temporary << "Maintenance" << std::optional(120);
        QTest::newRow("429 without header") << 429 << json << QByteArray("{}") << QByteArray()
                                            << AppConfigFailure::Temporary << "" << std::optional<int>();
        // A Retry-After header may hold a date instead of seconds. The failure stays temporary,
        // but no delay is reported.
        QTest::newRow("500 with a date for retry")
            << 500 << json << QByteArray("{}") << QByteArray("Wed, 21 Oct 2015 07:28:00 GMT")
            << AppConfigFailure::Temporary << "" << std::optional<int>();
        QTest::newRow("400 with message")
            << 400 << json << QByteArray(R"({"message": "Unknown package"})") << QByteArray()
            << AppConfigFailure::BadRequest << "Unknown package" << std::optional<int>();
        // The body is recognised as JSON despite its content type and leading spaces, so the
        // service's message is not lost.
        QTest::newRow("json text under a text type")
            << 400 << QByteArray("text/plain") << QByteArray(R"(  {"message": "Bad scope"})") << QByteArray()
            << AppConfigFailure::BadRequest << "Bad scope" << std::optional<int>();
        QTest::newRow("200 without success")
            << 200 << json << QByteArray(R"({"success": false, "message": "Off"})") << QByteArray()
            << AppConfigFailure::InvalidResponse << "Off" << std::optional<int>();
        // The flag must be a JSON boolean; the text "true" does not count as success.
        QTest::newRow("200 success as text")
            << 200 << json << QByteArray(R"({"success": "true", "data": {}})") << QByteArray()
            << AppConfigFailure::InvalidResponse << "" << std::optional<int>();
        // The message "ok" belongs to a claimed success, so it is not passed on as the reason for
        // the failure.
        QTest::newRow("200 unreadable data")
            << 200 << json << QByteArray(R"({"success": true, "message": "ok", "data": {"values": []}})")
            << QByteArray() << AppConfigFailure::InvalidResponse << "" << std::optional<int>();
        // The message stays empty, so page markup never reaches the reader as an error text.
        QTest::newRow("200 html page") << 200 << QByteArray("text/html") << QByteArray("<!DOCTYPE html><p>Hi</p>")
                                       << QByteArray() << AppConfigFailure::InvalidResponse << ""
                                       << std::optional<int>();
        QTest::newRow("404") << 404 << json << QByteArray(R"({"message": "No route"})") << QByteArray()
                             << AppConfigFailure::InvalidResponse << "No route" << std::optional<int>();
    }
    void unavailableOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, retryAfter);
        QFETCH(AppConfigFailure, failure);
        QFETCH(QString, message);
        QFETCH(std::optional<int>, delay);
        FakeReply reply = FakeReply::text(status, body, contentType);
        if (!retryAfter.isEmpty())
            reply.withHeader("Retry-After", retryAfter);
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("configs"), reply);
        // Set beforehand so the test can show that every kind of failure listed, even a temporary
        // one, withdraws the server's address.
        m_address->useServerBaseUrl(QStringLiteral("https://earlier.example.org/"));

        const AppConfigUnavailable outcome = unavailable(load());
        QCOMPARE(outcome.failure, failure);
        QCOMPARE(outcome.message, message);
        QCOMPARE(outcome.retryAfterSeconds, delay);
        QCOMPARE(m_address->serverBaseUrl(), std::nullopt);
        QVERIFY(!m_services->preferences->contains(AppConfigCache::key));
    }

    void noAnswerIsANetworkFailure()
    {
        // Replaces the repository from init() with one whose address has no listener, so the
        // connection fails and there is no HTTP status or header to interpret.
        m_repository = std::make_unique<AppConfigRepository>(closedLoopbackBaseUrl() + QStringLiteral("configs"),
                                                             m_client, m_address);
        const AppConfigUnavailable outcome = unavailable(load());
        QCOMPARE(outcome.failure, AppConfigFailure::Network);
        QVERIFY(!outcome.retryAfterSeconds);
    }

    void overlappingLoadsShareOneRequest()
    {
        // The delay keeps the first request open long enough for the second call to find it in
        // flight.
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("configs"),
                      successAnswer(configData(Json::object(), 600)).withDelay(100));
        // The second call is forced and still joins the running load: forcing skips the cache, not
        // a request already on its way.
        const auto [first, second] = runTask(whenAll(m_repository->loadAndApply(), m_repository->loadAndApply(true)));
        QCOMPARE(m_fake->requestCount(), 1);
        QCOMPARE(std::get<AppConfigReady>(first).config, std::get<AppConfigReady>(second).config);

        // Once settled the load is no longer in flight: the next call asks again.
        load(true);
        QCOMPARE(m_fake->requestCount(), 2);
    }

    void storeThatCannotWriteKeepsTheConfiguration()
    {
        // Registered after init() has built the repository, so the test depends on the store being
        // looked up when it is used.
        PlatformServices::registerPreferenceStore(std::make_shared<UnwritablePreferenceStore>());
        CrashRecorder crashes;
        m_fake->reply(QStringLiteral("POST"), QStringLiteral("configs"),
                      successAnswer(configData({{"base_url", "https://eu.example.org/api/v1/"}}, 600)));

        QVERIFY(std::holds_alternative<AppConfigReady>(load()));
        QCOMPARE(m_address->serverBaseUrl(), std::optional(QStringLiteral("https://eu.example.org/api/v1/")));
        // The failed write is reported exactly once and does not escape from the load, which has
        // already applied the address by the checks above.
        QCOMPARE(crashes.reasons(), QStringList{QStringLiteral("App config cache")});
    }

    void usableBaseUrl_data()
    {
        QTest::addColumn<QString>("url");  // null: none
        QTest::addColumn<bool>("usable");
        QTest::newRow("https") << "https://api.example.org/api/v1/" << true;
        QTest::newRow("https with port") << "https://api.example.org:8443/" << true;
        QTest::newRow("http") << "http://api.example.org/api/v1/" << false;
        QTest::newRow("no host") << "https:/api/v1/" << false;
        QTest::newRow("no scheme") << "api.example.org/api/v1/" << false;
        QTest::newRow("empty") << "" << false;
        // A null QString stands for no address and is turned into std::nullopt below. The row
        // before it is empty but not null, so it is passed on as a present, empty string.
        QTest::newRow("none") << QString() << false;
        QTest::newRow("not an address") << "https://exa mple.org/" << false;
    }
    void usableBaseUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, usable);
        QCOMPARE(isUsableBaseUrl(url.isNull() ? std::nullopt : std::optional(url)), usable);
    }
};

// Provides the event loop the requests need without a graphical application. The .moc include
// follows because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAppConfigRepository)
#include "tst_app_config_repository.moc"
