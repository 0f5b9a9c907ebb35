#pragma once

#include <functional>
#include <string>

#include "engine/core/FrameHooks.h"
#include "sdk/attribution/AttributionConfig.h"

namespace sdk {

// The operating system's answer to the tracking-authorization request: 0 not determined,
// 1 restricted, 2 denied, 3 authorized.
using TrackingStatusCallback = std::function<void(int status)>;
// Called once an event that could not be written at first is durably recorded after all.
using EventRecordedCallback = std::function<void()>;

// Install attribution and event tracking. An engine service: the game installs one with
// engine.Provide<sdk::IAttribution>(...) at start-up and finds it with
// engine.Find<sdk::IAttribution>(). Every call is made on the main thread and returns at once;
// callbacks are delivered from the engine's frame loop (after Update), never from inside a call.
class IAttribution : public engine::FrameHooks {
public:
    // Asks for app-tracking authorization. An iOS facility: elsewhere it does nothing and the
    // callback is never called.
    virtual void RequestTrackingAuthorization(TrackingStatusCallback onStatus) = 0;
    // Starts tracking with the configuration; once per process, later calls are ignored. Nothing
    // is tracked before.
    virtual void Start(const AttributionConfig& config) = 0;
    virtual bool isStarted() const = 0;
    // Tracks a fresh event carrying only its token. Ignored (with a log line) before Start.
    // True when the event is durably recorded by the time the call returns. An event that could
    // not be written (the log unavailable, a full disk) is kept in memory and written when the log
    // takes writes again later in the run; onRecorded is called then, from the frame loop. An
    // event still held in memory when the process ends is lost, so a caller that records "sent
    // once" does so only when the event is recorded.
    virtual bool TrackEvent(const std::string& eventToken, EventRecordedCallback onRecorded = {}) = 0;
    // The device's attribution id for this install; empty while none is assigned yet.
    virtual std::string adid() const = 0;
};

}  // namespace sdk
