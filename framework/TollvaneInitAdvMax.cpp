/*
 * Runs the ad cycle from the network's events. Init registers for the network's start; that event
 * subscribes the handlers and requests the first ad of both kinds. From then on a close or a
 * display failure requests the next ad at once, while a load failure schedules a later request.
 * The Press methods show what is already loaded and leave loading to the handlers. The two kinds
 * have separate retry counters, so failures of one do not slow the other.
 */
#include "framework/TollvaneInitAdvMax.h"

#include <algorithm>
#include <cmath>

#include "app/CommonSettingsSaveData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "framework/TollvaneDefine.h"
#include "sdk/ads/IAdNetwork.h"

namespace Tollvane {
namespace {

using sdk::AdEventType;
using sdk::AdFormat;

// Caps the delay at 2^6 = 64 seconds; the failure counters themselves keep growing past it.
constexpr int32_t kMaxRetryExponent = 6;

}  // namespace

// ldexp(1, n) is 2^n: one failure gives 2 s, three give 8 s, six or more give 64 s. The lower
// clamp turns a negative count into 1 s instead of a fraction.
float TollvaneInitAdvMax::RetryDelaySeconds(int32_t failedLoads) {
    return std::ldexp(1.0f, std::clamp(failedLoads, 0, kMaxRetryExponent));
}

sdk::AdPrivacySignals TollvaneInitAdvMax::CurrentPrivacySignals() {
    using Status = CommonSettingsSaveData::AdvertisingStatus;
    sdk::AdPrivacySignals signals;
    // Consent needs an explicit OptIn; whatever else is saved falls into the restricted branch.
    if (CommonSettingsSaveData::s_advertisingStatus == Status::OptIn) {
        signals.hasUserConsent = true;
    } else {
        signals.hasUserConsent = false;
        signals.doNotSell = true;
        // Both restricted cases refuse consent and sale, but the age flag is raised for Disallowed
        // alone.
        signals.isAgeRestrictedUser = CommonSettingsSaveData::s_advertisingStatus == Status::Disallowed;
    }
    return signals;
}

// Looked up at every call instead of cached, so the result can be null when no network is
// registered.
sdk::IAdNetwork* TollvaneInitAdvMax::network() const {
    return engine().Find<sdk::IAdNetwork>();
}

void TollvaneInitAdvMax::Init() {
    // m_initRequested covers the time between the request and the start event, when m_isInit is
    // still false; without it a second call would add a second start listener. Neither flag is set
    // when a check here or below fails, so Init can be called again later.
    if (m_isInit || m_initRequested || !TollvaneDefine::instance().IsApproval()) return;
    sdk::IAdNetwork* ads = network();
    if (!ads) {
        engine::Log::Error("TollvaneInitAdvMax: no ad network service; ads are not started");
        return;
    }
    engine::Log::Info("TollvaneInitAdvMax: Init start");
    m_initRequested = true;
    // The listener goes in before Initialize, so a start event raised during that call is not
    // missed; the key must also be set by then.
    HoldAdListener(
        ads->AddInitializedListener([this](const sdk::AdSdkConfiguration&) { OnSdkInitializedEvent(); }));
    ads->SetSdkKey(TollvaneDefine::instance().maxSdkKey());
    ads->Initialize();
    engine::Log::Info("TollvaneInitAdvMax: SDK initialisation requested");
}

void TollvaneInitAdvMax::OnSdkInitializedEvent() {
    // A repeated start event would subscribe the handlers twice, and every closed ad would then
    // request two loads.
    if (m_isInit) return;
    engine::Log::Info("TollvaneInitAdvMax: SDK initialised");
    initializeInterstitialAds();
    initializeRewardedAds();
    // Set last, so the Press methods stay inactive until both kinds have their handlers.
    m_isInit = true;
}

// Binds a member function to this object. Capturing the raw pointer relies on HoldAdListener
// removing the listener when the component ends. The network must be present here, since the
// lookup result is used directly.
void TollvaneInitAdvMax::Subscribe(AdFormat format, AdEventType type,
                                   void (TollvaneInitAdvMax::*handler)(const sdk::AdEvent&)) {
    HoldAdListener(network()->AddListener(
        format, type, [this, handler](const sdk::AdEvent& event) { (this->*handler)(event); }));
}

void TollvaneInitAdvMax::HoldAdListener(sdk::AdListenerId id) {
    // The network knows nothing of connections: the listener is removed from it when this ends.
    Hold(engine::Connection::Open([&owner = engine(), id] {
        // Looks the network up again at removal time, as the service may be gone before this
        // object; then there is nothing left to remove.
        if (sdk::IAdNetwork* ads = owner.Find<sdk::IAdNetwork>()) ads->RemoveListener(id);
    }));
}

// Subscribes before the first load, so an outcome reported during the request already reaches its
// handler.
void TollvaneInitAdvMax::initializeInterstitialAds() {
    Subscribe(AdFormat::Interstitial, AdEventType::Loaded, &TollvaneInitAdvMax::OnInterstitialLoadedEvent);
    Subscribe(AdFormat::Interstitial, AdEventType::LoadFailed,
              &TollvaneInitAdvMax::OnInterstitialFailedEvent);
    Subscribe(AdFormat::Interstitial, AdEventType::FailedToDisplay,
              &TollvaneInitAdvMax::InterstitialFailedToDisplayEvent);
    Subscribe(AdFormat::Interstitial, AdEventType::Hidden, &TollvaneInitAdvMax::OnInterstitialDismissedEvent);
    LoadInterstitial();
    engine::Log::Info("TollvaneInitAdvMax: interstitial ads set up");
}

// Loaded, LoadFailed, FailedToDisplay and Hidden drive the load cycle; Displayed, Clicked and
// ReceivedReward are there for the log.
void TollvaneInitAdvMax::initializeRewardedAds() {
    Subscribe(AdFormat::Rewarded, AdEventType::Loaded, &TollvaneInitAdvMax::OnRewardedAdLoadedEvent);
    Subscribe(AdFormat::Rewarded, AdEventType::LoadFailed, &TollvaneInitAdvMax::OnRewardedAdFailedEvent);
    Subscribe(AdFormat::Rewarded, AdEventType::FailedToDisplay,
              &TollvaneInitAdvMax::OnRewardedAdFailedToDisplayEvent);
    Subscribe(AdFormat::Rewarded, AdEventType::Displayed, &TollvaneInitAdvMax::OnRewardedAdDisplayedEvent);
    Subscribe(AdFormat::Rewarded, AdEventType::Clicked, &TollvaneInitAdvMax::OnRewardedAdClickedEvent);
    Subscribe(AdFormat::Rewarded, AdEventType::Hidden, &TollvaneInitAdvMax::OnRewardedAdDismissedEvent);
    Subscribe(AdFormat::Rewarded, AdEventType::ReceivedReward,
              &TollvaneInitAdvMax::OnRewardedAdReceivedRewardEvent);
    LoadRewardedAd();
    engine::Log::Info("TollvaneInitAdvMax: rewarded ads set up");
}

// The signals are taken at request time, so a changed advertising status takes effect with the
// next load, not on an ad already loaded. Without a network the request is dropped.
void TollvaneInitAdvMax::LoadInterstitial() {
    if (sdk::IAdNetwork* ads = network()) {
        ads->LoadInterstitial(TollvaneDefine::instance().maxInfo().androidInterstitial,
                              CurrentPrivacySignals());
    }
}

void TollvaneInitAdvMax::LoadRewardedAd() {
    if (sdk::IAdNetwork* ads = network()) {
        ads->LoadRewardedAd(TollvaneDefine::instance().maxInfo().androidReward, CurrentPrivacySignals());
    }
}

// The load is passed as a member pointer so both kinds share this path. WhileAlive guards the
// callback against a destroyed component, and the link ties the pending call to the game object.
void TollvaneInitAdvMax::ScheduleLoad(float delaySeconds, void (TollvaneInitAdvMax::*load)()) {
    engine()
        .Get<engine::TweenManager>()
        .DelayedCall(delaySeconds, WhileAlive([this, load] { (this->*load)(); }))
        .SetLink(gameObject());
}

void TollvaneInitAdvMax::PressInterstitial() {
    if (!m_isInit) return;
    // A copy, so the ready check and the show use the same id even if the cached asset is replaced
    // in between.
    const std::string adUnitId = TollvaneDefine::instance().maxInfo().androidInterstitial;
    engine::Log::Info("TollvaneInitAdvMax: PressInterstitial");
    sdk::IAdNetwork* ads = network();
    if (ads && ads->IsInterstitialReady(adUnitId)) {
        engine::Log::Info("TollvaneInitAdvMax: showing the interstitial ad");
        ads->ShowInterstitial(adUnitId);
        return;
    }
    engine::Log::Info("TollvaneInitAdvMax: no interstitial ad ready; nothing shown");
}

// Works like PressInterstitial with the rewarded unit. It does not look at the saved advertising
// status, so a caller that must respect it has to decide beforehand.
void TollvaneInitAdvMax::PressReward() {
    if (!m_isInit) return;
    const std::string adUnitId = TollvaneDefine::instance().maxInfo().androidReward;
    engine::Log::Info("TollvaneInitAdvMax: PressReward {}", adUnitId);
    sdk::IAdNetwork* ads = network();
    if (ads && ads->IsRewardedAdReady(adUnitId)) {
        engine::Log::Info("TollvaneInitAdvMax: showing the rewarded ad");
        ads->ShowRewardedAd(adUnitId);
        return;
    }
    engine::Log::Info("TollvaneInitAdvMax: no rewarded ad ready; nothing shown");
}

// Readiness is judged when the callback runs, not when it is created, so one fetched before the
// network started works afterwards.
std::function<void()> TollvaneInitAdvMax::callbackAdReward() {
    return WhileAlive([this] { PressReward(); });
}

std::function<void()> TollvaneInitAdvMax::callbackAdInterstitial() {
    return WhileAlive([this] { PressInterstitial(); });
}

// --- interstitial handlers ----------------------------------------------------------------------

void TollvaneInitAdvMax::OnInterstitialLoadedEvent(const sdk::AdEvent& /*event*/) {
    // A successful load ends the run of failures; the next failure waits 2 s again.
    m_retryAttempt_AndInterstitial = 0;
}

void TollvaneInitAdvMax::OnInterstitialFailedEvent(const sdk::AdEvent& /*event*/) {
    // Counted before the delay is computed, so the first failure waits 2^1 = 2 s and the second 4
    // s.
    ++m_retryAttempt_AndInterstitial;
    ScheduleLoad(RetryDelaySeconds(m_retryAttempt_AndInterstitial), &TollvaneInitAdvMax::LoadInterstitial);
}

void TollvaneInitAdvMax::InterstitialFailedToDisplayEvent(const sdk::AdEvent& /*event*/) {
    // Requests a replacement without delay and leaves the retry counter alone, since the load
    // itself had succeeded.
    LoadInterstitial();
}

void TollvaneInitAdvMax::OnInterstitialDismissedEvent(const sdk::AdEvent& /*event*/) {
    // The shown ad is used up; loading now gives the next one time to be ready before the next
    // press.
    LoadInterstitial();
}

// --- rewarded handlers --------------------------------------------------------------------------

void TollvaneInitAdvMax::OnRewardedAdLoadedEvent(const sdk::AdEvent& event) {
    m_retryAttempt_AndReward = 0;
    engine::Log::Info("TollvaneInitAdvMax: OnRewardedAdLoadedEvent {}", event.adUnitId);
}

void TollvaneInitAdvMax::OnRewardedAdFailedEvent(const sdk::AdEvent& event) {
    // Same doubling delay as for interstitials, on the rewarded counter.
    ++m_retryAttempt_AndReward;
    ScheduleLoad(RetryDelaySeconds(m_retryAttempt_AndReward), &TollvaneInitAdvMax::LoadRewardedAd);
    engine::Log::Info("TollvaneInitAdvMax: OnRewardedAdFailedEvent {} err:{}", event.adUnitId,
                      event.errorCode);
}

void TollvaneInitAdvMax::OnRewardedAdFailedToDisplayEvent(const sdk::AdEvent& event) {
    LoadRewardedAd();
    engine::Log::Info("TollvaneInitAdvMax: OnRewardedAdFailedToDisplayEvent {} err:{}", event.adUnitId,
                      event.errorCode);
}

void TollvaneInitAdvMax::OnRewardedAdDisplayedEvent(const sdk::AdEvent& event) {
    engine::Log::Info("TollvaneInitAdvMax: OnRewardedAdDisplayedEvent {}", event.adUnitId);
}

void TollvaneInitAdvMax::OnRewardedAdClickedEvent(const sdk::AdEvent& event) {
    engine::Log::Info("TollvaneInitAdvMax: OnRewardedAdClickedEvent {}", event.adUnitId);
}

void TollvaneInitAdvMax::OnRewardedAdDismissedEvent(const sdk::AdEvent& event) {
    // The reload hangs on the close event, so it happens whether or not a reward was reported.
    LoadRewardedAd();
    engine::Log::Info("TollvaneInitAdvMax: OnRewardedAdDismissedEvent {}", event.adUnitId);
}

void TollvaneInitAdvMax::OnRewardedAdReceivedRewardEvent(const sdk::AdEvent& event) {
    // Changes no state: neither the retry counter nor the next load depends on the reward.
    engine::Log::Info("TollvaneInitAdvMax: OnRewardedAdReceivedRewardEvent {} reward:{} {}", event.adUnitId,
                      event.reward.label, event.reward.amount);
}

}  // namespace Tollvane
