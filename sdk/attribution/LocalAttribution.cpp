/*
 * Turns tracked events into rows of a local event log and keeps those the log cannot take in a
 * queue in memory. TrackEvent stamps an event and tries Write; on failure Hold queues it, and
 * OnAfterUpdate retries the queue with growing waits, opening the log first if need be. The same
 * frame hook assigns the device id when it is due and drives the uploader, which exists only with
 * both a collector address and an open log. Start must succeed before events are accepted, and
 * m_log, m_held and m_adid are shared by all these paths without a lock.
 */
#include "sdk/attribution/LocalAttribution.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/webview/WebAddress.h"

namespace sdk {
namespace {

constexpr int kEventIdBytes = 16;
constexpr int kDeviceIdBytes = 16;
constexpr size_t kMaxTokenLength = 256;
constexpr double kTimeEpsilon = 1e-6;
constexpr const char* kDeviceIdKey = "adid";

std::string SystemClockUtc() {
    const auto now = std::chrono::system_clock::now();
    // The remainder keeps only the part below one second: 12345 ms since the epoch gives 345.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
}

std::mt19937_64 EntropySeeded() {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
}

// Accepts exactly what RandomHex(kDeviceIdBytes) produces: 32 lowercase hex digits. Stored text of
// another length, or with uppercase digits, counts as no id, and Start then schedules a new one.
bool IsDeviceId(const std::string& text) {
    if (text.size() != static_cast<size_t>(kDeviceIdBytes) * 2) return false;
    return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

LocalAttribution::LocalAttribution(engine::Engine& engine, LocalAttributionOptions options)
    : m_time(engine.time()), m_options(std::move(options)), m_ids(EntropySeeded()) {
    if (!m_options.clock) m_options.clock = &SystemClockUtc;
    // At least one event must fit: with a cap of 0, Hold would drop the very event it has just
    // queued.
    m_options.maxEvents = std::max<size_t>(1, m_options.maxEvents);
}

// Members are destroyed in reverse order of declaration, so m_uploader goes before the m_log it
// was built on. Keep that order in the header.
LocalAttribution::~LocalAttribution() = default;

void LocalAttribution::Say(AttributionLogLevel level, const std::string& line) const {
    // The comparison relies on the levels being declared in rising severity. Until Start takes the
    // configured level, the Info default applies.
    if (m_logLevel == AttributionLogLevel::Suppress || level < m_logLevel) return;
    switch (level) {
        case AttributionLogLevel::Verbose:
        case AttributionLogLevel::Debug:
            engine::Log::Debug(line);
            break;
        case AttributionLogLevel::Info:
            engine::Log::Info(line);
            break;
        case AttributionLogLevel::Warn:
            engine::Log::Warn(line);
            break;
        default:
            engine::Log::Error(line);
            break;
    }
}

std::string LocalAttribution::RandomHex(int bytes) {
    std::string hex;
    hex.reserve(static_cast<size_t>(bytes) * 2);
    // Each draw yields 8 bytes, written lowest byte first. For 16 bytes that is two draws and 32
    // digits; for 12, the inner bound would use only four bytes of the second draw.
    for (int i = 0; i < bytes; i += 8) {
        const uint64_t bits = m_ids();
        for (int b = 0; b < 8 && i + b < bytes; ++b) {
            hex += fmt::format("{:02x}", static_cast<unsigned>((bits >> (8 * b)) & 0xff));
        }
    }
    return hex;
}

void LocalAttribution::RequestTrackingAuthorization(TrackingStatusCallback /*onStatus*/) {
    // An iOS facility: this platform has no tracking prompt, so there is no answer to deliver.
    Say(AttributionLogLevel::Verbose, "Attribution: tracking authorization is not asked on this platform");
}

void LocalAttribution::Start(const AttributionConfig& config) {
    if (m_started) {
        Say(AttributionLogLevel::Warn, "Attribution: already started; the new configuration is ignored");
        return;
    }
    // Returns before m_started is set, so a later Start with a token can still succeed.
    if (config.appToken().empty()) {
        Say(AttributionLogLevel::Error, "Attribution: not started: the configuration has no app token");
        return;
    }
    m_logLevel = config.effectiveLogLevel();
    m_environment = config.environment();
    m_appToken = config.appToken();
    m_collectorUrl = config.collectorUrl();
    m_eventBuffering = config.eventBuffering();
    // Set even if the log then fails to open: events are accepted from here on and wait in m_held.
    m_started = true;
    if (m_options.eventLogPath.empty()) {
        Say(AttributionLogLevel::Error, "Attribution: no event log path given; events are not recorded");
    } else {
        m_log = EventLog::Open(m_options.eventLogPath);
    }

    const std::optional<std::string> stored = m_log ? m_log->Meta(kDeviceIdKey) : std::nullopt;
    if (stored && IsDeviceId(*stored)) {
        m_adid = *stored;
    } else {
        // Only the due time is set here; OnAfterUpdate assigns the id. A start at 10.0 s with a
        // 0.5 s delay makes it due at 10.5 s.
        m_deviceIdDueAt = m_time.unscaledTime + m_options.deviceIdDelaySeconds;
    }
    Say(AttributionLogLevel::Info, fmt::format("Attribution: started ({})", ToString(m_environment)));
    if (config.appSecret().isSet()) Say(AttributionLogLevel::Debug, "Attribution: app secret set");
    Say(AttributionLogLevel::Debug,
        fmt::format("Attribution: send in background {}, event buffering {}, deferred deep link {}",
                    config.sendInBackground() ? "on" : "off", config.eventBuffering() ? "on" : "off",
                    config.launchDeferredDeeplink() ? "on" : "off"));
    if (!m_collectorUrl.empty() && !IsWebAddress(m_collectorUrl)) {
        Say(AttributionLogLevel::Warn,
            "Attribution: the collector address is not an http(s) address; no upload");
        // Cleared rather than just skipped, because ReopenLog calls StartUploader again later and
        // must find no address either.
        m_collectorUrl.clear();
    }
    StartUploader();
}

void LocalAttribution::StartUploader() {
    // Called from Start and again from ReopenLog, so a missing log just postpones the uploader and
    // an existing one is not replaced.
    if (m_collectorUrl.empty() || !m_log || m_uploader) return;
    m_uploader =
        std::make_unique<AttributionUploader>(*m_log, m_collectorUrl, m_appToken, m_environment,
                                              m_eventBuffering, m_options.upload, m_time.unscaledTime);
    // The id may still be empty here; AssignDeviceId passes it on once it exists.
    m_uploader->SetDeviceId(m_adid);
    Say(AttributionLogLevel::Info, "Attribution: event upload on");
}

bool LocalAttribution::TrackEvent(const std::string& eventToken, EventRecordedCallback onRecorded) {
    if (!m_started) {
        Say(AttributionLogLevel::Warn,
            fmt::format("Attribution: event '{}' not tracked: attribution is not started", eventToken));
        return false;
    }
    if (eventToken.empty() || eventToken.size() > kMaxTokenLength) {
        Say(AttributionLogLevel::Error, "Attribution: event not tracked: its token is empty or too long");
        return false;
    }
    // Id and time are fixed before the first write attempt, so a retry stores the moment of the
    // call and not that of the write.
    HeldEvent event{RandomHex(kEventIdBytes), m_options.clock(), eventToken, std::move(onRecorded)};
    // Later events wait behind held ones, so the log keeps the order they happened in.
    const bool behind = !m_held.empty();
    // On this path onRecorded is not called; the return value alone tells the caller.
    if (!behind && Write(event)) return true;
    const char* why = behind  ? "earlier events still wait for the log"
                      : m_log ? "the event log takes no writes"
                              : "the event log is unavailable";
    Say(AttributionLogLevel::Error,
        fmt::format("Attribution: event '{}' not recorded yet: {}; kept to write later", eventToken, why));
    Hold(std::move(event));
    return false;
}

// A false return leaves the event untouched, so the caller can hold it or try it again.
bool LocalAttribution::Write(const HeldEvent& event) {
    if (!m_log) return false;
    const std::optional<int64_t> sequence =
        m_log->Append(event.eventId, event.time, event.token, ToString(m_environment));
    if (!sequence) return false;
    Say(AttributionLogLevel::Info,
        fmt::format("Attribution: event '{}' tracked (#{})", event.token, *sequence));
    // Trimming follows the append, so the new row counts towards the cap and the oldest rows make
    // room for it.
    if (const size_t dropped = m_log->DropOldestBeyond(m_options.maxEvents)) {
        Say(AttributionLogLevel::Warn,
            fmt::format("Attribution: event log full ({} events): dropped the {} oldest", m_options.maxEvents,
                        dropped));
    }
    if (m_uploader) m_uploader->NotifyEventAdded();
    return true;
}

void LocalAttribution::Hold(HeldEvent event) {
    // Only the first held event arms the timer; later ones join the queue without postponing the
    // retry. Held at 100 s with a 2 s wait, it is tried at 102 s.
    if (m_held.empty()) {
        m_retryDelay = m_options.retrySeconds;
        m_nextRetryAt = m_time.unscaledTime + m_retryDelay;
    }
    m_held.push_back(std::move(event));
    if (m_held.size() > m_options.maxEvents) {
        Say(AttributionLogLevel::Warn,
            fmt::format("Attribution: event '{}' dropped: {} events wait for the log", m_held.front().token,
                        m_options.maxEvents));
        // The dropped event's onRecorded goes with it, uncalled.
        m_held.pop_front();
    }
}

bool LocalAttribution::ReopenLog() {
    // An open log that refused a write also ends up here; it needs no reopening, only another
    // Write.
    if (m_log) return true;
    if (m_options.eventLogPath.empty()) return false;
    m_log = EventLog::Open(m_options.eventLogPath);
    if (!m_log) return false;
    // The id assigned while the log was away is kept unless this install already had one stored.
    const std::optional<std::string> stored = m_log->Meta(kDeviceIdKey);
    // An empty m_adid means the id is not due yet; AssignDeviceId will store it itself, as the log
    // is open by then.
    if (!m_adid.empty() && !(stored && IsDeviceId(*stored))) m_log->SetMeta(kDeviceIdKey, m_adid);
    StartUploader();
    return true;
}

void LocalAttribution::RetryHeldEvents(double now) {
    // The tolerance lets a frame that falls short of the due time by a rounding error still count.
    if (m_held.empty() || now + kTimeEpsilon < m_nextRetryAt) return;
    if (ReopenLog()) {
        // Stops at the first failed write, leaving that event at the front so that order is kept.
        while (!m_held.empty() && Write(m_held.front())) {
            EventRecordedCallback onRecorded = std::move(m_held.front().onRecorded);
            // Popped before the callback runs, because the callback may call TrackEvent, which
            // must not find the written event still queued.
            m_held.pop_front();
            if (onRecorded) onRecorded();
        }
    }
    if (m_held.empty()) return;
    // Doubles whenever events remain, even if some were written. With the default options the
    // waits run 2, 4, 8, 16, 32 and then 60 s, as 64 is capped.
    m_retryDelay = std::min<double>(m_retryDelay * 2.0, m_options.longestRetrySeconds);
    m_nextRetryAt = now + m_retryDelay;
}

void LocalAttribution::AssignDeviceId() {
    // Cleared first, so the assignment happens once.
    m_deviceIdDueAt.reset();
    m_adid = RandomHex(kDeviceIdBytes);
    // A failed store does not withdraw the id: it stays in use for this run. With no log at all,
    // ReopenLog stores it later.
    if (m_log && !m_log->SetMeta(kDeviceIdKey, m_adid)) {
        Say(AttributionLogLevel::Error, "Attribution: the device id could not be stored");
    }
    if (m_uploader) m_uploader->SetDeviceId(m_adid);
    Say(AttributionLogLevel::Info, "Attribution: device id assigned");
}

void LocalAttribution::OnAfterUpdate(const engine::Time& time) {
    // The id comes first and the retries second, so the uploader's Tick in the same frame already
    // has both the id and the newly written events.
    if (m_deviceIdDueAt && time.unscaledTime + kTimeEpsilon >= *m_deviceIdDueAt) AssignDeviceId();
    RetryHeldEvents(time.unscaledTime);
    if (m_uploader) m_uploader->Tick(time.unscaledTime);
}

}  // namespace sdk
