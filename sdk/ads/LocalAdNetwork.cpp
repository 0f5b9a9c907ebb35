/*
 * Simulates an ad network inside the process: calls set deadlines, and the frame hook turns the
 * deadlines that are met into events. A key must be accepted before Initialize() starts, and
 * Load() and Show() answer with failures until that deadline has passed. Load() draws its outcome
 * at once but keeps it in the slot for the format and unit until it is due. Show() empties the
 * slot and fills m_showing, which clicking, closing and the watch time then work on.
 */
#include "sdk/ads/LocalAdNetwork.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace sdk {
namespace {

constexpr size_t kSdkKeyLength = 86;
// Frame times are sums of float frame lengths: a deadline met within this counts as met.
constexpr double kTimeEpsilon = 1e-6;

// Joins two draws into one seed. The low part is at most 2^30 and the high part starts at bit 32,
// so the XOR loses nothing: high 1 and low 5 give 4294967301. The two statements fix the order of
// the draws.
uint64_t SeedFrom(engine::Random& random) {
    const auto high = static_cast<uint64_t>(random.Range(0, 1 << 30));
    const auto low = static_cast<uint64_t>(random.Range(0, 1 << 30));
    return (high << 32) ^ low;
}

const char* YesNo(bool value) {
    return value ? "yes" : "no";
}

bool IsUrlSafeBase64(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

}  // namespace

// The initialisers depend on the order of the members in the class: m_config before m_seed, and
// m_seed before m_random. The engine's random numbers are drawn from only when the config has no
// seed. The engine's time is held by reference, so it must outlive the network.
LocalAdNetwork::LocalAdNetwork(engine::Engine& engine, AdNetworkConfig config)
    : m_time(engine.time()),
      m_config(std::move(config)),
      m_seed(m_config.seed ? *m_config.seed : SeedFrom(engine.random())),
      m_random(m_seed) {
    m_config.fillRate = std::clamp(m_config.fillRate, 0.0f, 1.0f);
    m_config.networkErrorRate = std::clamp(m_config.networkErrorRate, 0.0f, 1.0f);
    m_config.loadLatencyMin = std::max(0.0f, m_config.loadLatencyMin);
    // Needs the minimum already clamped. A maximum below it is raised to it: 3 and 2 become a
    // fixed latency of 3.
    m_config.loadLatencyMax = std::max(m_config.loadLatencyMin, m_config.loadLatencyMax);
}

AdListenerId LocalAdNetwork::AddInitializedListener(AdInitializedHandler handler) {
    return m_events.AddInitializedListener(std::move(handler));
}

AdListenerId LocalAdNetwork::AddListener(AdFormat format, AdEventType type, AdEventHandler handler) {
    return m_events.AddListener(format, type, std::move(handler));
}

void LocalAdNetwork::RemoveListener(AdListenerId id) {
    m_events.RemoveListener(id);
}

// Padding counts as a wrong character: '=' is refused, as are '+' and '/' of the ordinary base64
// alphabet.
bool LocalAdNetwork::IsWellFormedSdkKey(const std::string& sdkKey) {
    return sdkKey.size() == kSdkKeyLength && std::all_of(sdkKey.begin(), sdkKey.end(), IsUrlSafeBase64);
}

// Each call replaces the last verdict. Only Initialize() reads it, so a malformed key does not
// stop an initialisation already under way.
void LocalAdNetwork::SetSdkKey(const std::string& sdkKey) {
    // The key only decides whether the network accepts the account; it is not kept.
    m_keyAccepted = IsWellFormedSdkKey(sdkKey);
    if (m_keyAccepted) {
        engine::Log::Debug("Ads: SDK key set");
    } else {
        engine::Log::Error("Ads: SDK key rejected: expected {} URL-safe base64 characters", kSdkKeyLength);
    }
}

void LocalAdNetwork::Initialize() {
    // The deadline covers the wait and the flag the time after it, so a repeated call neither
    // restarts the latency nor causes a second event.
    if (m_initialized || m_initializeDueAt) {
        engine::Log::Debug("Ads: initialisation already requested");
        return;
    }
    if (!m_keyAccepted) {
        engine::Log::Error("Ads: cannot initialise without a valid SDK key");
        return;
    }
    m_initializeDueAt = Now() + m_config.initLatency;
    engine::Log::Info("Ads: initialising");
}

double LocalAdNetwork::Now() const {
    return m_time.unscaledTime;
}

// The limit itself counts as expired: with a time-to-live of 3600, an ad loaded at 100 is fresh
// until just before 3700.
bool LocalAdNetwork::IsFresh(const Slot& slot) const {
    return slot.state == SlotState::Ready && Now() - slot.loadedAt < m_config.timeToLive;
}

int LocalAdNetwork::DrawLoadOutcome() {
    // Both draws are always made, so one request costs the same random numbers whatever it gets.
    const float network = m_random.Value();
    const float fill = m_random.Value();
    // The network is tested first, so the fill rate applies to what is left: an error rate of 0.2
    // and a fill rate of 0.5 give about 20% network errors, 40% fills and 40% without an ad. Zero
    // means a fill, so the configured error codes must not be 0.
    if (network < m_config.networkErrorRate) return m_config.networkErrorCode;
    // The separate test for a full rate fills even on a draw of exactly 1, which the less-than
    // would refuse.
    if (m_config.fillRate >= 1.0f || fill < m_config.fillRate) return 0;
    return m_config.noFillErrorCode;
}

// Only queues, so no listener can change m_slots or m_showing while a caller is still using them.
void LocalAdNetwork::Emit(AdEventType type, AdFormat format, const std::string& adUnitId, int errorCode) {
    AdEvent event;
    event.type = type;
    event.format = format;
    event.adUnitId = adUnitId;
    event.errorCode = errorCode;
    if (type == AdEventType::ReceivedReward) event.reward = m_config.reward;
    m_events.Queue(std::move(event));
}

void LocalAdNetwork::Load(AdFormat format, const std::string& adUnitId, const AdPrivacySignals& signals) {
    engine::Log::Info("Ads: load {} '{}' (user consent: {}, age-restricted: {}, do not sell: {})",
                      ToString(format), adUnitId, YesNo(signals.hasUserConsent),
                      YesNo(signals.isAgeRestrictedUser), YesNo(signals.doNotSell));
    if (!m_initialized) {
        Emit(AdEventType::LoadFailed, format, adUnitId, AdErrorCode::kNotInitialized);
        return;
    }
    if (adUnitId.empty()) {
        Emit(AdEventType::LoadFailed, format, adUnitId, AdErrorCode::kInvalidAdUnitId);
        return;
    }
    // Creates an idle slot for a unit seen for the first time; IsReady() and Show() use find() and
    // add nothing.
    Slot& slot = m_slots[{format, adUnitId}];
    if (slot.state == SlotState::Loading) {
        engine::Log::Debug("Ads: {} '{}' is already loading", ToString(format), adUnitId);
        return;
    }
    if (IsFresh(slot)) {
        Emit(AdEventType::Loaded, format, adUnitId);
        return;
    }
    // An expired ad that ExpireReadyAds() has not reached yet also gets here and is replaced
    // without an expiry event.
    slot.state = SlotState::Loading;
    slot.errorCode = DrawLoadOutcome();
    // Drawn after the outcome; swapping the two would change the answers a given seed produces.
    // With the default latencies, a load at 10 is answered between 10.8 and 12.5.
    slot.dueAt = Now() + m_random.Range(m_config.loadLatencyMin, m_config.loadLatencyMax);
}

bool LocalAdNetwork::IsReady(AdFormat format, const std::string& adUnitId) const {
    const auto found = m_slots.find({format, adUnitId});
    return found != m_slots.end() && IsFresh(found->second);
}

void LocalAdNetwork::FailToDisplay(AdFormat format, const std::string& adUnitId, int errorCode) {
    engine::Log::Info("Ads: {} '{}' failed to display, err:{}", ToString(format), adUnitId, errorCode);
    Emit(AdEventType::FailedToDisplay, format, adUnitId, errorCode);
}

void LocalAdNetwork::Show(AdFormat format, const std::string& adUnitId) {
    if (!m_initialized) return FailToDisplay(format, adUnitId, AdErrorCode::kNotInitialized);
    // Tested before the slot is touched, so a show refused here leaves the loaded ad ready for
    // later.
    if (m_showing) return FailToDisplay(format, adUnitId, AdErrorCode::kAlreadyShowing);
    const auto found = m_slots.find({format, adUnitId});
    if (found == m_slots.end() || found->second.state != SlotState::Ready) {
        return FailToDisplay(format, adUnitId, AdErrorCode::kAdNotReady);
    }
    // Must be read before the slot is cleared, because an idle slot is never fresh.
    const bool fresh = IsFresh(found->second);
    // Shown or expired, the loaded ad is used up either way.
    found->second = Slot{};
    if (!fresh) return FailToDisplay(format, adUnitId, AdErrorCode::kAdExpired);

    ShowingAd ad;
    ad.format = format;
    ad.adUnitId = adUnitId;
    ad.watchSeconds = format == AdFormat::Rewarded ? m_config.rewardedWatchLength : 0.0f;
    m_showing = ad;
    m_shownAt = Now();
    engine::Log::Info("Ads: showing {} '{}'", ToString(format), adUnitId);
    Emit(AdEventType::Displayed, format, adUnitId);
}

void LocalAdNetwork::ClickShowing() {
    if (m_showing) Emit(AdEventType::Clicked, m_showing->format, m_showing->adUnitId);
}

void LocalAdNetwork::CloseShowing() {
    if (!m_showing) return;
    engine::Log::Info("Ads: {} '{}' closed", ToString(m_showing->format), m_showing->adUnitId);
    Emit(AdEventType::Hidden, m_showing->format, m_showing->adUnitId);
    // Comes last because the log line and the event read m_showing. Afterwards AdvanceShowing()
    // has nothing to advance, so a rewarded ad closed at 10 of 15 seconds grants nothing.
    m_showing.reset();
}

void LocalAdNetwork::AnswerLoads() {
    for (auto& [key, slot] : m_slots) {
        // Answers due in the same frame are queued in key order, interstitials first and then by
        // unit id, not by due time.
        if (slot.state != SlotState::Loading || Now() + kTimeEpsilon < slot.dueAt) continue;
        const auto& [format, adUnitId] = key;
        if (slot.errorCode == 0) {
            slot.state = SlotState::Ready;
            slot.loadedAt = Now();
            Emit(AdEventType::Loaded, format, adUnitId);
        } else {
            // Saved first, since resetting the slot clears it.
            const int errorCode = slot.errorCode;
            slot = Slot{};
            Emit(AdEventType::LoadFailed, format, adUnitId, errorCode);
        }
    }
}

void LocalAdNetwork::ExpireReadyAds() {
    // Real networks report an ad that outlived its time-to-live; the listeners have no expiry
    // event, so it comes as a failed load, which the caller's retry answers with a new load.
    for (auto& [key, slot] : m_slots) {
        if (slot.state != SlotState::Ready || IsFresh(slot)) continue;
        const auto& [format, adUnitId] = key;
        // Idle again, so the expiry is reported once and the next Load() makes a new request.
        slot = Slot{};
        engine::Log::Info("Ads: {} '{}' expired", ToString(format), adUnitId);
        Emit(AdEventType::LoadFailed, format, adUnitId, AdErrorCode::kAdExpired);
    }
}

void LocalAdNetwork::AdvanceShowing() {
    if (!m_showing) return;
    // Taken from the start time rather than summed per frame, so rounding does not build up.
    m_showing->shownSeconds = Now() - m_shownAt;
    const bool rewarded = m_showing->format == AdFormat::Rewarded;
    // watchedToEnd keeps the reward to one per showing. An ad of 15 seconds shown at 100 grants it
    // in the first frame at 115 or later, and stays up until closed.
    if (rewarded && !m_showing->watchedToEnd &&
        m_showing->shownSeconds + kTimeEpsilon >= m_showing->watchSeconds) {
        m_showing->watchedToEnd = true;
        engine::Log::Info("Ads: rewarded '{}' watched to its end", m_showing->adUnitId);
        Emit(AdEventType::ReceivedReward, m_showing->format, m_showing->adUnitId);
    }
}

void LocalAdNetwork::OnAfterUpdate(const engine::Time& /*time*/) {
    if (m_initializeDueAt && Now() + kTimeEpsilon >= *m_initializeDueAt) {
        m_initializeDueAt.reset();
        // Set before Deliver() below, so a listener of the initialised event can already call
        // Load().
        m_initialized = true;
        engine::Log::Info("Ads: initialised");
        m_events.QueueInitialized({m_config.countryCode});
    }
    AnswerLoads();
    ExpireReadyAds();
    AdvanceShowing();
    // Last, so that what the steps above queued arrives in this same frame. A load started by a
    // listener is answered in a later frame at the earliest.
    m_events.Deliver();
}

}  // namespace sdk
