#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Random.h"
#include "sdk/ads/AdEventDispatcher.h"
#include "sdk/ads/AdNetworkConfig.h"
#include "sdk/ads/IAdNetwork.h"

namespace engine {
class Engine;
struct Time;
}  // namespace engine

namespace sdk {

// The local ad network the game uses by default: no server is reachable, so requests are answered
// here with the configured latency, fill rate and error codes, drawn from the network's own seeded
// random numbers (the same seed gives the same answers). A shown ad is a full-screen overlay
// (showing()) until CloseShowing(); a rewarded ad grants its reward once watched for
// rewardedWatchLength. Each load request is logged with its privacy signals; the SDK key never is.
//
// Per ad unit and format: idle -> loading -> ready (until shown or expired) -> idle. A load while
// one is loading is ignored; a load while a fresh ad is ready answers loaded again without a request.
// An ad that outlives its time-to-live is reported as a failed load with kAdExpired.
class LocalAdNetwork final : public IAdNetwork {
public:
    LocalAdNetwork(engine::Engine& engine, AdNetworkConfig config = {});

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

    const AdNetworkConfig& config() const { return m_config; }
    uint64_t seed() const { return m_seed; }

    // Engine frame hook: runs the latencies, the watch time, and delivers the events.
    void OnAfterUpdate(const engine::Time& time) override;

    // The shape of a key the network accepts: 86 characters of the URL-safe base64 alphabet.
    static bool IsWellFormedSdkKey(const std::string& sdkKey);

private:
    enum class SlotState { Idle, Loading, Ready };
    struct Slot {
        SlotState state = SlotState::Idle;
        double dueAt = 0.0;     // loading: when the answer arrives
        int errorCode = 0;      // loading: 0 for a fill, else the failure
        double loadedAt = 0.0;  // ready: when it loaded
    };
    using SlotKey = std::pair<AdFormat, std::string>;

    double Now() const;
    bool IsFresh(const Slot& slot) const;
    int DrawLoadOutcome();
    void Emit(AdEventType type, AdFormat format, const std::string& adUnitId, int errorCode = 0);
    void FailToDisplay(AdFormat format, const std::string& adUnitId, int errorCode);
    void AnswerLoads();
    void ExpireReadyAds();
    void AdvanceShowing();

    const engine::Time& m_time;
    AdNetworkConfig m_config;
    uint64_t m_seed = 0;
    engine::Random m_random;
    AdEventDispatcher m_events;
    std::map<SlotKey, Slot> m_slots;
    std::optional<ShowingAd> m_showing;
    std::optional<double> m_initializeDueAt;
    double m_shownAt = 0.0;
    bool m_keyAccepted = false;
    bool m_initialized = false;
};

}  // namespace sdk
