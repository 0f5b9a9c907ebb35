#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "sdk/attribution/AttributionConfig.h"
#include "sdk/attribution/HttpPoster.h"

namespace sdk {

class EventLog;

struct UploadSettings {
    size_t batchSize = 100;          // events per request, oldest first
    float retryBaseSeconds = 2.0f;   // first wait after a failure; doubles with each further one
    float retryMaxSeconds = 300.0f;  // the longest wait
    float bufferSeconds = 60.0f;     // with event buffering: the interval between batches
    long requestTimeoutMs = 15000;   // one request, connection included
};

// Sends the event log to a collector in batches and deletes what the collector acknowledged.
//
// Protocol: POST <collector> with a JSON body
//   {"app_token": "...", "environment": "sandbox", "adid": "...",
//    "events": [{"event_id": "...", "sequence": 1, "time": "...", "token": "...", "environment": "..."}]}
// answered by a 2xx status and {"acked": ["<event_id>", ...]} naming the events it has stored.
// Only acknowledged events of the batch are deleted. Event ids never change, so a batch resent after
// a lost answer carries the same ids and the collector can drop the duplicates. A failure (no
// answer, a non-2xx status, an unreadable answer, nothing acknowledged) keeps every event and waits
// retryBase * 2^(failures - 1) seconds, at most retryMax, before the next attempt; a success resets
// the wait. The app secret is not part of any request.
//
// Tick runs on the main thread with the engine's unscaled time; only the HTTP exchange itself runs
// on the poster's worker thread, and its result is applied in the next Tick.
class AttributionUploader {
public:
    AttributionUploader(EventLog& log, std::string collectorUrl, std::string appToken,
                        AttributionEnvironment environment, bool eventBuffering, UploadSettings settings,
                        double now);

    void NotifyEventAdded();
    void SetDeviceId(std::string adid) { m_adid = std::move(adid); }
    // Each frame: applies a finished request, then starts the next one when it is due.
    void Tick(double now);

    // Blocks until the request in flight, if any, has finished (its result is applied by the next
    // Tick); true when none is in flight any more. For tests and shutdown.
    bool WaitForRequest(std::chrono::milliseconds timeout) { return m_poster.Wait(timeout); }

    bool requestInFlight() const { return m_inFlight; }
    int requestsStarted() const { return m_requestsStarted; }
    int consecutiveFailures() const { return m_failures; }
    double nextAttemptAt() const { return m_nextAttemptAt; }

private:
    void SendBatch();
    void Apply(const HttpResult& result, double now);
    void Fail(const std::string& reason, double now);
    std::vector<std::string> AckedIdsOfBatch(const std::string& body) const;

    EventLog& m_log;
    const std::string m_collectorUrl;
    const std::string m_appToken;
    const AttributionEnvironment m_environment;
    const bool m_eventBuffering;
    const UploadSettings m_settings;
    HttpPoster m_poster;
    std::string m_adid;
    std::vector<std::string> m_batchIds;
    double m_nextAttemptAt = 0.0;
    int m_failures = 0;
    int m_requestsStarted = 0;
    bool m_inFlight = false;
    bool m_hasPending = true;
};

}  // namespace sdk
