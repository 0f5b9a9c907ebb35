#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/ads/AdTypes.h"

namespace sdk {

// How the local ad network behaves. Times are unscaled seconds. The defaults are those of a
// typical mediated network on a good connection.
struct AdNetworkConfig {
    float initLatency = 1.5f;       // Initialize to the initialised event
    float loadLatencyMin = 0.8f;    // a load request's answer comes after a latency in
    float loadLatencyMax = 2.5f;    // [loadLatencyMin, loadLatencyMax]
    float fillRate = 0.85f;         // share of reachable requests that get an ad, 0..1
    float networkErrorRate = 0.0f;  // share of requests lost to the network, 0..1 (before fill)
    int noFillErrorCode = AdErrorCode::kNoFill;
    int networkErrorCode = AdErrorCode::kNoNetwork;
    float timeToLive = 3600.0f;         // a loaded ad expires this long after its load
    float rewardedWatchLength = 15.0f;  // a rewarded ad is watched to its end after this
    AdReward reward{"Coins", 10};       // what a rewarded ad grants
    std::string countryCode = "US";     // reported with the initialised event
    // The seed of the network's own random numbers; none: drawn once from the engine's Random at
    // construction, so a run is deterministic for the engine's seed (--seed).
    std::optional<uint64_t> seed;
};

}  // namespace sdk
