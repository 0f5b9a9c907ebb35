#pragma once

#include <deque>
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
    // Unscaled seconds before an event that could not be written is tried again; the wait doubles
    // after every failed try, up to the longest. The events held in memory are capped at maxEvents,
    // the oldest dropped first.
    float retrySeconds = 2.0f;
    float longestRetrySeconds = 60.0f;
    UploadSettings upload;
    // The time stamp of a tracked event (UTC, ISO 8601 with milliseconds); default: the system clock.
    std::function<std::string()> clock;
};

// The local attribution service the game uses by default. Start opens the event log
// (nothing is written before, nor when Start never happens), and every tracked event becomes a
// row of it with a unique id (128 random bits, hex) and the next sequence number. The device id
// (32 hex characters) is assigned deviceIdDelaySeconds of unscaled time after the first start,
// stored in the log's meta table and known at once after every later start. An event the log cannot
// take (no log, a full disk) keeps its id and time and waits in memory; it is written, in order,
// once the log opens or takes writes again. With a collector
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
    bool TrackEvent(const std::string& eventToken, EventRecordedCallback onRecorded = {}) override;
    std::string adid() const override { return m_adid; }

    // Engine frame hook: the device id's delay, the events held in memory, and the uploader.
    void OnAfterUpdate(const engine::Time& time) override;

    bool hasEventLog() const { return m_log != nullptr; }
    // Events tracked but not yet written to the log.
    size_t heldEventCount() const { return m_held.size(); }
    // The uploader, when a collector is configured and the log is open; null otherwise.
    AttributionUploader* uploader() { return m_uploader.get(); }

private:
    struct HeldEvent {
        std::string eventId;
        std::string time;
        std::string token;
        EventRecordedCallback onRecorded;
    };

    void Say(AttributionLogLevel level, const std::string& line) const;
    void StartUploader();
    bool Write(const HeldEvent& event);
    void Hold(HeldEvent event);
    void RetryHeldEvents(double now);
    bool ReopenLog();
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
    std::deque<HeldEvent> m_held;
    double m_nextRetryAt = 0.0;
    double m_retryDelay = 0.0;
    // What the uploader needs, kept for a log that opens only later in the run (not the secret).
    std::string m_appToken;
    std::string m_collectorUrl;
    bool m_eventBuffering = false;
    std::string m_adid;
    bool m_started = false;
};

}  // namespace sdk
