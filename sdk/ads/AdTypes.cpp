/*
 * Gives ad formats and event types fixed English names, returned as views of string literals that
 * stay valid for the whole run.
 */
#include "sdk/ads/AdTypes.h"

namespace sdk {

std::string_view ToString(AdFormat format) {
    return format == AdFormat::Rewarded ? "rewarded" : "interstitial";
}

std::string_view ToString(AdEventType type) {
    switch (type) {
        case AdEventType::Loaded:
            return "loaded";
        case AdEventType::LoadFailed:
            return "load failed";
        case AdEventType::Displayed:
            return "displayed";
        case AdEventType::Clicked:
            return "clicked";
        case AdEventType::FailedToDisplay:
            return "failed to display";
        case AdEventType::Hidden:
            return "hidden";
        case AdEventType::ReceivedReward:
            return "received reward";
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new enumerator is not handled.
    return "unknown";
}

}  // namespace sdk
