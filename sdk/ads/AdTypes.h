#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sdk {

enum class AdFormat { Interstitial, Rewarded };

// The events an ad network reports for an ad unit. Interstitial ads send every kind but
// ReceivedReward; rewarded ads send all of them.
enum class AdEventType {
    Loaded,           // an ad is ready to show
    LoadFailed,       // errorCode says why
    Displayed,        // the full-screen ad is on screen
    Clicked,          // the player tapped the ad
    FailedToDisplay,  // a show request could not be served; errorCode says why
    Hidden,           // the full-screen ad was closed
    ReceivedReward,   // a rewarded ad was watched to its end; reward says what was earned
};

// Error codes carried by LoadFailed and FailedToDisplay events. Positive codes are the ad
// server's answers (HTTP-style), small negative ones the client's own states, and the -1000
// range network failures, as mediation networks commonly report them.
namespace AdErrorCode {
constexpr int kNoFill = 204;            // the server had no ad for this request
constexpr int kNotInitialized = -5;     // load or show before the initialised event
constexpr int kInvalidAdUnitId = -7;    // an empty or malformed ad unit id
constexpr int kAlreadyShowing = -23;    // show while another full-screen ad is on screen
constexpr int kAdNotReady = -24;        // show without a loaded ad (never loaded, or already shown)
constexpr int kAdExpired = -25;         // a loaded ad outlived its time-to-live (load failed, or show)
constexpr int kNetworkTimeout = -1001;  // the ad request timed out
constexpr int kNoNetwork = -1009;       // the device is offline
}  // namespace AdErrorCode

// What a rewarded ad grants when watched to its end.
struct AdReward {
    std::string label;
    int amount = 0;

    friend bool operator==(const AdReward&, const AdReward&) = default;
};

// The privacy signals a caller passes with every load request; the network never reads the
// game's saved settings itself.
struct AdPrivacySignals {
    bool hasUserConsent = false;       // personalised ads allowed (opted in)
    bool isAgeRestrictedUser = false;  // the user is under the age for targeted ads
    bool doNotSell = false;            // the user asked not to sell their data

    friend bool operator==(const AdPrivacySignals&, const AdPrivacySignals&) = default;
};

struct AdEvent {
    AdEventType type = AdEventType::Loaded;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    int errorCode = 0;  // LoadFailed and FailedToDisplay only
    AdReward reward;    // ReceivedReward only
};

// What comes with the initialised event.
struct AdSdkConfiguration {
    std::string countryCode;  // the country the network serves ads for; empty when unknown
};

using AdEventHandler = std::function<void(const AdEvent&)>;
using AdInitializedHandler = std::function<void(const AdSdkConfiguration&)>;
using AdListenerId = int;

std::string_view ToString(AdFormat format);
std::string_view ToString(AdEventType type);

}  // namespace sdk
