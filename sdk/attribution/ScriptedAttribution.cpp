#include "sdk/attribution/ScriptedAttribution.h"

#include <utility>

namespace sdk {

void ScriptedAttribution::RequestTrackingAuthorization(TrackingStatusCallback onStatus) {
    m_calls.emplace_back("RequestTrackingAuthorization");
    if (m_trackingStatus && onStatus) m_pendingStatus.push_back(std::move(onStatus));
}

void ScriptedAttribution::Start(const AttributionConfig& config) {
    m_calls.emplace_back("Start");
    if (!m_config) m_config = config;
}

void ScriptedAttribution::TrackEvent(const std::string& eventToken) {
    m_calls.push_back("TrackEvent " + eventToken);
    if (m_config) m_tracked.push_back(eventToken);
}

std::string ScriptedAttribution::adid() const {
    m_calls.emplace_back("adid");
    return m_adid;
}

void ScriptedAttribution::OnAfterUpdate(const engine::Time& /*time*/) {
    std::vector<TrackingStatusCallback> pending = std::exchange(m_pendingStatus, {});
    for (TrackingStatusCallback& callback : pending) callback(m_trackingStatus.value_or(0));
}

}  // namespace sdk
