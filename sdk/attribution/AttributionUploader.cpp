/*
 * Moves logged events to the collector, one request at a time, driven by Tick on the main thread.
 * A due Tick makes SendBatch read the oldest events and hand them to the poster; a later Tick
 * collects the result and passes it to Apply, which deletes what was acknowledged or calls Fail.
 * Both outcomes set m_nextAttemptAt, the time before which no further batch starts. m_batchIds
 * remembers what was sent, so the answer can be checked against it.
 */
#include "sdk/attribution/AttributionUploader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/Log.h"
#include "sdk/attribution/EventLog.h"

namespace sdk {
namespace {
// Frame times are sums of float frame lengths: a due time met within this counts as met.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

AttributionUploader::AttributionUploader(EventLog& log, std::string collectorUrl, std::string appToken,
                                         AttributionEnvironment environment, bool eventBuffering,
                                         UploadSettings settings, double now)
    : m_log(log),
      m_collectorUrl(std::move(collectorUrl)),
      m_appToken(std::move(appToken)),
      m_environment(environment),
      m_eventBuffering(eventBuffering),
      m_settings(settings),
      m_poster(settings.requestTimeoutMs),
      m_nextAttemptAt(eventBuffering ? now + settings.bufferSeconds : now) {}

void AttributionUploader::NotifyEventAdded() {
    m_hasPending = true;
}

void AttributionUploader::Tick(double now) {
    // While a request is out nothing else is sent, so m_batchIds always belongs to the answer
    // being applied. After Apply the same Tick may go on to send the next batch.
    if (m_inFlight) {
        std::optional<HttpResult> result = m_poster.TakeResult();
        if (!result) return;
        m_inFlight = false;
        Apply(*result, now);
    }
    if (!m_hasPending || now + kTimeEpsilon < m_nextAttemptAt) return;
    SendBatch();
}

void AttributionUploader::SendBatch() {
    const std::vector<LoggedEvent> events = m_log.Oldest(std::max<size_t>(1, m_settings.batchSize));
    if (events.empty()) {
        // The flag starts out true so that events left from an earlier run are looked for; an
        // empty log clears it until NotifyEventAdded.
        m_hasPending = false;
        return;
    }
    nlohmann::json batch = {{"app_token", m_appToken},
                            {"environment", std::string(ToString(m_environment))},
                            {"adid", m_adid},
                            {"events", nlohmann::json::array()}};
    m_batchIds.clear();
    for (const LoggedEvent& event : events) {
        m_batchIds.push_back(event.eventId);
        batch["events"].push_back({{"event_id", event.eventId},
                                   {"sequence", event.sequence},
                                   {"time", event.time},
                                   {"token", event.token},
                                   {"environment", event.environment}});
    }
    // Invalid UTF-8 in a token must not throw out of the frame: it is replaced, not sent raw.
    std::string body = batch.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The poster refuses while it is busy. Neither the flags nor the due time have changed then,
    // so the next Tick tries again.
    if (!m_poster.Start(m_collectorUrl, std::move(body))) return;
    m_inFlight = true;
    ++m_requestsStarted;
    engine::Log::Debug("Attribution: uploading {} events", events.size());
}

// Parses without exceptions; a malformed answer gives an empty list, which Apply treats as a
// failure. Repeated ids are returned once.
std::vector<std::string> AttributionUploader::AckedIdsOfBatch(const std::string& body) const {
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) return {};
    const auto acked = answer.find("acked");
    if (acked == answer.end() || !acked->is_array()) return {};
    const std::unordered_set<std::string> batch(m_batchIds.begin(), m_batchIds.end());
    std::unordered_set<std::string> seen;
    std::vector<std::string> ids;
    for (const nlohmann::json& id : *acked) {
        // Only ids of this batch count: an answer cannot delete events it was not sent.
        if (!id.is_string()) continue;
        const std::string& text = id.get_ref<const std::string&>();
        if (batch.count(text) && seen.insert(text).second) ids.push_back(text);
    }
    return ids;
}

void AttributionUploader::Apply(const HttpResult& result, double now) {
    if (!result.transportOk) return Fail(result.error, now);
    if (result.status < 200 || result.status >= 300) return Fail(fmt::format("HTTP {}", result.status), now);
    const std::vector<std::string> acked = AckedIdsOfBatch(result.body);
    if (acked.empty()) return Fail("no event acknowledged", now);

    const size_t deleted = m_log.Delete(acked);
    m_failures = 0;
    // Counted afresh, since events may have been added during the request or left unacknowledged.
    m_hasPending = m_log.Count() > 0;
    // A full batch suggests more are waiting, so buffering is skipped: with a batch size of 100,
    // 100 sent events make the next attempt due now, 40 make it wait bufferSeconds.
    const bool backlog = m_batchIds.size() >= m_settings.batchSize;
    m_nextAttemptAt = m_eventBuffering && !backlog ? now + m_settings.bufferSeconds : now;
    engine::Log::Debug("Attribution: {} of {} events uploaded", deleted, m_batchIds.size());
}

void AttributionUploader::Fail(const std::string& reason, double now) {
    ++m_failures;
    // With the default settings the waits are 2, 4, 8 and so on up to 256 s, then 300 s from the
    // ninth failure. The exponent stops at 30 to keep the power bounded however long the failures
    // last.
    const double wait =
        std::min<double>(m_settings.retryMaxSeconds,
                         m_settings.retryBaseSeconds * std::pow(2.0, std::min(m_failures - 1, 30)));
    m_nextAttemptAt = now + wait;
    engine::Log::Warn("Attribution: upload of {} events failed ({}); next attempt in {} s", m_batchIds.size(),
                      reason, wait);
}

}  // namespace sdk
