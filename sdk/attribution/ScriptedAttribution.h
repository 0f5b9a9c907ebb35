#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sdk/attribution/IAttribution.h"

namespace sdk {

// The test double: records every call in order ("RequestTrackingAuthorization", "Start",
// "TrackEvent <token>", "adid") and answers as scripted. The tracking-authorization callback is
// answered on the next frame when a status is scripted, and never otherwise (as off iOS). Like the
// real service it tracks nothing before Start, but every call is recorded.
class ScriptedAttribution final : public IAttribution {
public:
    void RequestTrackingAuthorization(TrackingStatusCallback onStatus) override;
    void Start(const AttributionConfig& config) override;
    bool isStarted() const override { return m_config.has_value(); }
    bool TrackEvent(const std::string& eventToken, EventRecordedCallback onRecorded = {}) override;
    std::string adid() const override;

    // Engine frame hook: delivers the scripted tracking-authorization answer.
    void OnAfterUpdate(const engine::Time& time) override;

    // Scripting.
    void SetAdid(std::string adid) { m_adid = std::move(adid); }
    void ScriptTrackingStatus(int status) { m_trackingStatus = status; }
    // While off, tracked events are held as not yet recorded (TrackEvent returns false); once on
    // again, the next frame records them in order and calls their callbacks.
    void ScriptRecording(bool recording) { m_recording = recording; }

    // Recording.
    const std::vector<std::string>& calls() const { return m_calls; }
    // The configuration of the first Start, if any.
    const std::optional<AttributionConfig>& startedConfig() const { return m_config; }
    // The tokens tracked after Start, in order, and those of them recorded so far.
    const std::vector<std::string>& trackedTokens() const { return m_tracked; }
    const std::vector<std::string>& recordedTokens() const { return m_recorded; }

private:
    mutable std::vector<std::string> m_calls;
    std::optional<AttributionConfig> m_config;
    std::vector<std::string> m_tracked;
    std::vector<std::string> m_recorded;
    std::vector<std::pair<std::string, EventRecordedCallback>> m_held;
    bool m_recording = true;
    std::vector<TrackingStatusCallback> m_pendingStatus;
    std::optional<int> m_trackingStatus;
    std::string m_adid;
};

}  // namespace sdk
