#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sdk/ads/AdEventDispatcher.h"
#include "sdk/ads/IAdNetwork.h"

namespace sdk {

// The test double: records every call in order and answers as scripted, delivering its events from
// the frame loop like the real network (the next frame after the call).
//
// Scripting: Initialize answers with the initialised event unless SetInitializeAnswers(false).
// A load takes the next result queued for its format (QueueLoadResult: 0 = loaded, else the error
// code of a load failure); with none queued it stays pending until FinishLoad. A loaded unit is
// ready until shown; Show of a ready unit displays it (an overlay until CloseShowing), otherwise it
// fails to display with kAdNotReady, or kAlreadyShowing while one is on screen.
class ScriptedAdNetwork final : public IAdNetwork {
public:
    struct Call {
        std::string name;  // the method's name
        AdFormat format = AdFormat::Interstitial;
        std::string adUnitId;
        AdPrivacySignals signals;  // Load only

        // "Load rewarded unit-r", "Show interstitial unit-i", "Initialize".
        std::string Describe() const;
    };

    AdListenerId AddInitializedListener(AdInitializedHandler handler) override;
    AdListenerId AddListener(AdFormat format, AdEventType type, AdEventHandler handler) override;
    void RemoveListener(AdListenerId id) override;

    void SetSdkKey(const std::string& sdkKey) override;
    void Initialize() override;
    bool isInitialized() const override { return m_initialized; }

    void Load(AdFormat format, const std::string& adUnitId, const AdPrivacySignals& signals) override;
    bool IsReady(AdFormat format, const std::string& adUnitId) const override;
    void Show(AdFormat format, const std::string& adUnitId) override;

    const ShowingAd* showing() const override { return m_showing ? &*m_showing : nullptr; }
    void ClickShowing() override;
    void CloseShowing() override;

    // Engine frame hook: delivers the queued events.
    void OnAfterUpdate(const engine::Time& time) override;

    // Scripting.
    void SetInitializeAnswers(bool answers) { m_initializeAnswers = answers; }
    void QueueLoadResult(AdFormat format, int errorCode);
    // Answers the oldest pending load of the format; false when none is pending.
    bool FinishLoad(AdFormat format, int errorCode);
    // Grants the reward of the rewarded ad on screen (as if watched to its end).
    void GrantReward(const AdReward& reward);
    // Queues any event, delivered on the next frame.
    void Emit(AdEvent event);

    // Recording.
    const std::vector<Call>& calls() const { return m_calls; }
    std::vector<std::string> callNames() const;
    int Count(const std::string& name) const;
    const std::string& sdkKey() const { return m_sdkKey; }
    size_t pendingLoads(AdFormat format) const;
    int listenerCount() const { return m_listenerCount; }

private:
    void Record(std::string name, AdFormat format = AdFormat::Interstitial, std::string adUnitId = {},
                AdPrivacySignals signals = {}) const;
    void Answer(AdFormat format, const std::string& adUnitId, int errorCode);
    void Queue(AdEventType type, AdFormat format, const std::string& adUnitId, int errorCode = 0);

    AdEventDispatcher m_events;
    mutable std::vector<Call> m_calls;
    std::map<AdFormat, std::deque<int>> m_scriptedResults;
    std::map<AdFormat, std::deque<std::string>> m_pendingLoads;
    std::set<std::pair<AdFormat, std::string>> m_ready;
    std::optional<ShowingAd> m_showing;
    std::string m_sdkKey;
    int m_listenerCount = 0;
    bool m_initializeAnswers = true;
    bool m_initialized = false;
};

}  // namespace sdk
