#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "sdk/attribution/AttributionUploader.h"
#include "sdk/attribution/EventLog.h"
#include "sdk/attribution/IAttribution.h"

namespace engine {
class Engine;
struct Time;
}  // namespace engine

namespace sdk {

struct LocalAttributionOptions {
    std::filesystem::path eventLogPath;  // events.db in the data folder
    float deviceIdDelaySeconds = 0.5f;   // unscaled time from the first start to the device id
    // The cap of the event log. Drop policy: when an event would make the log hold more, the oldest
    // events are deleted (with one log line per drop), so the newest are kept for the uploader.
    size_t maxEvents = 10000;
    UploadSettings upload;
    // The time stamp of a tracked event (UTC, ISO 8601 with milliseconds); default: the system clock.
    std::function<std::string()> clock;
};

// The local attribution service the game uses by default. Start opens the event log
// (nothing is written before, nor when Start never happens), and every tracked event becomes a
// row of it with a unique id (128 random bits, hex) and the next sequence number. The device id
// (32 hex characters) is assigned deviceIdDelaySeconds of unscaled time after the first start,
// stored in the log's meta table and known at once after every later start. With a collector
// address in the configuration an AttributionUploader sends the log on.
//
// Ids come from the operating system's entropy, not from the engine's seeded Random: a replay with
// the same seed must not produce event or device ids that another install already used.
// The app secret stays in the caller's configuration; nothing of it is logged or stored.
class LocalAttribution final : public IAttribution {
public:
    LocalAttribution(engine::Engine& engine, LocalAttributionOptions options);
    ~LocalAttribution() override;

    void RequestTrackingAuthorization(TrackingStatusCallback onStatus) override;
    void Start(const AttributionConfig& config) override;
    bool isStarted() const override { return m_started; }
    void TrackEvent(const std::string& eventToken) override;
    std::string adid() const override { return m_adid; }

    // Engine frame hook: the device id's delay and the uploader.
    void OnAfterUpdate(const engine::Time& time) override;

    bool hasEventLog() const { return m_log != nullptr; }
    // The uploader, when a collector is configured and the log is open; null otherwise.
    AttributionUploader* uploader() { return m_uploader.get(); }

private:
    void Say(AttributionLogLevel level, const std::string& line) const;
    void StartUploader(const AttributionConfig& config);
    void AssignDeviceId();
    std::string RandomHex(int bytes);

    const engine::Time& m_time;
    LocalAttributionOptions m_options;
    std::mt19937_64 m_ids;
    std::unique_ptr<EventLog> m_log;
    std::unique_ptr<AttributionUploader> m_uploader;
    AttributionEnvironment m_environment = AttributionEnvironment::Sandbox;
    AttributionLogLevel m_logLevel = AttributionLogLevel::Info;
    std::optional<double> m_deviceIdDueAt;
    std::string m_adid;
    bool m_started = false;
};

}  // namespace sdk
