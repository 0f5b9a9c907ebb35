#pragma once

#include <string>

#include "engine/core/FrameHooks.h"
#include "sdk/ads/AdTypes.h"

namespace sdk {

// The full-screen ad on screen: an overlay the UI draws over the game, with a close control.
struct ShowingAd {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    double shownSeconds = 0.0;  // unscaled seconds on screen so far
    float watchSeconds = 0.0f;  // a rewarded ad's length; 0 for interstitials
    bool watchedToEnd = false;  // a rewarded ad has granted its reward
};

// An ad mediation network. An engine service: the game installs one with
// engine.Provide<sdk::IAdNetwork>(...) at start-up and finds it with engine.Find<sdk::IAdNetwork>().
//
// Every call is made on the main thread and returns at once; what it leads to arrives later as an
// event, delivered from the engine's frame loop (after Update), never from inside the call, so a
// listener may call the network again (load the next ad from the hidden event). Latencies run on
// the engine's unscaled time: a game paused with time scale 0 still gets its ads.
//
// Order of use: subscribe, SetSdkKey, Initialize; after the initialised event, Load per ad unit,
// IsReady, Show. An ad is shown once; showing it again, or showing one that is not ready, expired
// or while another is on screen, ends in a FailedToDisplay event with an AdErrorCode.
class IAdNetwork : public engine::FrameHooks {
public:
    virtual AdListenerId AddInitializedListener(AdInitializedHandler handler) = 0;
    virtual AdListenerId AddListener(AdFormat format, AdEventType type, AdEventHandler handler) = 0;
    virtual void RemoveListener(AdListenerId id) = 0;

    // The account key. Never logged, shown or stored by the network.
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    // Starts the initialisation (no ad unit ids needed); the initialised event follows.
    virtual void Initialize() = 0;
    virtual bool isInitialized() const = 0;

    virtual void Load(AdFormat format, const std::string& adUnitId, const AdPrivacySignals& signals) = 0;
    virtual bool IsReady(AdFormat format, const std::string& adUnitId) const = 0;
    virtual void Show(AdFormat format, const std::string& adUnitId) = 0;

    // The full-screen overlay: the ad on screen or null; its controls.
    virtual const ShowingAd* showing() const = 0;
    virtual void ClickShowing() = 0;
    virtual void CloseShowing() = 0;

    bool IsShowing() const { return showing() != nullptr; }

    void LoadInterstitial(const std::string& adUnitId, const AdPrivacySignals& signals) {
        Load(AdFormat::Interstitial, adUnitId, signals);
    }
    bool IsInterstitialReady(const std::string& adUnitId) const {
        return IsReady(AdFormat::Interstitial, adUnitId);
    }
    void ShowInterstitial(const std::string& adUnitId) { Show(AdFormat::Interstitial, adUnitId); }
    void LoadRewardedAd(const std::string& adUnitId, const AdPrivacySignals& signals) {
        Load(AdFormat::Rewarded, adUnitId, signals);
    }
    bool IsRewardedAdReady(const std::string& adUnitId) const {
        return IsReady(AdFormat::Rewarded, adUnitId);
    }
    void ShowRewardedAd(const std::string& adUnitId) { Show(AdFormat::Rewarded, adUnitId); }
};

}  // namespace sdk
