/*
 * Stands in for the attribution service without touching a log or a network. Calls append to lists
 * a test can read, while answers are queued and handed out by OnAfterUpdate, so a test must run a
 * frame to see them.
 */
#include "sdk/attribution/ScriptedAttribution.h"

#include <utility>

namespace sdk {

void ScriptedAttribution::RequestTrackingAuthorization(TrackingStatusCallback onStatus) {
    m_calls.emplace_back("RequestTrackingAuthorization");
    // Whether an answer comes is decided at the request; its value is read at delivery, so a
    // status scripted in between is the one delivered.
    if (m_trackingStatus && onStatus) m_pendingStatus.push_back(std::move(onStatus));
}

void ScriptedAttribution::Start(const AttributionConfig& config) {
    m_calls.emplace_back("Start");
    if (!m_config) m_config = config;
}

bool ScriptedAttribution::TrackEvent(const std::string& eventToken, EventRecordedCallback onRecorded) {
    m_calls.push_back("TrackEvent " + eventToken);
    if (!m_config) return false;
    m_tracked.push_back(eventToken);
    // Events also queue behind held ones after recording is switched on again, which keeps
    // m_recorded in tracking order until the next frame empties the queue.
    if (!m_recording || !m_held.empty()) {
        m_held.emplace_back(eventToken, std::move(onRecorded));
        return false;
    }
    m_recorded.push_back(eventToken);
    return true;
}

std::string ScriptedAttribution::adid() const {
    m_calls.emplace_back("adid");
    return m_adid;
}

void ScriptedAttribution::OnAfterUpdate(const engine::Time& /*time*/) {
    // Taken out first, so a request made inside a callback waits for the next frame.
    std::vector<TrackingStatusCallback> pending = std::exchange(m_pendingStatus, {});
    for (TrackingStatusCallback& callback : pending) callback(m_trackingStatus.value_or(0));
    if (!m_recording) return;
    auto held = std::exchange(m_held, {});
    for (auto& [token, onRecorded] : held) {
        m_recorded.push_back(token);
        if (onRecorded) onRecorded();
    }
}

}  // namespace sdk
