#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "sdk/ads/AdTypes.h"

namespace sdk {
class IAdNetwork;
}

namespace Tollvane {

// The ad controller: starts the ad network, keeps one interstitial and one rewarded ad loaded
// (the next one after each ad is closed or fails to display; failed loads again after 2^min(6, n)
// seconds of game time) and shows one on request when it is ready. It reports nothing to the game:
// closed ads and rewards are only logged.
//
// There is one per process, on an object of the persistent scene that TollvaneDefine creates
// (TollvaneDefine::max()); its counters, isInit and its pending retries survive scene loads. Every
// load request carries the privacy signals of the saved advertising status at that moment:
// personalised for OptIn, restricted (no consent, do not sell) otherwise. The SDK key comes from
// TollvaneDefine and is never logged; the ad unit ids are read from it at every call.
class TollvaneInitAdvMax : public engine::Component {
public:
    // Starts the ad network once the terms are agreed; does nothing when already started. Called by
    // TollvaneDefine::InitAdvSDK.
    void Init();
    // Show an ad of the kind when one is ready; ignored before the network reported its start.
    void PressInterstitial();
    void PressReward();

    // Callbacks bound to PressReward and PressInterstitial; they do nothing once this is destroyed.
    std::function<void()> callbackAdReward();
    std::function<void()> callbackAdInterstitial();

    int32_t retryAttempt_AndReward() const { return m_retryAttempt_AndReward; }
    int32_t retryAttempt_AndInterstitial() const { return m_retryAttempt_AndInterstitial; }
    bool isInit() const { return m_isInit; }

    // The retry delay in seconds after the given number of failed loads in a row (at least 1).
    static float RetryDelaySeconds(int32_t failedLoads);
    // The privacy signals a load request carries for the saved advertising status.
    static sdk::AdPrivacySignals CurrentPrivacySignals();

private:
    sdk::IAdNetwork* network() const;
    void OnSdkInitializedEvent();
    void initializeInterstitialAds();
    void initializeRewardedAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    // Runs the load of that kind once after the delay of game time, while this object lives.
    void ScheduleLoad(float delaySeconds, void (TollvaneInitAdvMax::*load)());
    // Subscribes a handler of this object to one ad event; the handler ends with the object.
    void Subscribe(sdk::AdFormat format, sdk::AdEventType type,
                   void (TollvaneInitAdvMax::*handler)(const sdk::AdEvent&));
    // Keeps an ad network listener until this object is destroyed, then removes it.
    void HoldAdListener(sdk::AdListenerId id);

    void OnInterstitialLoadedEvent(const sdk::AdEvent& event);
    void OnInterstitialFailedEvent(const sdk::AdEvent& event);
    void InterstitialFailedToDisplayEvent(const sdk::AdEvent& event);
    void OnInterstitialDismissedEvent(const sdk::AdEvent& event);
    void OnRewardedAdLoadedEvent(const sdk::AdEvent& event);
    void OnRewardedAdFailedEvent(const sdk::AdEvent& event);
    void OnRewardedAdFailedToDisplayEvent(const sdk::AdEvent& event);
    void OnRewardedAdDisplayedEvent(const sdk::AdEvent& event);
    void OnRewardedAdClickedEvent(const sdk::AdEvent& event);
    void OnRewardedAdDismissedEvent(const sdk::AdEvent& event);
    void OnRewardedAdReceivedRewardEvent(const sdk::AdEvent& event);

    int32_t m_retryAttempt_AndReward = 0;
    int32_t m_retryAttempt_AndInterstitial = 0;
    bool m_isInit = false;
    bool m_initRequested = false;  // Init subscribed and asked the network; its event may be pending
};

}  // namespace Tollvane
